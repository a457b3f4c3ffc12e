// Input: byte 0 is the query length n (taken modulo 32), the next n bytes are the query, the rest is the
// dictionary file; bit 7 of byte 0 makes the query long (see below). Every mode, and two outside 0..3, must give what
// the naive search gives on every scan path the processor has (scalar, SSE2, AVX2); the line cutting, entry parts and
// base letters are checked against plain re-statements as well, and the search of the file read piece by piece (cut
// into lines, or in stretches of uncut text, or by the Searcher with and without the near words) against the
// resident one; the near words gathered from uncut text against those of every line; the forgiving search of the
// text as written against the naive search of its folded copy, and the count of line ends and the line primitives
// (the cut, the next separator, undefined byte and break, a line's start, the fold) against a walk through the
// bytes, on every path too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "found.h"
#include "lexidor/cp1250.h"
#include "lexidor/dictionary.h"
#include "lexidor/fold.h"
#include "lexidor/line_stream.h"
#include "lexidor/lines.h"
#include "lexidor/search.h"
#include "lexidor/searcher.h"
#include "lexidor/suggest.h"
#include "naive_search.h"
#include "needle.h"
#include "search_parts.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "search_fuzzer: %s\n", what);
        std::abort();
    }
}

// CR LF, lone CR, lone LF each end a line; NUL ends the text; trailing empty lines go.
std::vector<std::string> NaiveLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false; // a line has begun since the last break
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
        } else {
            line += c;
            open = true;
        }
    }
    if (open) {
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

// The lines a Searcher finds, each checked to be the line of its number.
class Matches : public lexidor::SearchSink {
public:
    explicit Matches(const lexidor::Dictionary& dictionary) : dictionary_(dictionary) {}
    void Match(std::size_t line, std::string_view text) override {
        Check(line < dictionary_.Count() && text == dictionary_[line], "a line the Searcher found is not its line");
        lines.push_back(line);
    }
    lexidor::FoundList lines;

private:
    const lexidor::Dictionary& dictionary_;
};

// The same file read piece by piece through a small buffer (its size taken from the input) must give the
// resident search's results in every mode. The bytes go to an in-memory file, which is a regular file.
void CheckStreamedSearch(std::string_view bytes, const lexidor::Dictionary& dictionary,
                         const std::string_view (&queries)[2]) {
    const int fd = ::memfd_create("lexidor-fuzz", 0);
    Check(fd >= 0, "memfd_create failed");
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t got = ::write(fd, bytes.data() + written, bytes.size() - written);
        Check(got > 0, "writing the in-memory file failed");
        written += static_cast<std::size_t>(got);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const std::size_t bufferSize = 1 + bytes.size() % 61;
    const lexidor::Dictionary folded = lexidor::Dictionary::FromBytes(lexidor::FoldText(bytes));
    for (const std::string_view q : queries) {
        for (const lexidor::SearchMode mode : lexidor::naive::Modes(0, 3)) {
            lexidor::LineStream stream(path, bufferSize);
            lexidor::FoundList streamed;
            lexidor::LineBlock block;
            while (stream.Next(block)) {
                lexidor::SearchLines(block, q, mode, streamed);
            }
            Check(streamed == lexidor::test::Found(dictionary, q, mode), "the streamed search differs");

            // The same over stretches of uncut text, which together are the text up to its NUL.
            lexidor::LineStream texts(path, bufferSize);
            std::vector<lexidor::TextMatch> matches;
            std::string_view text;
            std::size_t firstLine = 0;
            std::string joined;
            lexidor::FoundList found;
            while (texts.NextText(text, firstLine)) {
                matches.clear();
                lexidor::SearchText(text, firstLine, q, mode, matches);
                for (const lexidor::TextMatch& match : matches) {
                    Check(match.line < dictionary.Count() &&
                              text.substr(match.offset, match.length) == dictionary[match.line],
                          "a line found in a stretch is not the line of its number");
                    found.push_back(match.line);
                }
                joined += text;
            }
            Check(found == streamed, "the search over stretches differs");
            Check(joined == dictionary.Text(), "the stretches are not the text");

            // And over unchecked stretches, the search counting their lines and finding the NUL itself.
            lexidor::LineStream unchecked(path, bufferSize);
            lexidor::FoundList counted;
            while (lexidor::detail::UncheckedStretches::Next(unchecked, text, firstLine)) {
                matches.clear();
                std::size_t lineEnds = 0;
                std::size_t nul = 0;
                lexidor::SearchTextToNul(text, firstLine, q, mode, matches, lineEnds, nul);
                lexidor::detail::UncheckedStretches::Account(unchecked, lineEnds, nul);
                for (const lexidor::TextMatch& match : matches) {
                    Check(match.line < dictionary.Count() && match.offset + match.length <= nul &&
                              text.substr(match.offset, match.length) == dictionary[match.line],
                          "a line found in an unchecked stretch is not the line of its number");
                    counted.push_back(match.line);
                }
            }
            Check(counted == streamed, "the search over unchecked stretches differs");
        }
        // And through the Searcher, which reads the stream itself, in every mode, exact and forgiving, with the near
        // words gathered on the way and without: the forgiving modes find what the naive search finds in the folded
        // text, the word mode what the index of the dictionary in memory finds.
        for (const lexidor::SearchMode mode : lexidor::naive::Modes(0, 4)) {
            for (const bool forgiving : {false, true}) {
                lexidor::FoundList expected;
                if (mode == lexidor::smWordVariant) {
                    lexidor::Searcher(lexidor::Query(q, mode, forgiving))
                        .Search(lexidor::ResidentDictionary(dictionary, mode, forgiving), expected);
                } else if (forgiving && mode != lexidor::smInitialLetter) {
                    expected = lexidor::naive::SearchWords(folded, lexidor::FoldText(q), mode);
                } else {
                    expected = lexidor::naive::SearchWords(dictionary, q, mode);
                }
                for (const bool gather : {false, true}) {
                    lexidor::Searcher searcher(lexidor::Query(q, mode, forgiving));
                    lexidor::LineStream stream(path, bufferSize);
                    Matches sink(dictionary);
                    lexidor::NearWords near;
                    searcher.Search(stream, sink, gather ? &near : nullptr);
                    Check(sink.lines == expected, "the Searcher's search of the stream differs");
                }
            }
        }
    }
    ::close(fd);
}

// Near words gathered from uncut text in two stretches (only the lines whose word holds a piece of the query are
// looked at, while the pieces are rare) are those of every line offered in turn.
void CheckNearWords(const lexidor::Dictionary& dictionary, std::string_view query, std::size_t cut) {
    lexidor::NearWordSearch everyLine(query);
    for (std::size_t i = 0; i < dictionary.Count(); ++i) {
        everyLine.Offer(i, lexidor::EntryWord(dictionary[i]));
    }
    const std::string_view text = dictionary.Text();
    const char* first = text.data();
    const auto split = static_cast<std::size_t>(
        lexidor::WholeLinesEnd(first, first + cut % (text.size() + 1), first + text.size()) - first);
    lexidor::NearWordSearch fromText(query);
    // A stretch said to hold no word with the query has no hit of the starts and contains modes, folded or not.
    const auto offer = [&](std::string_view part, std::size_t firstLine) {
        if (fromText.OfferText(part, firstLine) || query.empty()) {
            return;
        }
        for (const lexidor::SearchMode mode : {lexidor::smWordStarts, lexidor::smWordContains}) {
            std::vector<lexidor::TextMatch> matches;
            lexidor::SearchText(part, firstLine, query, mode, matches);
            lexidor::FoldedSearch(query, mode).SearchText(part, firstLine, matches);
            Check(matches.empty(), "the near-word pass says a stretch with a hit holds no word with the query");
        }
    };
    offer(text.substr(0, split), 0);
    offer(text.substr(split), lexidor::CountLineEnds(first, split));
    Check(fromText.Best().size() == everyLine.Best().size(), "the near words from the text differ in number");
    for (std::size_t i = 0; i < fromText.Best().size(); ++i) {
        const lexidor::Suggestion& a = fromText.Best()[i];
        const lexidor::Suggestion& b = everyLine.Best()[i];
        Check(a.word == b.word && a.line == b.line && a.distance == b.distance, "the near words from the text differ");
    }
}

// The forgiving search of the text as written finds what the naive search finds in its folded copy.
void CheckFoldedSearch(const lexidor::Dictionary& dictionary, std::string_view query, lexidor::SearchMode mode) {
    const std::string_view text = dictionary.Text();
    const lexidor::Dictionary folded = lexidor::Dictionary::FromBytes(lexidor::FoldText(text));
    lexidor::FoldedSearch search(query, mode);
    std::vector<lexidor::TextMatch> matches;
    search.SearchText(text, 0, matches);
    lexidor::FoundList found;
    for (const lexidor::TextMatch& match : matches) {
        Check(match.line < dictionary.Count() && text.substr(match.offset, match.length) == dictionary[match.line],
              "a line of the forgiving search is not the line of its number");
        found.push_back(match.line);
    }
    Check(found == lexidor::naive::SearchWords(folded, lexidor::FoldText(query), mode),
          "the forgiving search differs from the naive search of the folded text");
}

// The search of text not yet looked through, which counts its lines and finds its NUL on the way, plain and
// forgiving, gives what the count and the search of the text cut at the NUL give.
void CheckSearchToNul(std::string_view text, std::string_view query, lexidor::SearchMode mode) {
    std::size_t expectedNul = 0;
    const std::size_t expectedEnds = lexidor::CountLineEnds(text.data(), text.size(), &expectedNul);
    const std::string_view cut = text.substr(0, expectedNul);
    lexidor::FoldedSearch folded(query, mode);
    for (const bool fold : {false, true}) {
        std::vector<lexidor::TextMatch> expected;
        std::vector<lexidor::TextMatch> matches;
        fold ? folded.SearchText(cut, 3, expected) : lexidor::SearchText(cut, 3, query, mode, expected);
        std::size_t lineEnds = 0;
        std::size_t nul = 0;
        if (fold) {
            folded.SearchTextToNul(text, 3, matches, lineEnds, nul);
        } else {
            lexidor::SearchTextToNul(text, 3, query, mode, matches, lineEnds, nul);
        }
        Check(nul == expectedNul && lineEnds == expectedEnds, "the search to the NUL counts otherwise");
        Check(matches.size() == expected.size(), "the search to the NUL finds another number of lines");
        for (std::size_t i = 0; i < matches.size(); ++i) {
            Check(matches[i].line == expected[i].line && matches[i].offset == expected[i].offset &&
                      matches[i].length == expected[i].length,
                  "the search to the NUL finds other lines");
        }
    }
}

// The near-word pass over text not yet looked through, which counts its lines on the way, offers what the pass over
// the checked text offers, or leaves that to it with nothing offered.
void CheckNearWordsUnchecked(std::string_view text, std::string_view query) {
    lexidor::NearWordSearch near(query);
    std::size_t lineEnds = 0;
    const std::optional<bool> mayHold = near.OfferUncheckedText(text, 5, lineEnds);
    if (!mayHold) {
        Check(near.Best().empty() && near.Spellings().empty(), "the unchecked near-word pass offered and gave up");
        return;
    }
    std::size_t nul = 0;
    Check(lineEnds == lexidor::CountLineEnds(text.data(), text.size(), &nul) && nul == text.size(),
          "the unchecked near-word pass counts otherwise");
    lexidor::NearWordSearch expected(query);
    Check(*mayHold == expected.OfferText(text, 5), "the unchecked near-word pass tells otherwise of the query");
    Check(near.Best().size() == expected.Best().size(), "the unchecked near-word pass offers another number");
    for (std::size_t i = 0; i < near.Best().size(); ++i) {
        Check(near.Best()[i].word == expected.Best()[i].word && near.Best()[i].line == expected.Best()[i].line,
              "the unchecked near-word pass offers other words");
    }
}

// The line ends of the text beginning at each of a few line starts, as a walk through the bytes counts them.
void CheckCountLineEnds(std::string_view text) {
    for (std::size_t from = 0; from < text.size(); from += 1 + text.size() / 7) {
        if (from != 0 && text[from - 1] == '\r' && text[from] == '\n') {
            continue; // not a line's start
        }
        std::size_t expected = 0;
        for (std::size_t i = from; i < text.size(); ++i) {
            expected += text[i] == '\r' || (text[i] == '\n' && (i == from || text[i - 1] != '\r'));
        }
        Check(lexidor::CountLineEnds(text.data() + from, text.size() - from) == expected, "CountLineEnds differs");
    }
}

// The line primitives on the path in force, as a walk through the bytes finds them: the cut lines, and at a few
// places the first separator and undefined Windows-1250 byte after it, the next break (or NUL), its line's start
// and the marks of the 64 bytes there; and the fold of every byte.
void CheckLinePrimitives(std::string_view text) {
    const std::vector<std::pair<std::size_t, std::size_t>> walked = lexidor::naive::WalkedLines(text);
    std::vector<std::pair<std::size_t, std::size_t>> cut;
    lexidor::CutLines(text.data(), text.size(), false,
                      [&](std::size_t at, std::size_t length) { cut.emplace_back(at, length); });
    Check(cut == walked, "CutLines differs from a walk");
    const std::string folded = lexidor::FoldText(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        Check(static_cast<unsigned char>(folded[i]) == lexidor::FoldByte(static_cast<unsigned char>(text[i])),
              "FoldText differs from the fold of each byte");
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto offset = [&](const char* at) {
        return at == nullptr ? std::string_view::npos : static_cast<std::size_t>(at - begin);
    };
    for (std::size_t at = 0; at <= text.size(); at += 1 + text.size() / 13) {
        Check(offset(lexidor::SeparatorIn(begin + at, end)) == text.find(lexidor::kSeparator, at),
              "SeparatorIn differs from find");
        Check(lexidor::NextUndefinedCp1250Byte(text, at) == text.find_first_of("\x81\x83\x88\x90\x98", at),
              "NextUndefinedCp1250Byte differs from find_first_of");
        Check(offset(lexidor::NextLineBreak(begin + at, end)) == std::min(text.find_first_of("\r\n", at), text.size()),
              "NextLineBreak differs from find_first_of");
        Check(offset(lexidor::NextLineBreakOrNul(begin + at, end)) ==
                  std::min(text.find_first_of(std::string_view("\r\n\0", 3), at), text.size()),
              "NextLineBreakOrNul differs from find_first_of");
        const std::size_t last = at == 0 ? std::string_view::npos : text.find_last_of("\r\n", at - 1);
        Check(offset(lexidor::LineStartBefore(begin, begin + at)) == (last == std::string_view::npos ? 0 : last + 1),
              "LineStartBefore differs from find_last_of");
        if (at + 64 <= text.size()) {
            const lexidor::LineMarks marks = lexidor::LineMarks64(begin + at);
            for (unsigned i = 0; i < 64; ++i) {
                const char c = text[at + i];
                Check((marks.breaks >> i & 1) == (c == '\r' || c == '\n') &&
                          (marks.separators >> i & 1) == (c == lexidor::kSeparator),
                      "LineMarks64 differs from the bytes");
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t queryLength = std::min<std::size_t>(data[0] % 32, size - 1);
    std::string_view query(reinterpret_cast<const char*>(data + 1), queryLength);
    std::string_view bytes(reinterpret_cast<const char*>(data + 1 + queryLength), size - 1 - queryLength);
    // With bit 7 of byte 0, a long query (a pasted paragraph): the query's bytes repeated to a few thousand,
    // which also begin the dictionary, so that the long query is found too. Preparing a query costs its length,
    // and it is prepared for every piece of the file: one whose cost grew with its square would time out here.
    std::string longQuery;
    std::string longBytes;
    if ((data[0] & 0x80) != 0 && !query.empty()) {
        while (longQuery.size() < 3000) {
            longQuery += query;
        }
        longBytes = longQuery + std::string(bytes);
        query = longQuery;
        bytes = longBytes;
    }

    const lexidor::Dictionary dictionary = lexidor::Dictionary::FromBytes(bytes);
    const std::vector<std::string> lines = NaiveLines(bytes);
    Check(dictionary.Count() == lines.size(), "line count differs from the naive cut");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = dictionary.Line(i);
        Check(line == lines[i], "line differs from the naive cut");
        Check(lexidor::EntryWord(line) == lexidor::naive::WordOf(line), "EntryWord differs");
        Check(lexidor::EntryMeaning(line) == lexidor::naive::MeaningOf(line), "EntryMeaning differs");
        if (!line.empty()) {
            Check(std::string(1, lexidor::BaseLetter(line)) == lexidor::naive::BaseLetterText(line),
                  "BaseLetter differs");
        }
    }
    bool outOfRange = false;
    try {
        (void)dictionary.Line(lines.size());
    } catch (const std::out_of_range&) {
        outOfRange = true;
    }
    Check(outOfRange, "Line past the end does not throw std::out_of_range");

    // The one-byte query gives the initial-letter mode a fair chance of matches.
    const std::string_view queries[] = {query, query.substr(0, 1)};
    // The search reads a hit's line off the 64 bytes on either side of it when the text has them: the input is
    // mostly shorter, so it is searched once more with a longer first and last line.
    const std::string pad(70, 'y');
    const lexidor::Dictionary padded = lexidor::Dictionary::FromBytes(pad + std::string(bytes) + pad);
    lexidor::FoundList reused = {42, 7};
    using lexidor::detail::ScanPath;
    for (const std::string_view q : queries) {
        for (const lexidor::SearchMode mode : lexidor::naive::Modes(-1, 4)) {
            const lexidor::FoundList expected = lexidor::naive::SearchWords(dictionary, q, mode);
            // Every scan path the processor has, the widest last so that it stays in force afterwards.
            for (const ScanPath path : {ScanPath::kScalar, ScanPath::kSse2, ScanPath::kAvx2}) {
                if (!lexidor::detail::UseScanPath(path)) {
                    continue;
                }
                if (mode == lexidor::smWordStarts && q.data() == query.data()) {
                    CheckCountLineEnds(bytes);
                    CheckLinePrimitives(bytes);
                    CheckLinePrimitives(pad + std::string(bytes) + pad);
                }
                Check(lexidor::test::Found(dictionary, q, mode) == expected,
                      "SearchWords differs from the naive search");
                lexidor::SearchWords(dictionary, q, mode, reused);
                Check(reused == expected, "SearchWords into a used list differs from the naive search");
                if (mode == lexidor::smWordStarts) {
                    CheckNearWords(dictionary, q, size);
                    CheckNearWordsUnchecked(bytes, q);
                    CheckNearWordsUnchecked(pad + std::string(bytes) + pad, q);
                }
                if (mode == lexidor::smWordStarts || mode == lexidor::smWordContains ||
                    mode == lexidor::smMeaningContains) {
                    CheckSearchToNul(bytes, q, mode);
                    CheckSearchToNul(pad + std::string(bytes) + pad, q, mode);
                    CheckFoldedSearch(dictionary, q, mode);
                    Check(lexidor::test::Found(padded, q, mode) == lexidor::naive::SearchWords(padded, q, mode),
                          "SearchWords with long first and last lines differs from the naive search");
                    CheckFoldedSearch(padded, q, mode);
                }
            }
            lexidor::detail::UseBestScanPath();
        }
    }
    CheckStreamedSearch(bytes, dictionary, queries);
    return 0;
}
