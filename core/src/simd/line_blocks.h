// The line primitives that only core's search uses, for the 16 or 64 bytes at a place: the breaks and separators
// around a hit, the next line break, the start of a hit's line, and the walk through the lines that start with a
// listed byte. The public line rules are in lexidor/lines.h; these follow them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lexidor/dictionary.h"
#include "lexidor/lines.h"
#include "simd/path.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lexidor {

// Bit i set when text[i] is CR or LF, for the 16 bytes at text.
inline unsigned BreakMask16(const char* text) noexcept {
#if defined(__SSE2__)
    if (detail::VectorsOn()) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
        const __m128i breaks =
            _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\n')));
        return static_cast<unsigned>(_mm_movemask_epi8(breaks));
    }
#endif
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i) {
        mask |= static_cast<unsigned>(text[i] == '\r' || text[i] == '\n') << i;
    }
    return mask;
}

// The line breaks (CR or LF) and the separators among the 64 bytes at text, bit i standing for text[i]. A hit's
// line is mostly found within one such window on either side, with no loop whose length varies from line to line.
struct LineMarks {
    std::uint64_t breaks;
    std::uint64_t separators;
};

inline LineMarks LineMarks64(const char* text) noexcept {
    LineMarks marks{0, 0};
#if defined(__SSE2__)
    if (detail::VectorsOn()) {
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i separator = _mm_set1_epi8(kSeparator);
        for (int k = 0; k < 4; ++k) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * k));
            const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf));
            marks.breaks |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(breaks))) << (16 * k);
            marks.separators |=
                static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, separator))))
                << (16 * k);
        }
        return marks;
    }
#endif
    for (unsigned i = 0; i < 64; ++i) {
        marks.breaks |= static_cast<std::uint64_t>(text[i] == '\r' || text[i] == '\n') << i;
        marks.separators |= static_cast<std::uint64_t>(text[i] == kSeparator) << i;
    }
    return marks;
}

// The lines whose first byte is listed, for a scan that tests many bytes at once: a byte passes the vector test
// when (byte | mask) == value, or when it is above 0x7F and high is set; listed then decides. Every listed byte
// must pass the vector test, and no line break may be listed.
struct FirstByteTest {
    const bool* listed; // 256 entries
    unsigned char mask;
    unsigned char value;
    bool high;
};

namespace detail {
// The first CR or LF in [from, end), or end; with kAtNul also the first NUL.
template <bool kAtNul> inline const char* NextLineStop(const char* from, const char* end) noexcept {
#if defined(__SSE2__)
    for (; VectorsOn() && end - from >= 16; from += 16) {
        unsigned mask = BreakMask16(from);
        if constexpr (kAtNul) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            mask |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_setzero_si128())));
        }
        if (mask != 0) {
            return from + __builtin_ctz(mask);
        }
    }
#endif
    for (; from < end; ++from) {
        if (*from == '\r' || *from == '\n' || (kAtNul && *from == '\0')) {
            return from;
        }
    }
    return end;
}
} // namespace detail

// The first CR or LF in [from, end), or end.  "ab\r\n", from 0 -> 2
inline const char* NextLineBreak(const char* from, const char* end) noexcept {
    return detail::NextLineStop<false>(from, end);
}

namespace detail {
// A line the wide scan of ForEachLineStartingWith found: where it begins, where its break is (or the text's
// end), and how many lines end before it.
struct LineStart {
    std::size_t offset;
    std::size_t end;
    std::size_t line;
};
inline constexpr std::size_t kLineStartRoom = 256; // the room for the lines one call of LineStartsWide finds

// The lines of text[at, size) whose first byte is listed, in whole blocks of the widest scan path the processor
// has, into starts, in order; how many. line counts the line ends before at, which must be above 0, and both move
// on past the blocks looked at. A call stops early while its room may not hold another block's lines (call it
// again), and with stopAtNul before a block that holds a NUL, where a line's end is also its first NUL; at and
// line stay as they were when that path is not wider than the one below.
std::size_t LineStartsWide(const char* text, std::size_t size, const FirstByteTest& test, std::size_t& at,
                           std::size_t& line, LineStart* starts, bool stopAtNul) noexcept;
} // namespace detail

// The first CR, LF or NUL in [from, end), or end: where a line ends in a text that a NUL may end.
inline const char* NextLineBreakOrNul(const char* from, const char* end) noexcept {
    return detail::NextLineStop<true>(from, end);
}

// Calls onStart(line, offset, end) for each line of text[0, size) whose first byte is listed (an empty line has no
// first byte), with line counted from 0 at the text's start, which must begin a line. The line ends are counted
// on the way, by the rules of CountLineEnds, so however many lines match, the text is read once; end is where
// the line's break is, or size. Returns how many lines end in the text. With nul given, a NUL ends the text: the
// walk stops at the first one, whose offset (or size) goes there, and counts and calls only what lies before it.
//   "ca\r\nb\n\rcd", listed 'c' -> (0, 0, 2) (3, 7, 9), returns 3; "ca\nc\0c\n", nul -> (0, 0, 2) (1, 3, 4), 1, *nul 4
template <typename OnStart>
inline std::size_t ForEachLineStartingWith(const char* text, std::size_t size, const FirstByteTest& test,
                                           OnStart&& onStart, std::size_t* nul = nullptr) {
    const auto listed = [&](std::size_t at) { return test.listed[static_cast<unsigned char>(text[at])]; };
    const auto lineEnd = [&](std::size_t at) {
        return static_cast<std::size_t>(
            (nul != nullptr ? NextLineBreakOrNul(text + at, text + size) : NextLineBreak(text + at, text + size)) -
            text);
    };
    std::size_t line = 0; // the line ends before i
    std::size_t i = 0;
    if (nul != nullptr) {
        *nul = size;
    }
    if (size == 0) {
        return 0;
    }
    if (nul != nullptr && text[0] == '\0') {
        *nul = 0;
        return 0;
    }
    if (listed(0)) {
        onStart(std::size_t{0}, std::size_t{0}, lineEnd(0));
    }
    // The widest path first, from the second byte on (its blocks look at the byte before each); the lines it
    // finds are handed on between its calls.
    std::size_t at = 1;
    std::size_t wideLine = text[0] == '\r' || text[0] == '\n';
    detail::LineStart starts[detail::kLineStartRoom];
    for (;;) {
        const std::size_t from = at;
        const std::size_t found = detail::LineStartsWide(text, size, test, at, wideLine, starts, nul != nullptr);
        for (std::size_t k = 0; k < found; ++k) {
            onStart(starts[k].line, starts[k].offset, starts[k].end);
        }
        if (at == from) {
            break;
        }
    }
    if (at != 1) {
        i = at;
        line = wideLine;
    }
#if defined(__SSE2__)
    if (detail::VectorsOn()) {
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i mask = _mm_set1_epi8(static_cast<char>(test.mask));
        const __m128i value = _mm_set1_epi8(static_cast<char>(test.value));
        // Bit k of a mask stands for byte k of the 64 bytes at i.
        const auto maskOf = [&](auto&& lanes) {
            std::uint64_t bits = 0;
            for (int k = 0; k < 4; ++k) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 16 * k));
                bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lanes(block)))) << (16 * k);
            }
            return bits;
        };
        // 1 when the byte before these 64 is a line break (the text's start is done), and when it is a CR.
        std::uint64_t breakBefore = i != 0 && (text[i - 1] == '\r' || text[i - 1] == '\n');
        std::uint64_t crBefore = i != 0 && text[i - 1] == '\r';
        for (; i + 64 <= size; i += 64) {
            if (nul != nullptr &&
                maskOf([&](__m128i block) { return _mm_cmpeq_epi8(block, _mm_setzero_si128()); }) != 0) {
                break; // the byte loop below stops at the NUL
            }
            const std::uint64_t crs = maskOf([&](__m128i block) { return _mm_cmpeq_epi8(block, cr); });
            const std::uint64_t lfs = maskOf([&](__m128i block) { return _mm_cmpeq_epi8(block, lf); });
            // Every CR ends a line, and every LF but the one of a CR LF.
            const std::uint64_t ends = crs | (lfs & ~((crs << 1) | crBefore));
            std::uint64_t starts = ((crs | lfs) << 1) | breakBefore;
            if (starts != 0) {
                starts &= maskOf([&](__m128i block) {
                    const __m128i passes = _mm_cmpeq_epi8(_mm_or_si128(block, mask), value);
                    return test.high ? _mm_or_si128(passes, _mm_cmplt_epi8(block, _mm_setzero_si128())) : passes;
                });
                while (starts != 0) {
                    const auto bit = static_cast<unsigned>(__builtin_ctzll(starts));
                    if (listed(i + bit)) {
                        onStart(line + CountBits64(ends & ((std::uint64_t{1} << bit) - 1)), i + bit, lineEnd(i + bit));
                    }
                    starts &= starts - 1;
                }
            }
            line += CountBits64(ends);
            breakBefore = (crs | lfs) >> 63;
            crBefore = crs >> 63;
        }
    }
#endif
    for (; i < size; ++i) {
        if (nul != nullptr && text[i] == '\0') {
            *nul = i;
            return line;
        }
        const bool afterBreak = i != 0 && (text[i - 1] == '\r' || text[i - 1] == '\n');
        if (afterBreak && listed(i)) {
            onStart(line, i, lineEnd(i));
        }
        if (text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))) {
            ++line;
        }
    }
    return line;
}

// Where the line that holds at begins: just after the last CR or LF before at, or first.  "ab\ncd", at 4 -> 3
inline const char* LineStartBefore(const char* first, const char* at) noexcept {
#if defined(__SSE2__)
    // A hit in the meaning lies tens of bytes into its line: 16 bytes back at a time.
    for (; detail::VectorsOn() && at - first >= 16; at -= 16) {
        if (const unsigned mask = BreakMask16(at - 16)) {
            return at - 16 + (32 - __builtin_clz(mask));
        }
    }
#endif
    while (at > first && at[-1] != '\r' && at[-1] != '\n') {
        --at;
    }
    return at;
}

} // namespace lexidor
