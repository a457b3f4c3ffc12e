// The line primitives that only core's search uses: the breaks and separators in the 64 bytes at a place, the next
// line break, the start of a hit's line, and the walk through the lines that start with a listed byte. The public
// line rules are in lexidor/lines.h; these follow them. Their blocks are core/src/simd's, on the path in force.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lexidor/dictionary.h"
#include "lexidor/lines.h"
#include "simd/path.h"

// Read by the files of core/src/simd before their instruction-set regions (line_lanes.h checks it).
#define LEXIDOR_SIMD_LINE_BLOCKS 1

namespace lexidor {

// The line breaks (CR or LF) and the separators among the 64 bytes at text, bit i standing for text[i]. A hit's
// line is mostly found within one such window on either side, with no loop whose length varies from line to line.
//   "ab\xA4c\n" + 59 x "d" -> breaks bit 4, separators bit 2
struct LineMarks {
    std::uint64_t breaks;
    std::uint64_t separators;
};
LineMarks LineMarks64(const char* text) noexcept;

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
// The first CR or LF (with atNul also NUL) in the whole blocks of [from, end) on the path in force, or nullptr with
// from moved on to where the byte loop goes on.
const char* LineStopInBlocks(const char*& from, const char* end, bool atNul) noexcept;
// Just after the last CR or LF in the whole blocks of [first, at), looked at backwards, or nullptr with at moved
// back to where the byte loop goes on.
const char* LineStartInBlocks(const char* first, const char*& at) noexcept;

// The first CR or LF in [from, end), or end; with kAtNul also the first NUL.
template <bool kAtNul> inline const char* NextLineStop(const char* from, const char* end) noexcept {
    if (end - from >= 16) {
        if (const char* stop = LineStopInBlocks(from, end, kAtNul); stop != nullptr) {
            return stop;
        }
    }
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

// The lines of text[at, size) whose first byte is listed, in whole steps of 64 bytes on the path in force, into
// starts, in order; how many. line counts the line ends before at, which must be above 0, and both move on past the
// steps looked at. A call stops early while its room may not hold another step's lines (call it again), and with
// stopAtNul before a step that holds a NUL, where a line's end is also its first NUL; at and line stay as they were
// on the scalar path.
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
    // A hit in the meaning lies tens of bytes into its line: a block back at a time.
    if (at - first >= 16) {
        if (const char* start = detail::LineStartInBlocks(first, at); start != nullptr) {
            return start;
        }
    }
    while (at > first && at[-1] != '\r' && at[-1] != '\n') {
        --at;
    }
    return at;
}

} // namespace lexidor
