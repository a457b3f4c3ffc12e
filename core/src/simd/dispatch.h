// The one choice of instruction set for all of core's vector code (the query scans, the line counts and starts,
// the fold of a text), and the entry points that follow it. Each takes the widest path in force and leaves the
// bytes it did not look at to the caller's byte loop, so a caller needs no vector code of its own.
#pragma once

#include <cstddef>

#include "simd/lanes.h"
#include "simd/path.h"

namespace lexidor::detail {

// The block scans of lanes.h for one needle and for a few, on the path in force: from p up to the last place a
// match can start, last. A hit, or nullptr with p moved on to where the byte loop goes on (and with tally, its
// nul set when a NUL stopped the scan).
const char* FindInBlocks(const NeedleBytes& needle, NeedleKind kind, const char*& p, const char* last,
                         LineTally* tally) noexcept;
const char* FindAnyInBlocks(const NeedleBytes* needles, std::size_t count, const NeedleNibbles& nibbles, const char*& p,
                            const char* last, LineTally* tally) noexcept;

// FoldText's table (FoldTable) applied to in[0, size) into to, in whole blocks; how many bytes it folded (0 on a
// path without a byte shuffle).
std::size_t FoldInBlocks(const unsigned char* in, unsigned char* to, std::size_t size) noexcept;

// The first byte Windows-1250 leaves undefined in the whole blocks of text[at, size), or npos with at moved on to
// where the byte loop goes on.
std::size_t UndefinedCp1250InBlocks(const char* text, std::size_t size, std::size_t& at) noexcept;

} // namespace lexidor::detail
