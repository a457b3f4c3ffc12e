// The line primitives: cutting bytes into lines, the line that holds an offset, and the first separator in a
// stretch. The loader, the search and the streamed lookup all go through these, so the line rules live here once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "lexidor/dictionary.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lexidor {

namespace detail {
// CountLineEnds on the widest scan path the processor has, all of text[0, size) in one call, its tail included
// (with nul given, up to the first NUL, as there): false (and count untouched) when that path is no wider than the
// one below.
bool CountLineEndsWide(const char* text, std::size_t size, std::size_t& count, std::size_t* nul) noexcept;
} // namespace detail

// Bit i set when text[i] is CR or LF, for the 16 bytes at text.
inline unsigned BreakMask16(const char* text) noexcept {
#if defined(__SSE2__)
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const __m128i breaks =
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\n')));
    return static_cast<unsigned>(_mm_movemask_epi8(breaks));
#else
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i) {
        mask |= static_cast<unsigned>(text[i] == '\r' || text[i] == '\n') << i;
    }
    return mask;
#endif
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
#else
    for (unsigned i = 0; i < 64; ++i) {
        marks.breaks |= static_cast<std::uint64_t>(text[i] == '\r' || text[i] == '\n') << i;
        marks.separators |= static_cast<std::uint64_t>(text[i] == kSeparator) << i;
    }
#endif
    return marks;
}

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
    for (; block + 16 <= size; block += 16) {
        for (unsigned mask = BreakMask16(text + block); mask != 0; mask &= mask - 1) {
            lineBreakAt(block + static_cast<std::size_t>(__builtin_ctz(mask)));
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
    if (size > 64 && detail::CountLineEndsWide(text, size, count, nul)) {
        return count;
    }
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    __m128i crsBefore = zero; // the last block's CRs, for an LF at the front of this one
    bool nulAhead = false;
    while (!nulAhead && i + 16 <= size) {
        // Each lane counts its line ends in a byte, so at most 255 blocks before they are summed.
        __m128i lanes = zero;
        for (int n = 0; n < 255 && i + 16 <= size; ++n, i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            if (nul != nullptr && _mm_movemask_epi8(_mm_cmpeq_epi8(block, zero)) != 0) {
                nulAhead = true; // the byte loop below finds it
                break;
            }
            const __m128i crs = _mm_cmpeq_epi8(block, cr);
            const __m128i afterCr = _mm_or_si128(_mm_slli_si128(crs, 1), _mm_srli_si128(crsBefore, 15));
            const __m128i ends = _mm_or_si128(crs, _mm_andnot_si128(afterCr, _mm_cmpeq_epi8(block, lf)));
            lanes = _mm_sub_epi8(lanes, ends); // an end is 0xFF, -1
            crsBefore = crs;
        }
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
    if (i != 0 && i < size && text[i - 1] == '\r' && text[i] == '\n') {
        ++i; // the LF of a pair counted at its CR
    }
#endif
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
    for (; end - from >= 16; from += 16) {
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
        if (nul != nullptr && maskOf([&](__m128i block) { return _mm_cmpeq_epi8(block, _mm_setzero_si128()); }) != 0) {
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
    for (; at - first >= 16; at -= 16) {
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

// The line that holds byte offset at, searching forward from line from (spans ascending, as the cutter gives
// them); spans.size() when no line from `from` on reaches past at. Gallops first, so that far-apart hits cost a
// binary search and close ones a few steps.
//   spans {0,3} {5,2} {9,0} {10,2}, from 0: at 1 -> 0; at 6 -> 1; at 4 (a break byte) -> 1 (the first line
//   that ends after it); at 12 -> 4
inline std::size_t LineAt(std::span<const Dictionary::Span> spans, std::size_t from, std::size_t at) noexcept {
    auto endsAfter = [&](std::size_t i) { return spans[i].offset + spans[i].length > at; };
    if (endsAfter(from)) {
        return from;
    }
    std::size_t low = from; // ends at or before at
    std::size_t step = 1;
    std::size_t high = from + step;
    while (high < spans.size() && !endsAfter(high)) {
        low = high;
        step *= 2;
        high = from + step;
    }
    if (high >= spans.size()) {
        high = spans.size() - 1;
        if (!endsAfter(high)) {
            return spans.size();
        }
    }
    while (high - low > 1) { // invariant: !endsAfter(low), endsAfter(high)
        const std::size_t mid = low + (high - low) / 2;
        (endsAfter(mid) ? high : low) = mid;
    }
    return high;
}

// The first separator in [first, last), or nullptr. Words are short and the separator mostly near, so 16 bytes at
// a time in place beat a call to memchr, which costs more to set up than the look itself.
//   "ab¤c¤", whole -> the first "¤"; "abc" -> nullptr
inline const char* SeparatorIn(const char* first, const char* last) noexcept {
#if defined(__SSE2__)
    const __m128i separator = _mm_set1_epi8(kSeparator);
    for (; last - first >= 16; first += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
        if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, separator)))) {
            return first + __builtin_ctz(mask);
        }
    }
#else
    if (last - first > 32) {
        return static_cast<const char*>(
            std::memchr(first, static_cast<unsigned char>(kSeparator), static_cast<std::size_t>(last - first)));
    }
#endif
    for (; first < last; ++first) {
        if (*first == kSeparator) {
            return first;
        }
    }
    return nullptr;
}

} // namespace lexidor
