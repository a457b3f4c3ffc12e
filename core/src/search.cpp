#include "lexidor/search.h"
#include "search_parts.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "lexidor/fold.h"
#include "lexidor/text.h"

#include "lexidor/lines.h"
#include "needle.h"

namespace lexidor {

namespace {

using detail::FoldedNeedle;

// How far after the last hit of the starts mode over cut lines, in bytes and in lines at most, a hit is numbered
// by stepping through the spans (SearchLines).
constexpr std::size_t kNearHit = 4096;
constexpr std::size_t kNearLines = 128;

bool HasLineBreakOrNul(std::string_view query) noexcept {
    return query.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Words hold no separator and no line holds CR, LF or NUL, so such a query finds no word.
bool CanBeInAWord(std::string_view upper) noexcept {
    return upper.find(kSeparator) == std::string_view::npos && !HasLineBreakOrNul(upper);
}

// The starts mode. A line begins the text or follows a CR or an LF. The scan looks for the query anywhere first,
// which is the cheapest test of a block; when the query turns out to be common inside lines (every such hit
// costs a stop and a walk to the line's end), the scan tests the byte before each place as well, so that only
// the lines that begin with the query stop it. lineOf(offset) numbers the line that begins there, called with
// offsets ascending; onMatch returns whether to go on.
template <typename Needle, typename LineOf, typename OnMatch>
void SearchLineStarts(std::string_view text, const Needle& needle, LineOf&& lineOf, OnMatch&& onMatch) {
    const std::size_t size = needle.size();
    if (text.size() < size) {
        return;
    }
    const char* base = text.data();
    const char* end = base + text.size();
    bool anchored = false;
    std::size_t inside = 0; // hits inside a line
    const char* hit = needle.MatchesAt(base) ? base : nullptr;
    const char* from = base + 1; // every later place has a byte before it
    for (;;) {
        if (hit == nullptr) {
            hit = anchored ? needle.FindAfterLineBreak(from, end) : needle.Find(from, end);
            if (hit == nullptr) {
                return;
            }
        }
        const char* lineEnd = NextLineBreak(hit + size, end);
        if (hit != base && hit[-1] != '\r' && hit[-1] != '\n') {
            anchored = ++inside > 16 + static_cast<std::size_t>(hit - base) / 1024;
        } else if (SeparatorIn(hit + size, lineEnd) != nullptr) {
            // The query holds no separator, so the word is at least the query when a separator follows it.
            const auto offset = static_cast<std::size_t>(hit - base);
            if (!onMatch(lineOf(offset), offset, static_cast<std::size_t>(lineEnd - hit))) {
                return;
            }
        }
        if (lineEnd == end) {
            return;
        }
        from = lineEnd + 1; // one match per line is enough
        hit = nullptr;
    }
}

// The contains and meaning modes: the query is looked for in the whole text first; only where it occurs is the
// line around it found and the lines before it counted. A query without CR, LF and NUL can only match inside one
// line. A hit counts when it lies where the mode wants it: inside the word (contains), or after the first
// separator, or anywhere in a line without one (meaning).
//
// With kCounts the text has not been looked through: the scan counts all its line ends on the way, into *lineEnds,
// and the bytes it skips are counted here. It returns false as soon as a NUL turns up, with some matches perhaps
// given already; the caller then starts again on the text cut at the NUL.
template <bool kCounts = false, typename Needle, typename OnMatch>
bool SearchForQuery(std::string_view text, std::size_t firstLine, const Needle& needle, SearchMode mode,
                    OnMatch&& onMatch, std::size_t* lineEnds = nullptr) {
    const char* base = text.data();
    const char* end = base + text.size();
    const char* from = base;
    const char* counted = base; // the lines before it are counted in line
    std::size_t line = firstLine;
    const std::size_t size = needle.size();
    detail::LineTally tally{base, base, 0, false}; // with kCounts: the line ends before tally.at
    // With kCounts, from a hit on along its line, which holds no break up to its end: the bytes are only looked
    // through for a NUL; false when there is one.
    const auto passTo = [&](const char* to) {
        const bool clean = std::memchr(tally.at, '\0', static_cast<std::size_t>(to - tally.at)) == nullptr;
        tally.at = to;
        return clean;
    };
    const auto find = [&](const char* at) {
        if constexpr (kCounts) {
            return needle.Find(at, end, tally);
        } else {
            return needle.Find(at, end);
        }
    };
    while (const char* hit = find(from)) {
        const char* start = nullptr;
        const char* lineEnd = nullptr;
        bool separatorBefore = false;    // in [start, hit)
        bool separatorInHit = false;     // in [hit, hit + size)
        const char* separator = nullptr; // the first in [hit, lineEnd), or nullptr
        if (hit - base >= 64 && end - hit >= 64 && size < 64) {
            // The 64 bytes on either side of the hit mostly hold its line's ends and the separators that decide;
            // only a longer line is walked on beyond them.
            const LineMarks back = LineMarks64(hit - 64);
            const LineMarks ahead = LineMarks64(hit);
            if (back.breaks != 0) {
                const auto last = static_cast<unsigned>(63 - __builtin_clzll(back.breaks));
                start = hit - 63 + last;
                separatorBefore = ((back.separators >> last) >> 1) != 0;
            } else {
                start = LineStartBefore(base, hit - 64);
                separatorBefore = back.separators != 0 || SeparatorIn(start, hit - 64) != nullptr;
            }
            separatorInHit = (ahead.separators & ((std::uint64_t{1} << size) - 1)) != 0;
            if (ahead.breaks != 0) {
                lineEnd = hit + __builtin_ctzll(ahead.breaks);
                const std::uint64_t inLine = ahead.separators & ((ahead.breaks & (0 - ahead.breaks)) - 1);
                separator = inLine != 0 ? hit + __builtin_ctzll(inLine) : nullptr;
            } else {
                lineEnd = NextLineBreak(hit + 64, end);
                separator =
                    ahead.separators != 0 ? hit + __builtin_ctzll(ahead.separators) : SeparatorIn(hit + 64, lineEnd);
            }
        } else {
            start = LineStartBefore(base, hit);
            lineEnd = NextLineBreak(hit + size, end);
            separatorBefore = SeparatorIn(start, hit) != nullptr;
            separatorInHit = SeparatorIn(hit, hit + size) != nullptr;
            separator = SeparatorIn(hit, lineEnd);
        }
        bool matches = false;
        if (mode == smMeaningContains) {
            // The meaning starts after the first separator, or is the whole line when there is none.
            if (!separatorBefore && separator != nullptr) {
                from = separator + 1; // the hit lies in the word; look on from the meaning
                if (kCounts && !passTo(from)) {
                    return false;
                }
                continue;
            }
            matches = true;
        } else {
            // The hit ends before the first separator, and there is one. A later hit on this line lies further
            // right, so it cannot be inside the word when this one is not.
            matches = !separatorBefore && !separatorInHit && separator != nullptr;
        }
        if (matches) {
            if constexpr (kCounts) {
                // The count reached the hit, and no break lies between the line's start and it.
                line = firstLine + tally.lines;
            } else {
                line += CountLineEnds(counted, static_cast<std::size_t>(start - counted));
                counted = start;
            }
            onMatch(line, static_cast<std::size_t>(start - base), static_cast<std::size_t>(lineEnd - start));
        }
        from = lineEnd; // one match per line is enough
        if (kCounts && !passTo(from)) {
            return false;
        }
    }
    if constexpr (kCounts) {
        if (tally.nul || !detail::CountLineEndsFrom(base, tally.at, end, tally.lines)) {
            return false;
        }
        *lineEnds = tally.lines;
    }
    return true;
}

// The FirstByteTest of a base letter, for the query of the letter mode (one byte); listed gets its table.
FirstByteTest InitialLetterTest(std::string_view query, std::array<bool, 256>& listed) {
    // The base letter of every byte, worked out once: the test is made again for every stretch.
    static const std::array<unsigned char, 256> kBaseOf = [] {
        std::array<unsigned char, 256> base{};
        for (unsigned i = 0; i < 256; ++i) {
            const char first = static_cast<char>(i);
            base[i] = static_cast<unsigned char>(BaseLetter(std::string_view(&first, 1)));
        }
        return base;
    }();
    const auto wanted = static_cast<unsigned char>(query.front());
    for (unsigned i = 0; i < 256; ++i) {
        listed[i] = kBaseOf[i] == wanted;
    }
    // An empty line has no first character: a line break is never a line's first byte.
    listed['\r'] = listed['\n'] = false;
    // The vector test lets through the listed ASCII bytes (a letter's two cases, or one byte) and, when any byte
    // above 0x7F is listed, all of those; the list decides.
    FirstByteTest test{listed.data(), 0, 0x80, false};
    for (unsigned i = 0; i < 256; ++i) {
        if (!listed[i]) {
            continue;
        }
        if (i >= 0x80) {
            test.high = true;
        } else if ((i | 0x20) >= 'a' && (i | 0x20) <= 'z') {
            test.mask = 0x20;
            test.value = static_cast<unsigned char>(i | 0x20);
        } else {
            test.value = static_cast<unsigned char>(i);
        }
    }
    for (unsigned i = 0; i < 0x80; ++i) {
        if (listed[i] && (i | test.mask) != test.value) {
            test.mask = test.value = 0x7F; // lets every ASCII byte through
        }
    }
    return test;
}

// The letter mode looks at the first byte of every line: the line breaks and the bytes after them are found
// many at a time, and the lines counted on the way, so even a letter that begins every tenth line costs one pass.
// Returns the line ends it counted; with nul given, a NUL ends the text (see ForEachLineStartingWith). A query of
// more than one byte matches nothing and counts nothing.
template <typename OnMatch>
std::size_t SearchInitialLetter(std::string_view text, std::size_t firstLine, std::string_view query, OnMatch&& onMatch,
                                std::size_t* nul = nullptr) {
    if (query.size() != 1) {
        return 0; // a base letter always has exactly one character
    }
    std::array<bool, 256> listed{};
    const FirstByteTest test = InitialLetterTest(query, listed);
    return ForEachLineStartingWith(
        text.data(), text.size(), test,
        [&](std::size_t line, std::size_t offset, std::size_t lineEnd) {
            onMatch(firstLine + line, offset, lineEnd - offset);
        },
        nul);
}

// The modes starts, contains and meaning with the needle needleFor(startsLines) gives for the upper-cased query.
template <typename NeedleFor, typename OnMatch>
void SearchWithNeedle(std::string_view text, std::size_t firstLine, std::string_view upper, SearchMode mode,
                      NeedleFor&& needleFor, OnMatch&& onMatch) {
    switch (mode) {
    case smWordStarts:
    case smWordContains:
        if (!CanBeInAWord(upper)) {
            return;
        }
        if (mode == smWordStarts) {
            // Uncut text: the lines before each hit are counted from the last one.
            std::size_t counted = 0;
            std::size_t line = firstLine;
            const auto lineOf = [&](std::size_t offset) {
                line += CountLineEnds(text.data() + counted, offset - counted);
                counted = offset;
                return line;
            };
            SearchLineStarts(text, needleFor(true), lineOf,
                             [&](std::size_t line, std::size_t offset, std::size_t length) {
                                 onMatch(line, offset, length);
                                 return true;
                             });
        } else {
            SearchForQuery(text, firstLine, needleFor(false), mode, onMatch);
        }
        return;
    case smMeaningContains:
        if (HasLineBreakOrNul(upper)) {
            return;
        }
        SearchForQuery(text, firstLine, needleFor(false), mode, onMatch);
        return;
    default:
        return;
    }
}

// The modes contains and meaning over text not yet looked through, with needle for the upper-cased or folded query
// (SearchForQuery, kCounts): the matches and the line ends of text, and true, when it holds no NUL; false, with
// matches as they were, when it does, and for any other mode or a query that cannot match.
template <typename Needle>
bool SearchForQueryCounting(std::string_view text, std::size_t firstLine, std::string_view query, const Needle& needle,
                            SearchMode mode, std::vector<TextMatch>& matches, std::size_t& lineEnds) {
    const bool scans =
        !query.empty() && !text.empty() &&
        (mode == smWordContains ? CanBeInAWord(query) : mode == smMeaningContains && !HasLineBreakOrNul(query));
    if (!scans) {
        return false;
    }
    const std::size_t kept = matches.size();
    if (SearchForQuery<true>(
            text, firstLine, needle, mode,
            [&](std::size_t line, std::size_t offset, std::size_t length) {
                matches.push_back({line, offset, length});
            },
            &lineEnds)) {
        return true;
    }
    matches.resize(kept);
    return false;
}

template <typename OnMatch>
void Search(std::string_view text, std::size_t firstLine, const Query& query, OnMatch&& onMatch) {
    const std::string& upper = query.Upper();
    if (upper.empty() || text.empty()) {
        return;
    }
    switch (query.Mode()) {
    case smWordStarts:
    case smWordContains:
    case smMeaningContains:
        SearchWithNeedle(
            text, firstLine, upper, query.Mode(), [&](bool) -> const FoldedNeedle& { return *query.Needle(); },
            onMatch);
        return;
    case smInitialLetter:
        SearchInitialLetter(text, firstLine, upper, onMatch);
        return;
    default:
        return; // any other mode matches nothing
    }
}

} // namespace

Query::Query(std::string_view text, SearchMode mode, bool forgiving)
    : mode_(mode), forgiving_(forgiving && mode != smInitialLetter) {
    auto prepared = std::make_shared<Prepared>();
    prepared->text = std::string(text);
    prepared->upper = forgiving_ ? FoldText(text) : UpperAscii(text);
    // The starts mode looks for the query at the start of lines, the others anywhere (FoldedNeedle).
    if (!prepared->upper.empty() && (mode == smWordStarts || mode == smWordContains || mode == smMeaningContains)) {
        prepared->needle = std::make_shared<const FoldedNeedle>(prepared->upper, mode == smWordStarts);
    }
    prepared_ = std::move(prepared);
}

void detail::SearchFoldedTextToNul(std::string_view text, std::size_t firstLine, const FoldedTextNeedle& needle,
                                   std::string_view folded, SearchMode mode, std::vector<TextMatch>& matches,
                                   std::size_t& lineEnds, std::size_t& nul) {
    if (SearchForQueryCounting(text, firstLine, folded, needle, mode, matches, lineEnds)) {
        nul = text.size();
        return;
    }
    lineEnds = CountLineEnds(text.data(), text.size(), &nul);
    SearchFoldedText(text.substr(0, nul), firstLine, needle, folded, mode, matches);
}

void detail::SearchFoldedText(std::string_view text, std::size_t firstLine, const FoldedTextNeedle& needle,
                              std::string_view folded, SearchMode mode, std::vector<TextMatch>& matches) {
    if (folded.empty() || text.empty()) {
        return;
    }
    SearchWithNeedle(
        text, firstLine, folded, mode, [&](bool) -> const FoldedTextNeedle& { return needle; },
        [&](std::size_t line, std::size_t offset, std::size_t length) {
            matches.push_back({line, offset, length});
        });
}

void SearchLines(const LineBlock& block, std::string_view query, SearchMode mode, FoundList& found) {
    SearchLines(block, Query(query, mode), found);
}

void SearchLines(const LineBlock& block, const Query& query, FoundList& found) {
    if (block.spans.empty()) {
        return;
    }
    if (query.Mode() == smWordStarts) {
        const std::string& upper = query.Upper();
        if (upper.empty() || !CanBeInAWord(upper)) {
            return;
        }
        // The scan finds the lines fastest while they are rare. Each line it finds costs more than comparing
        // one line's start in place, though, so once they come thick the rest of the lines are compared in turn.
        const FoldedNeedle& needle = *query.Needle();
        const std::size_t dense = block.spans.size() / 16 + 16;
        std::size_t next = 0; // the first line not yet looked at, counted from the block's first
        bool stopped = false;
        std::size_t count = 0;
        // The lines are cut already. A hit close after the last one is numbered by stepping through the spans
        // from the last one's, which costs less than counting the line ends in the bytes between; those are
        // counted for a far one, whose bytes the scan has just read, where the spans that far on are not cached.
        std::size_t known = 0;       // a line before the hits to come, counted from the block's first
        std::size_t knownOffset = 0; // where it begins
        const auto lineOf = [&](std::size_t offset) {
            std::size_t i = known;
            if (offset - knownOffset <= kNearHit) {
                const std::size_t near = std::min(known + kNearLines, block.spans.size() - 1);
                while (i < near && block.spans[i].offset + block.spans[i].length <= offset) {
                    ++i;
                }
                knownOffset = block.spans[i].offset;
            }
            if (knownOffset != offset) {
                i += CountLineEnds(block.text.data() + knownOffset, offset - knownOffset);
            }
            known = i;
            knownOffset = offset;
            return i;
        };
        SearchLineStarts(block.text, needle, lineOf, [&](std::size_t i, std::size_t, std::size_t) {
            found.push_back(block.firstLine + i);
            next = i + 1;
            stopped = ++count == dense;
            return !stopped;
        });
        if (!stopped) {
            return;
        }
        // The first byte alone turns most lines away; it is tested in place before the call.
        const auto first = static_cast<unsigned char>(upper.front());
        const unsigned char firstMask = first >= 'A' && first <= 'Z' ? 0x20 : 0;
        const auto firstValue = static_cast<unsigned char>(first | firstMask);
        const std::size_t size = upper.size();
        const char* text = block.text.data();
        for (std::size_t i = next; i < block.spans.size(); ++i) {
            const Dictionary::Span span = block.spans[i];
            const char* start = text + span.offset;
            if (span.length >= size && (static_cast<unsigned char>(*start) | firstMask) == firstValue &&
                (size == 1 || needle.MatchesAt(start)) && SeparatorIn(start + size, start + span.length) != nullptr) {
                found.push_back(block.firstLine + i);
            }
        }
        return;
    }
    Search(block.text, block.firstLine, query,
           [&](std::size_t line, std::size_t, std::size_t) { found.push_back(line); });
}

void SearchText(std::string_view text, std::size_t firstLine, std::string_view query, SearchMode mode,
                std::vector<TextMatch>& matches) {
    SearchText(text, firstLine, Query(query, mode), matches);
}

void SearchText(std::string_view text, std::size_t firstLine, const Query& query, std::vector<TextMatch>& matches) {
    Search(text, firstLine, query, [&](std::size_t line, std::size_t offset, std::size_t length) {
        matches.push_back({line, offset, length});
    });
}

void SearchTextToNul(std::string_view text, std::size_t firstLine, std::string_view query, SearchMode mode,
                     std::vector<TextMatch>& matches, std::size_t& lineEnds, std::size_t& nul) {
    SearchTextToNul(text, firstLine, Query(query, mode), matches, lineEnds, nul);
}

void SearchTextToNul(std::string_view text, std::size_t firstLine, const Query& query, std::vector<TextMatch>& matches,
                     std::size_t& lineEnds, std::size_t& nul) {
    const std::string& upper = query.Upper();
    const SearchMode mode = query.Mode();
    if (mode == smInitialLetter && upper.size() == 1) {
        // The letter walk looks at every byte anyway: it counts the lines and stops at the NUL on the way.
        lineEnds = SearchInitialLetter(
            text, firstLine, upper,
            [&](std::size_t line, std::size_t offset, std::size_t length) {
                matches.push_back({line, offset, length});
            },
            &nul);
        return;
    }
    // The modes that scan for the query anywhere count the lines and look for the NUL in their own pass too.
    if ((mode == smWordContains || mode == smMeaningContains) && query.Needle() != nullptr &&
        SearchForQueryCounting(text, firstLine, upper, *query.Needle(), mode, matches, lineEnds)) {
        nul = text.size();
        return;
    }
    lineEnds = CountLineEnds(text.data(), text.size(), &nul);
    SearchText(text.substr(0, nul), firstLine, query, matches);
}

} // namespace lexidor
