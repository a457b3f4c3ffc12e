#include "simd/dispatch.h"

#include <cstring>

#include "lexidor/lines.h"
#include "simd/line_blocks.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define LEXIDOR_X86_SIMD 1
#endif

namespace lexidor::detail {

#if defined(LEXIDOR_X86_SIMD)
// The instances of each path, in sse2.cpp and avx2.cpp; the AVX2 ones are only called when the processor has AVX2
// and POPCNT. Declared here alone: avx2.cpp includes no header of ours inside its instruction-set region.
const char* FindInBlocksSse2(const NeedleBytes& needle, NeedleKind kind, const char*& p, const char* last,
                             LineTally* tally) noexcept;
const char* FindAnyInBlocksSse2(const NeedleBytes* needles, std::size_t count, const NeedleNibbles& nibbles,
                                const char*& p, const char* last, LineTally* tally) noexcept;
const char* FindInBlocksAvx2(const NeedleBytes& needle, NeedleKind kind, const char*& p, const char* last,
                             LineTally* tally) noexcept;
const char* FindAnyInBlocksAvx2(const NeedleBytes* needles, std::size_t count, const NeedleNibbles& nibbles,
                                const char*& p, const char* last, LineTally* tally) noexcept;
// The line ends of text[0, size), by the rules of CountLineEnds, and with nul given only those before the first
// NUL, whose offset (or size) goes there; size is more than 32.
std::size_t CountLineEndsAvx2(const char* text, std::size_t size, std::size_t* nul) noexcept;
// LineStartsWide over 64 bytes a step in two blocks of 32 lanes.
std::size_t LineStartsAvx2(const char* text, std::size_t size, const FirstByteTest& test, std::size_t& at,
                           std::size_t& line, LineStart* starts, bool stopAtNul) noexcept;
// The fold table applied to 32 bytes at a time; how many bytes it folded (a multiple of 32).
std::size_t FoldAvx2(const unsigned char* in, unsigned char* to, std::size_t size) noexcept;
void BreakMasksSse2(const char* text, std::size_t blocks, std::uint64_t* masks) noexcept;
void BreakMasksAvx2(const char* text, std::size_t blocks, std::uint64_t* masks) noexcept;
// The line ends of the whole blocks of text[0, size), added to count, and where the byte loop goes on (the LF of a
// CR LF split between the blocks and the rest stepped over); with stopAtNul before the block that holds a NUL.
std::size_t CountLineEndsSse2(const char* text, std::size_t size, std::size_t& count, bool stopAtNul) noexcept;
// UndefinedCp1250InBlocks 16 bytes at a time.
std::size_t UndefinedCp1250InSse2(const char* text, std::size_t size, std::size_t& at) noexcept;
// SeparatorInBlocks 16 bytes at a time.
const char* SeparatorInSse2(const char*& first, const char* last) noexcept;
#endif

namespace {

ScanPath BestScanPath() noexcept {
#if defined(LEXIDOR_X86_SIMD)
    // Also called while the program's statics are set up, perhaps before the processor's features are read.
    static const ScanPath best =
        (__builtin_cpu_init(), __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) ? ScanPath::kAvx2
                                                                                                   : ScanPath::kSse2;
    return best;
#else
    return ScanPath::kScalar;
#endif
}

} // namespace

// The path every scan takes: the widest the processor has, unless a test chose another.
ScanPath activeScanPath = BestScanPath();

bool UseScanPath(ScanPath path) noexcept {
    if (static_cast<int>(path) > static_cast<int>(BestScanPath())) {
        return false;
    }
    activeScanPath = path;
    return true;
}

void UseBestScanPath() noexcept {
    activeScanPath = BestScanPath();
}

ScanPath ActiveScanPath() noexcept {
    return activeScanPath;
}

const char* FindInBlocks(const NeedleBytes& needle, NeedleKind kind, const char*& p, const char* last,
                         LineTally* tally) noexcept {
#if defined(LEXIDOR_X86_SIMD)
    // The wide scans stop short of the end; the narrower ones, and at last the caller's byte loop, finish the rest.
    switch (activeScanPath) {
    case ScanPath::kAvx2:
        if (const char* hit = FindInBlocksAvx2(needle, kind, p, last, tally);
            hit != nullptr || (tally != nullptr && tally->nul)) {
            return hit;
        }
        [[fallthrough]];
    case ScanPath::kSse2:
        return FindInBlocksSse2(needle, kind, p, last, tally);
    case ScanPath::kScalar:
        break;
    }
#endif
    (void)needle;
    (void)kind;
    (void)p;
    (void)last;
    (void)tally;
    return nullptr;
}

const char* FindAnyInBlocks(const NeedleBytes* needles, std::size_t count, const NeedleNibbles& nibbles, const char*& p,
                            const char* last, LineTally* tally) noexcept {
#if defined(LEXIDOR_X86_SIMD)
    switch (activeScanPath) {
    case ScanPath::kAvx2:
        if (const char* hit = FindAnyInBlocksAvx2(needles, count, nibbles, p, last, tally);
            hit != nullptr || (tally != nullptr && tally->nul)) {
            return hit;
        }
        [[fallthrough]];
    case ScanPath::kSse2:
        return FindAnyInBlocksSse2(needles, count, nibbles, p, last, tally);
    case ScanPath::kScalar:
        break;
    }
#endif
    (void)needles;
    (void)count;
    (void)nibbles;
    (void)p;
    (void)last;
    (void)tally;
    return nullptr;
}

void BreakMasks64(const char* text, std::size_t blocks, std::uint64_t* masks) noexcept {
#if defined(LEXIDOR_X86_SIMD)
    switch (activeScanPath) {
    case ScanPath::kAvx2:
        BreakMasksAvx2(text, blocks, masks);
        return;
    case ScanPath::kSse2:
        BreakMasksSse2(text, blocks, masks);
        return;
    case ScanPath::kScalar:
        break;
    }
#endif
    for (std::size_t k = 0; k < blocks; ++k, text += 64) {
        std::uint64_t mask = 0;
        for (unsigned i = 0; i < 64; ++i) {
            mask |= static_cast<std::uint64_t>(text[i] == '\r' || text[i] == '\n') << i;
        }
        masks[k] = mask;
    }
}

bool CountLineEndsInBlocks(const char* text, std::size_t size, std::size_t& count, std::size_t* nul,
                           std::size_t& at) noexcept {
#if defined(LEXIDOR_X86_SIMD)
    if (activeScanPath == ScanPath::kAvx2 && size > 64) {
        count = CountLineEndsAvx2(text, size, nul);
        return true;
    }
    if (activeScanPath != ScanPath::kScalar) {
        at = CountLineEndsSse2(text, size, count, nul != nullptr);
    }
#endif
    (void)text;
    (void)size;
    (void)count;
    (void)nul;
    (void)at;
    return false;
}

const char* SeparatorInBlocks(const char*& first, const char* last) noexcept {
#if defined(LEXIDOR_X86_SIMD)
    if (activeScanPath != ScanPath::kScalar) {
        return SeparatorInSse2(first, last);
    }
#endif
    // Without vectors, memchr beats the byte loop on a longer stretch.
    if (last - first > 32) {
        const char* found = static_cast<const char*>(
            std::memchr(first, static_cast<unsigned char>(kSeparator), static_cast<std::size_t>(last - first)));
        first = last;
        return found;
    }
    return nullptr;
}

std::size_t LineStartsWide(const char* text, std::size_t size, const FirstByteTest& test, std::size_t& at,
                           std::size_t& line, LineStart* starts, bool stopAtNul) noexcept {
#if defined(LEXIDOR_X86_SIMD)
    if (activeScanPath == ScanPath::kAvx2) {
        return LineStartsAvx2(text, size, test, at, line, starts, stopAtNul);
    }
#endif
    (void)stopAtNul;
    (void)text;
    (void)size;
    (void)test;
    (void)at;
    (void)line;
    (void)starts;
    return 0;
}

std::size_t FoldInBlocks(const unsigned char* in, unsigned char* to, std::size_t size) noexcept {
#if defined(LEXIDOR_X86_SIMD)
    if (activeScanPath == ScanPath::kAvx2) {
        return FoldAvx2(in, to, size);
    }
#endif
    (void)in;
    (void)to;
    (void)size;
    return 0;
}

std::size_t UndefinedCp1250InBlocks(const char* text, std::size_t size, std::size_t& at) noexcept {
#if defined(LEXIDOR_X86_SIMD)
    if (activeScanPath != ScanPath::kScalar) {
        return UndefinedCp1250InSse2(text, size, at);
    }
#endif
    (void)text;
    (void)size;
    (void)at;
    return static_cast<std::size_t>(-1);
}

} // namespace lexidor::detail
