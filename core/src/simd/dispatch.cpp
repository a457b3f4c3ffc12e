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
// The kernels of line_lanes.h on each path: see the entry points below, which they stand behind.
void BreakMasksSse2(const char* text, std::size_t blocks, std::uint64_t* masks) noexcept;
void BreakMasksAvx2(const char* text, std::size_t blocks, std::uint64_t* masks) noexcept;
LineMarks LineMarksSse2(const char* text) noexcept;
LineMarks LineMarksAvx2(const char* text) noexcept;
const char* LineStopSse2(const char*& from, const char* end, bool atNul) noexcept;
const char* LineStopAvx2(const char*& from, const char* end, bool atNul) noexcept;
const char* LineStartSse2(const char* first, const char*& at) noexcept;
const char* LineStartAvx2(const char* first, const char*& at) noexcept;
const char* SeparatorInSse2(const char*& first, const char* last) noexcept;
std::size_t UndefinedCp1250InSse2(const char* text, std::size_t size, std::size_t& at) noexcept;
std::size_t UndefinedCp1250InAvx2(const char* text, std::size_t size, std::size_t& at) noexcept;
// The line ends of text[0, size), by the rules of CountLineEnds, and with nul given only those before the first
// NUL, whose offset (or size) goes there; size is more than the lanes' width.
std::size_t CountLineEndsSse2(const char* text, std::size_t size, std::size_t* nul) noexcept;
std::size_t CountLineEndsAvx2(const char* text, std::size_t size, std::size_t* nul) noexcept;
std::size_t LineStartsSse2(const char* text, std::size_t size, const FirstByteTest& test, std::size_t& at,
                           std::size_t& line, LineStart* starts, bool stopAtNul) noexcept;
std::size_t LineStartsAvx2(const char* text, std::size_t size, const FirstByteTest& test, std::size_t& at,
                           std::size_t& line, LineStart* starts, bool stopAtNul) noexcept;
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
ScanPath activeScanPath = BestScanPath();

} // namespace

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
    // The kernels count the whole text, the last block's bytes by a mask: the bytes before it must be there.
    switch (activeScanPath) {
    case ScanPath::kAvx2:
        if (size > 64) {
            count = CountLineEndsAvx2(text, size, nul);
            return true;
        }
        [[fallthrough]];
    case ScanPath::kSse2:
        if (size > 16) {
            count = CountLineEndsSse2(text, size, nul);
            return true;
        }
        break;
    case ScanPath::kScalar:
        break;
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
    // Words are short and the separator mostly within a few bytes: 16 lanes on either path, since a range shorter
    // than 32 bytes would leave the wider ones nothing to do.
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

const char* LineStopInBlocks(const char*& from, const char* end, bool atNul) noexcept {
#if defined(LEXIDOR_X86_SIMD)
    switch (activeScanPath) {
    case ScanPath::kAvx2:
        if (const char* stop = LineStopAvx2(from, end, atNul); stop != nullptr) {
            return stop;
        }
        [[fallthrough]];
    case ScanPath::kSse2:
        return LineStopSse2(from, end, atNul);
    case ScanPath::kScalar:
        break;
    }
#endif
    (void)from;
    (void)end;
    (void)atNul;
    return nullptr;
}

const char* LineStartInBlocks(const char* first, const char*& at) noexcept {
#if defined(LEXIDOR_X86_SIMD)
    switch (activeScanPath) {
    case ScanPath::kAvx2:
        if (const char* start = LineStartAvx2(first, at); start != nullptr) {
            return start;
        }
        [[fallthrough]];
    case ScanPath::kSse2:
        return LineStartSse2(first, at);
    case ScanPath::kScalar:
        break;
    }
#endif
    (void)first;
    (void)at;
    return nullptr;
}

std::size_t LineStartsWide(const char* text, std::size_t size, const FirstByteTest& test, std::size_t& at,
                           std::size_t& line, LineStart* starts, bool stopAtNul) noexcept {
#if defined(LEXIDOR_X86_SIMD)
    switch (activeScanPath) {
    case ScanPath::kAvx2:
        return LineStartsAvx2(text, size, test, at, line, starts, stopAtNul);
    case ScanPath::kSse2:
        return LineStartsSse2(text, size, test, at, line, starts, stopAtNul);
    case ScanPath::kScalar:
        break;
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
    // The fold looks bytes up by their nibbles, which SSE2 cannot.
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
    switch (activeScanPath) {
    case ScanPath::kAvx2:
        if (const std::size_t hit = UndefinedCp1250InAvx2(text, size, at); hit != static_cast<std::size_t>(-1)) {
            return hit;
        }
        [[fallthrough]];
    case ScanPath::kSse2:
        return UndefinedCp1250InSse2(text, size, at);
    case ScanPath::kScalar:
        break;
    }
#endif
    (void)text;
    (void)size;
    (void)at;
    return static_cast<std::size_t>(-1);
}

} // namespace lexidor::detail

namespace lexidor {

LineMarks LineMarks64(const char* text) noexcept {
#if defined(LEXIDOR_X86_SIMD)
    switch (detail::activeScanPath) {
    case detail::ScanPath::kAvx2:
        return detail::LineMarksAvx2(text);
    case detail::ScanPath::kSse2:
        return detail::LineMarksSse2(text);
    case detail::ScanPath::kScalar:
        break;
    }
#endif
    LineMarks marks{0, 0};
    for (unsigned i = 0; i < 64; ++i) {
        marks.breaks |= static_cast<std::uint64_t>(text[i] == '\r' || text[i] == '\n') << i;
        marks.separators |= static_cast<std::uint64_t>(text[i] == kSeparator) << i;
    }
    return marks;
}

} // namespace lexidor
