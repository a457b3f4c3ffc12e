#include "simd/dispatch.h"

#include "lexidor/lines.h"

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

// The path every scan takes: the widest the processor has, unless a test chose another.
ScanPath activePath = BestScanPath();

} // namespace

bool UseScanPath(ScanPath path) noexcept {
    if (static_cast<int>(path) > static_cast<int>(BestScanPath())) {
        return false;
    }
    activePath = path;
    return true;
}

void UseBestScanPath() noexcept {
    activePath = BestScanPath();
}

ScanPath ActiveScanPath() noexcept {
    return activePath;
}

const char* FindInBlocks(const NeedleBytes& needle, NeedleKind kind, const char*& p, const char* last,
                         LineTally* tally) noexcept {
#if defined(LEXIDOR_X86_SIMD)
    // The wide scans stop short of the end; the narrower ones, and at last the caller's byte loop, finish the rest.
    switch (activePath) {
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

const char* FindAnyInBlocks(const NeedleBytes* needles, std::size_t count, const NeedleNibbles& nibbles,
                            const char*& p, const char* last, LineTally* tally) noexcept {
#if defined(LEXIDOR_X86_SIMD)
    switch (activePath) {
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

bool CountLineEndsWide(const char* text, std::size_t size, std::size_t& count, std::size_t* nul) noexcept {
#if defined(LEXIDOR_X86_SIMD)
    if (activePath == ScanPath::kAvx2 && size > 32) {
        count = CountLineEndsAvx2(text, size, nul);
        return true;
    }
#endif
    (void)text;
    (void)size;
    (void)count;
    (void)nul;
    return false;
}

std::size_t LineStartsWide(const char* text, std::size_t size, const FirstByteTest& test, std::size_t& at,
                           std::size_t& line, LineStart* starts, bool stopAtNul) noexcept {
#if defined(LEXIDOR_X86_SIMD)
    if (activePath == ScanPath::kAvx2) {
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
    if (activePath == ScanPath::kAvx2) {
        return FoldAvx2(in, to, size);
    }
#endif
    (void)in;
    (void)to;
    (void)size;
    return 0;
}

} // namespace lexidor::detail
