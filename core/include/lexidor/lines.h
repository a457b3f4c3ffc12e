// The line primitives: cutting bytes into lines, counting their ends, where whole lines end, and the first
// separator in a stretch. The loader, the search and the streamed lookup all go through these, so the line rules live
// here once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lexidor/dictionary.h"

namespace lexidor {

namespace detail {
// The vector parts of the line primitives below, on the path core's vector code takes (core/src/simd/).

// The line breaks (CR or LF) of the blocks of 64 bytes at text, bit i of masks[k] standing for text[64 * k + i];
// blocks is at most kBreakBlocks.
inline constexpr std::size_t kBreakBlocks = 16;
void BreakMasks64(const char* text, std::size_t blocks, std::uint64_t* masks) noexcept;
// CountLineEnds over the blocks of text[0, size): true when they counted the whole text (with nul as there);
// otherwise count holds the line ends before at, where the byte loop goes on (0 when no block was looked at).
bool CountLineEndsInBlocks(const char* text, std::size_t size, std::size_t& count, std::size_t* nul,
                           std::size_t& at) noexcept;
// The first separator in [first, last) when the blocks found it; otherwise nullptr with first moved on to where
// the byte loop goes on (last when nothing is left to look at).
const char* SeparatorInBlocks(const char*& first, const char* last) noexcept;
} // namespace detail

// The line cutter. CR LF, lone CR and lone LF each end a line (so LF CR and CR CR LF end one line and then an
// empty one); nothing is trimmed. Calls addLine(offset, length) for each line of text[0, size) in order and
// returns the offset where the unfinished rest begins. With more == false the text is complete: a last line
// without a break is added too and size is returned. With more == true further bytes may follow, so the last
// line without a break and a CR that ends the text (an LF may come next) are left for the next call.
//   "a\r\nb\n\rc", more false -> (0,1) (3,1) (5,0) (6,1), returns 7
//   "a\r\nb\r",    more true  -> (0,1), returns 3 (the CR may begin a CR LF)
// Stopping at a NUL and dropping trailing empty lines are up to the caller. scanFrom tells a caller that cuts
// a growing text again that text[0, scanFrom) holds no CR or LF (the unfinished line of the last call), so only
// the bytes after it are looked at: a long line read in many pieces is scanned once, not once per piece.
template <typename AddLine>
std::size_t CutLines(const char* text, std::size_t size, bool more, AddLine&& addLine, std::size_t scanFrom = 0) {
    // A line runs from p to the next CR or LF; then one CR and after it one LF are stepped over. So every break
    // byte at or after p ends a line (an empty one when it is p itself), and the bytes stepped over are skipped.
    std::size_t p = 0;
    bool held = false; // a CR at the very end waits for the next call
    auto lineBreakAt = [&](std::size_t t) {
        if (t < p || held) {
            return; // stepped over as part of the previous line's break
        }
        std::size_t q = t;
        if (text[q] == '\r') {
            if (q + 1 == size && more) {
                held = true;
                return;
            }
            ++q;
        }
        addLine(p, t - p);
        if (q < size && text[q] == '\n') {
            ++q;
        }
        p = q;
    };
    std::size_t block = scanFrom;
    std::uint64_t masks[detail::kBreakBlocks];
    while (size - block >= 64) {
        const std::size_t blocks = std::min((size - block) / 64, detail::kBreakBlocks);
        detail::BreakMasks64(text + block, blocks, masks);
        for (std::size_t k = 0; k < blocks; ++k, block += 64) {
            for (std::uint64_t mask = masks[k]; mask != 0; mask &= mask - 1) {
                lineBreakAt(block + static_cast<std::size_t>(__builtin_ctzll(mask)));
            }
        }
    }
    for (; block < size; ++block) {
        if (text[block] == '\r' || text[block] == '\n') {
            lineBreakAt(block);
        }
    }
    if (more) {
        return p;
    }
    if (p < size) {
        addLine(p, size - p); // the last line needs no line break
    }
    return size;
}

// How many lines end in text[0, size): every CR ends one, and every LF but one that follows a CR (the pair ends
// one line). text must begin a line (not the LF of a CR LF whose CR came before). With the text cut after a
// complete line break, that is the number of its lines; it numbers a hit's line without cutting the text. With
// nul given, the count stops at the first NUL, whose offset (or size) goes there.
//   "a\r\nb\n\rc" -> 3 ("a", "b", "" end; "c" has not ended); "a\nb\0\n", nul -> 1, *nul 3
inline std::size_t CountLineEnds(const char* text, std::size_t size, std::size_t* nul = nullptr) noexcept {
    std::size_t count = 0;
    std::size_t i = 0; // where the byte loop goes on after the blocks
    if (size >= 16 && detail::CountLineEndsInBlocks(text, size, count, nul, i)) {
        return count;
    }
    for (; i < size; ++i) {
        if (text[i] == '\r') {
            ++count;
            if (i + 1 < size && text[i + 1] == '\n') {
                ++i;
            }
        } else if (text[i] == '\n') {
            ++count;
        } else if (text[i] == '\0' && nul != nullptr) {
            *nul = i;
            return count;
        }
    }
    if (nul != nullptr) {
        *nul = size;
    }
    return count;
}

// How many bits of a mask are set. The processors every build must run on lack an instruction for it, and the
// compiler's fallback is a call; this is a dozen operations.
inline unsigned CountBits64(std::uint64_t bits) noexcept {
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<unsigned>((bits * 0x0101010101010101u) >> 56);
}

// Where the text of whole lines in [from, end) best ends at or before limit: just after the last complete line
// break (a CR followed by the LF of its pair takes the LF too), so the rest begins a line; from when no break
// lies before limit.  "ab\r\ncd\re", limit 7 -> 7; limit 6 -> 4; limit 3 -> 4 (the pair's LF comes along)
inline const char* WholeLinesEnd(const char* from, const char* limit, const char* end) noexcept {
    const char* at = limit;
    while (at > from) {
        const char c = at[-1];
        if (c == '\n') {
            return at;
        }
        if (c == '\r') {
            return at < end && *at == '\n' ? at + 1 : at;
        }
        --at;
    }
    return from;
}

// The first separator in [first, last), or nullptr. Words are short and the separator mostly near, so 16 bytes at
// a time in place beat a call to memchr, which costs more to set up than the look itself.
//   "ab¤c¤", whole -> the first "¤"; "abc" -> nullptr
inline const char* SeparatorIn(const char* first, const char* last) noexcept {
    if (last - first >= 16) {
        if (const char* found = detail::SeparatorInBlocks(first, last); found != nullptr || first == last) {
            return found;
        }
    }
    for (; first < last; ++first) {
        if (*first == kSeparator) {
            return first;
        }
    }
    return nullptr;
}

} // namespace lexidor
