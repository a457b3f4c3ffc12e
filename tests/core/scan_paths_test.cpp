// Every instruction-set path of the query scan against the naive search: on this machine the widest path would
// otherwise hide the narrower ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "found.h"
#include "lexidor/cp1250.h"
#include "lexidor/fold.h"
#include "lexidor/lines.h"
#include "lexidor/search.h"
#include "lexidor/suggest.h"
#include "lexidor/text.h"
#include "naive_search.h"
#include "needle.h"
#include "random_text.h"
#include "search_parts.h"

namespace lexidor::detail {
namespace {

class ScanPaths : public testing::TestWithParam<ScanPath> {
protected:
    void SetUp() override {
        if (!UseScanPath(GetParam())) {
            GTEST_SKIP() << "this processor or build has no such path";
        }
    }
    void TearDown() override { UseBestScanPath(); }
};

// Random dictionaries rich in the bytes that matter (separators, breaks, both cases, Czech letters), with lines
// long enough to fill many 16- and 32-byte blocks.
TEST_P(ScanPaths, AgreeWithTheNaiveSearch) {
    const std::string alphabet = "aAbBcC \xA4\r\n;\xE8\xC8\xE4\xE1"
                                 "aaaaabbbbbcccccAAAAA";
    std::mt19937 random(20261214 + static_cast<unsigned>(GetParam()));
    auto text = [&](std::size_t maxLength) { return test::RandomText(random, alphabet, maxLength); };
    for (int round = 0; round < 300; ++round) {
        const Dictionary dictionary = Dictionary::FromBytes(text(600));
        for (int q = 0; q < 8; ++q) {
            const std::string query = text(q < 4 ? 2 : 6);
            for (const SearchMode mode : naive::Modes(0, 2)) {
                const FoundList expected = naive::SearchWords(dictionary, query, mode);
                ASSERT_EQ(test::Found(dictionary, query, mode), expected)
                    << "mode " << mode << " query \"" << query << "\" round " << round;
                std::vector<TextMatch> matches;
                SearchText(dictionary.Text(), 0, query, mode, matches);
                FoundList found;
                for (const TextMatch& match : matches) {
                    found.push_back(match.line);
                }
                ASSERT_EQ(found, expected) << "uncut, mode " << mode << " query \"" << query << "\" round " << round;
            }
        }
        // The letter mode: a..z and A..Z alike, č and Č under C, ä under itself, and bytes no line begins with.
        for (const char* letter : {"a", "C", "c", "\xE8", "\xE4", " ", "\xA4", "\r"}) {
            ASSERT_EQ(test::Found(dictionary, letter, smInitialLetter),
                      naive::SearchWords(dictionary, letter, smInitialLetter))
                << "letter \"" << letter << "\" round " << round;
        }
    }
}

TEST_P(ScanPaths, FindHitsAtEveryPlaceOfABlock) {
    // One hit per line, moved one byte further each line, across two 32-byte blocks and up to the text's end.
    std::string bytes;
    for (std::size_t at = 0; at < 70; ++at) {
        bytes += "w\xA4" + std::string(at, 'y') + "Qz" + std::string(70 - at, 'y') + "\n";
    }
    const Dictionary dictionary = Dictionary::FromBytes(bytes + "w\xA4qZ");
    const FoundList found = test::Found(dictionary, "qz", smMeaningContains);
    EXPECT_EQ(found.size(), 71u);
    EXPECT_EQ(found, naive::SearchWords(dictionary, "qz", smMeaningContains));
    EXPECT_EQ(test::Found(dictionary, "yq", smWordContains), FoundList{});
}

// The search over uncut text, in every mode, on the line-rule fixtures: the lines it finds, their numbers and
// their places are the naive search's, also when the text is split at any byte into two stretches of whole lines
// (as a mapped file is searched piece by piece, the second numbered on by the lines of the first).
TEST_P(ScanPaths, SearchTextFindsTheNaiveLinesOnEveryFixture) {
    const struct {
        const char* name;
        std::string bytes;
    } fixtures[] = {
        {"CR only", "ab\xA4xab\rb\xA4"
                    "ab\rab\r\rzab\xA4q\r"},
        {"LF CR", "ab\xA4x\n\rabc\xA4"
                  "ab\n\rq\xA4"
                  "ab\n\r"},
        {"CR LF", "ab\xA4x\r\n\r\nqab\xA4q ab\r\nab"},
        {"NUL inside", std::string("ab\xA4x\r\nab\xA4\0ab\r\nab\xA4y\r\n", 20)},
        {"trailing empty lines", "xab\xA4"
                                 "ab\r\nab\xA4\r\n\r\n\n\r"},
        {"no final break, hit at the very end", "q\xA4q\r\nq\xA4qqab"},
        {"hit at the very start, no separator", "abab\r\nnothing\r\nab"},
        {"hits across 16 and 32 byte blocks", std::string(13, 'y') + "ab\xA4" + std::string(29, 'z') + "ab\n" +
                                                  std::string(31, 'a') +
                                                  "b\xA4"
                                                  "AB\r\n" +
                                                  std::string(15, 'B') + "ab"},
    };
    for (const auto& f : fixtures) {
        const Dictionary dictionary = Dictionary::FromBytes(f.bytes);
        const std::string_view text = dictionary.Text();
        for (const char* query : {"ab", "AB", "b", "a", "q", "\xA4"}) {
            for (const SearchMode mode : naive::Modes(0, 3)) {
                SCOPED_TRACE(std::string(f.name) + ", \"" + query + "\", mode " +
                             std::to_string(static_cast<int>(mode)));
                const FoundList expected = naive::SearchWords(dictionary, query, mode);
                for (std::size_t limit = 0; limit <= text.size(); ++limit) {
                    const std::size_t split = static_cast<std::size_t>(
                        WholeLinesEnd(text.data(), text.data() + limit, text.data() + text.size()) - text.data());
                    std::vector<TextMatch> matches;
                    SearchText(text.substr(0, split), 0, query, mode, matches);
                    const std::size_t before = matches.size();
                    SearchText(text.substr(split), CountLineEnds(text.data(), split), query, mode, matches);
                    FoundList found;
                    for (std::size_t i = 0; i < matches.size(); ++i) {
                        found.push_back(matches[i].line);
                        const std::size_t offset = matches[i].offset + (i < before ? 0 : split);
                        ASSERT_LT(matches[i].line, dictionary.Count());
                        EXPECT_EQ(text.substr(offset, matches[i].length), dictionary[matches[i].line]);
                    }
                    ASSERT_EQ(found, expected) << "split at " << split;
                }
            }
        }
    }
}

// The starts mode over cut lines scans while the lines it finds are rare and compares every line's start once they
// come thick: the lines found are the same either way, also where the switch falls among odd line breaks. The
// rare lines lie a few lines apart, or hundreds of short lines, or many kilobytes (the hits are numbered from the
// spans while they are near and by counting the bytes between when they are far).
TEST_P(ScanPaths, StartsModeFindsRareAndDenseLinesAlike) {
    const char* const breaks[] = {"\n", "\r\n", "\r", "\n\r"};
    std::mt19937 random(3 + static_cast<unsigned>(GetParam()));
    for (int round = 0; round < 30; ++round) {
        const unsigned rarity = round % 3 == 0 ? 10 : 300;
        const std::string meaning = round % 3 == 2 ? std::string(40, 'm') : "ab";
        std::string bytes;
        for (int i = 0; i < 3000; ++i) {
            // Rare at first, then in most lines; words that only hold the query, and lines without a separator.
            const bool dense = i > 1000 + round * 50;
            const auto pick = static_cast<unsigned>(random() % (dense ? 10 : rarity));
            std::string word = (dense ? pick < 7 : pick == 0) ? (pick % 2 == 0 ? "Abc" : "abx") : "xab";
            bytes += word + (pick == 3 ? "" : "\xA4" + meaning) + breaks[random() % 4];
        }
        const Dictionary dictionary = Dictionary::FromBytes(bytes);
        for (const char* query : {"ab", "a", "abc"}) {
            ASSERT_EQ(test::Found(dictionary, query, smWordStarts), naive::SearchWords(dictionary, query, smWordStarts))
                << "query " << query << " round " << round;
        }
    }
}

// A folded query looked for in text as written: what a search of the folded copy finds, with accented letters at
// the query's ends and inside it, both cases, at every place of a block.
TEST_P(ScanPaths, FoldedTextNeedleFindsWhatTheFoldedCopyHolds) {
    // a, A, e, E, z, Z, y, Y, r, R and á Á é ě Ě ž Ž č ý ř Ř ŕ ß (folded to itself) and ů (whose byte is ř's
    // but one) among blanks, separators and breaks: their accented forms make the ends of a needle tested by the
    // set of their bytes.
    const std::string alphabet = "aAeEzZyYrR \xA4\r\n\xE1\xC1\xE9\xEC\xCC\x9E\x8E\xE8\xFD\xF8\xD8\xE0\xDF\xF9";
    std::mt19937 random(7 + static_cast<unsigned>(GetParam()));
    for (int round = 0; round < 3000; ++round) {
        const std::string text = test::RandomText(random, alphabet, 120);
        const std::string query = FoldText(test::RandomText(random, alphabet, 4));
        if (query.empty()) {
            continue;
        }
        const FoldedTextNeedle needle(query);
        ASSERT_TRUE(needle.Usable()) << query;
        const std::string folded = FoldText(text);
        for (std::size_t from = 0; from <= text.size(); from += 5) {
            const char* hit = needle.Find(text.data() + from, text.data() + text.size());
            const std::size_t at = hit == nullptr ? std::string::npos : static_cast<std::size_t>(hit - text.data());
            ASSERT_EQ(at, folded.find(query, from)) << "query \"" << query << "\" from " << from << " round " << round;
        }
    }
}

// A few folded needles looked for in one pass: the first place where any of them lies in the folded copy, with
// letters whose bytes the scan tells apart by their nibbles alone (x, q) and letters whose accented forms share
// nibbles with other bytes (a, e, y, z), among such other bytes ("i", "]", "^", "š"), at every place of a block.
TEST_P(ScanPaths, FoldedTextNeedlesFindTheFirstPlaceOfAny) {
    const std::string alphabet = "aAeEzZyYxXqQi]^ \xA4\r\n\xE1\xC1\xE9\xEC\x9E\x8E\x9A\xFD\xDD";
    std::mt19937 random(19 + static_cast<unsigned>(GetParam()));
    for (int round = 0; round < 3000; ++round) {
        const std::string text = test::RandomText(random, alphabet, 200);
        const std::string folded = FoldText(text);
        std::vector<std::string> queries;
        std::vector<FoldedTextNeedle> needles;
        for (std::size_t n = 2 + random() % 2; queries.size() < n;) {
            const std::string query = FoldText(test::RandomText(random, alphabet, 3));
            if (!query.empty()) {
                queries.push_back(query);
                needles.emplace_back(query);
                ASSERT_TRUE(needles.back().Usable()) << query;
            }
        }
        const FoldedTextNeedles any(std::move(needles));
        for (std::size_t from = 0; from <= text.size(); from += 1 + random() % 7) {
            std::size_t expected = std::string::npos;
            for (const std::string& query : queries) {
                expected = std::min(expected, folded.find(query, from));
            }
            const char* hit = any.Find(text.data() + from, text.data() + text.size());
            const std::size_t at = hit == nullptr ? std::string::npos : static_cast<std::size_t>(hit - text.data());
            ASSERT_EQ(at, expected) << "queries \"" << queries[0] << "\", \"" << queries[1] << "\""
                                    << " from " << from << " round " << round;
        }
    }
}

// Near words gathered from uncut text, where only the lines whose word holds a piece of the query are looked at
// (or every line, when the pieces are common), are those of every line offered in turn, whatever the stretches.
TEST_P(ScanPaths, NearWordsFromTextAreThoseOfEveryLineOffered) {
    std::size_t screened = 0; // parts the near-word pass found no hit in
    // Rare letters, so that pieces are rare in long texts, and a narrow alphabet, so that they are common.
    const std::string wide = "abcdefghijklmnopABCDEF \xE1\xE8\xC8\xEC\x9E";
    const std::string narrow = "abAB\xE1\xC1";
    std::mt19937 random(11 + static_cast<unsigned>(GetParam()));
    auto line = [&](const std::string& letters) {
        std::string out = test::RandomText(random, letters, 9);
        if (random() % 4 == 0) {
            out += ", " + test::RandomText(random, letters, 9);
        }
        return out + (random() % 8 == 0 ? "" : "\xA4x") + (random() % 3 == 0 ? "\r\n" : "\n");
    };
    for (int round = 0; round < 400; ++round) {
        const std::string& letters = round % 2 == 0 ? wide : narrow;
        std::string bytes;
        const int lines = round % 3 == 0 ? 2000 : 40;
        for (int i = 0; i < lines; ++i) {
            bytes += line(letters);
        }
        const Dictionary dictionary = Dictionary::FromBytes(bytes);
        std::string query = test::RandomText(random, letters, 10);
        if (round % 4 == 1 && dictionary.Count() > 0) {
            // A piece of a word of the text, in another case: the starts and contains modes may find it.
            const std::string_view word = EntryWord(dictionary[random() % dictionary.Count()]);
            const std::size_t from = random() % (word.size() + 1);
            query = UpperAscii(word.substr(from, random() % (word.size() - from + 1)));
        }
        NearWordSearch expected(query);
        for (std::size_t i = 0; i < dictionary.Count(); ++i) {
            expected.Offer(i, EntryWord(dictionary[i]));
        }
        const std::string_view text = dictionary.Text();
        const char* limit = text.data() + random() % (text.size() + 1);
        const auto split =
            static_cast<std::size_t>(WholeLinesEnd(text.data(), limit, text.data() + text.size()) - text.data());
        NearWordSearch near(query);
        // A part that offers no word holding the query has no hit in those modes, folded or not.
        const auto offer = [&](std::string_view part, std::size_t firstLine) {
            if (near.OfferText(part, firstLine) || query.empty()) {
                return;
            }
            ++screened;
            for (const SearchMode mode : {smWordStarts, smWordContains}) {
                std::vector<TextMatch> matches;
                SearchText(part, firstLine, query, mode, matches);
                FoldedSearch(query, mode).SearchText(part, firstLine, matches);
                ASSERT_TRUE(matches.empty()) << "query \"" << query << "\" mode " << mode << " round " << round;
            }
        };
        offer(text.substr(0, split), 0);
        offer(text.substr(split), CountLineEnds(text.data(), split));
        ASSERT_EQ(near.Best().size(), expected.Best().size()) << "query \"" << query << "\" round " << round;
        for (std::size_t i = 0; i < near.Best().size(); ++i) {
            EXPECT_EQ(near.Best()[i].word, expected.Best()[i].word) << "query \"" << query << "\" round " << round;
            EXPECT_EQ(near.Best()[i].line, expected.Best()[i].line);
            EXPECT_EQ(near.Best()[i].distance, expected.Best()[i].distance);
        }
    }
    EXPECT_GT(screened, 100u); // the pass does tell, of rare pieces
}

// The near-word pass over text not yet looked through counts its lines on the way: when it can, it offers what
// the pass over the checked text offers, says the same of the query and counts the lines that CountLineEnds
// counts; a text with a NUL, or pieces too common to look for, leave it to that pass, with nothing offered.
TEST_P(ScanPaths, NearWordsFromUncheckedTextCountItsLines) {
    const std::string alphabet = "abcdefghijklmnopABCDEF \xE1\xE8\xC8\xEC\x9E\xA4\r\n\n";
    std::mt19937 random(23 + static_cast<unsigned>(GetParam()));
    std::size_t counted = 0; // texts the pass counted itself
    for (int round = 0; round < 600; ++round) {
        std::string text = test::RandomText(random, alphabet, round % 4 == 0 ? 100 : 3000);
        if (round % 3 == 0 && !text.empty()) {
            text[random() % text.size()] = '\0';
        }
        std::string query = test::RandomText(random, "abcdefgh\xE1\xE8", 7);
        if (round % 2 == 1 && text.size() > 10) {
            query = text.substr(random() % (text.size() - 8), 4 + random() % 4); // a near word, or the word itself
        }
        const std::size_t firstLine = random() % 100;
        NearWordSearch near(query);
        std::size_t lineEnds = 0;
        const std::optional<bool> mayHold = near.OfferUncheckedText(text, firstLine, lineEnds);
        const std::string what = "query \"" + query + "\" round " + std::to_string(round);
        if (!mayHold) {
            ASSERT_TRUE(near.Best().empty() && near.Spellings().empty()) << what;
            continue;
        }
        ++counted;
        std::size_t nul = 0;
        ASSERT_EQ(lineEnds, CountLineEnds(text.data(), text.size(), &nul)) << what;
        ASSERT_EQ(nul, text.size()) << what;
        NearWordSearch expected(query);
        ASSERT_EQ(*mayHold, expected.OfferText(text, firstLine)) << what;
        ASSERT_EQ(near.Best().size(), expected.Best().size()) << what;
        for (std::size_t i = 0; i < near.Best().size(); ++i) {
            EXPECT_EQ(near.Best()[i].word, expected.Best()[i].word) << what;
            EXPECT_EQ(near.Best()[i].line, expected.Best()[i].line) << what;
        }
    }
    EXPECT_GT(counted, 100u);
}

// The fold of a text, 32 bytes at a time where the path has the lanes, gives every byte's own fold: texts of every
// byte, at every length around the blocks and from every offset.
TEST_P(ScanPaths, FoldTextFoldsEveryByteAsItsTableDoes) {
    std::string bytes(256 + 100, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 7) % 256);
    }
    for (std::size_t from = 0; from < 33; ++from) {
        for (const std::size_t length : {std::size_t{0}, std::size_t{31}, std::size_t{32}, std::size_t{33},
                                         std::size_t{64}, std::size_t{95}, std::size_t{256}}) {
            const std::string_view text = std::string_view(bytes).substr(from, length);
            std::string expected(text);
            for (char& c : expected) {
                c = static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
            }
            ASSERT_EQ(FoldText(text), expected) << "from " << from << ", " << length << " bytes";
        }
    }
}

// The line ends of a text beginning a line, counted in whole blocks and then byte by byte, wherever a CR LF falls
// against the blocks' edges: as a plain walk through the bytes counts them. Asked to stop at a NUL, the count
// finds the first one wherever it lies and counts the ends before it.
TEST_P(ScanPaths, CountLineEndsAgreesWithAWalkThroughTheBytes) {
    std::mt19937 random(13 + static_cast<unsigned>(GetParam()));
    const auto walk = [](const std::string& text, std::size_t size) {
        std::size_t ends = 0;
        for (std::size_t i = 0; i < size; ++i) {
            ends += text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'));
        }
        return ends;
    };
    for (int round = 0; round < 2000; ++round) {
        std::string text = test::RandomText(random, round % 2 == 0 ? "ab\r\n" : "abcdefgh\r\n\xA4", 700);
        ASSERT_EQ(CountLineEnds(text.data(), text.size()), walk(text, text.size())) << "round " << round;
        std::size_t nul = 0;
        ASSERT_EQ(CountLineEnds(text.data(), text.size(), &nul), walk(text, text.size())) << "round " << round;
        ASSERT_EQ(nul, text.size());
        if (!text.empty()) {
            const std::size_t at = random() % text.size();
            text[at] = '\0';
            if (round % 3 == 0 && at + 1 < text.size()) {
                text[at + 1 + random() % (text.size() - at - 1)] = '\0'; // only the first counts
            }
            ASSERT_EQ(CountLineEnds(text.data(), text.size(), &nul), walk(text, at)) << "round " << round;
            ASSERT_EQ(nul, at) << "round " << round;
        }
    }
}

// The cutter's lines, the first separator and the first byte Windows-1250 leaves undefined, as a walk through the
// bytes finds them, on texts long enough for many blocks and with their tails at every length.
TEST_P(ScanPaths, LineCutSeparatorAndUndefinedByteAgreeWithAWalk) {
    std::mt19937 random(29 + static_cast<unsigned>(GetParam()));
    for (int round = 0; round < 1500; ++round) {
        const std::string text = test::RandomText(random, round % 2 == 0 ? "ab\r\n" : "ab\r\n\xA4\x81\x98\x99", 1300);
        const std::vector<std::pair<std::size_t, std::size_t>> walked = naive::WalkedLines(text);
        std::vector<std::pair<std::size_t, std::size_t>> cut;
        CutLines(text.data(), text.size(), false,
                 [&](std::size_t at, std::size_t length) { cut.emplace_back(at, length); });
        ASSERT_EQ(cut, walked) << "round " << round;
        const std::size_t from = text.empty() ? 0 : random() % text.size();
        const std::size_t separator = text.find('\xA4', from);
        const char* found = SeparatorIn(text.data() + from, text.data() + text.size());
        ASSERT_EQ(found == nullptr ? std::string::npos : static_cast<std::size_t>(found - text.data()), separator)
            << "round " << round;
        ASSERT_EQ(NextUndefinedCp1250Byte(text, from), text.find_first_of("\x81\x83\x88\x90\x98", from))
            << "round " << round;
    }
}

// The line around a place, as a walk through the bytes finds it: the breaks and separators of the 64 bytes there,
// the next break (or NUL) from it and its line's start, at every place of texts whose breaks lie near and far
// (lines longer than a block of either width) and at every distance from the text's ends.
TEST_P(ScanPaths, LineAroundAPlaceAgreesWithAWalk) {
    std::mt19937 random(31 + static_cast<unsigned>(GetParam()));
    for (int round = 0; round < 300; ++round) {
        using namespace std::string_view_literals;
        const std::string text =
            test::RandomText(random, round % 2 == 0 ? "ab\r\n\xA4"sv : "abcdefghijklmnopqrstuvwxyz\xA4\n\0"sv, 300);
        for (std::size_t at = 0; at <= text.size(); ++at) {
            const std::string what = "round " + std::to_string(round) + " at " + std::to_string(at);
            const char* begin = text.data();
            const char* end = begin + text.size();
            const std::size_t next = std::min(text.find_first_of("\r\n", at), text.size());
            ASSERT_EQ(NextLineBreak(begin + at, end) - begin, static_cast<std::ptrdiff_t>(next)) << what;
            const std::size_t stop = std::min(text.find_first_of(std::string_view("\r\n\0", 3), at), text.size());
            ASSERT_EQ(NextLineBreakOrNul(begin + at, end) - begin, static_cast<std::ptrdiff_t>(stop)) << what;
            const std::size_t last = at == 0 ? std::string::npos : text.find_last_of("\r\n", at - 1);
            ASSERT_EQ(LineStartBefore(begin, begin + at) - begin,
                      static_cast<std::ptrdiff_t>(last == std::string::npos ? 0 : last + 1))
                << what;
            if (at + 64 <= text.size()) {
                LineMarks expected{0, 0};
                for (unsigned i = 0; i < 64; ++i) {
                    expected.breaks |= std::uint64_t{text[at + i] == '\r' || text[at + i] == '\n'} << i;
                    expected.separators |= std::uint64_t{text[at + i] == '\xA4'} << i;
                }
                const LineMarks marks = LineMarks64(begin + at);
                ASSERT_EQ(marks.breaks, expected.breaks) << what;
                ASSERT_EQ(marks.separators, expected.separators) << what;
            }
        }
    }
}

// The lines that begin with a listed byte, with their numbers and ends, as a walk through the bytes finds them: for a
// letter's two cases, for a test that lets every byte above 0x7F through, and for one that lets every ASCII byte
// through. The texts: random ones rich in breaks, every kind of break moved byte by byte across the edges of the
// 32- and 64-byte blocks, and more lines than one call of the wide scan has room for.
TEST_P(ScanPaths, LineStartsAgreeWithAWalkThroughTheBytes) {
    std::array<bool, 256> letterA{};
    letterA['a'] = letterA['A'] = true;
    std::array<bool, 256> letterC{};
    letterC['c'] = letterC['C'] = letterC[0xE8] = letterC[0xC8] = true;
    std::array<bool, 256> someAscii{};
    someAscii['a'] = someAscii['b'] = someAscii[' '] = true;
    const FirstByteTest tests[] = {
        {letterA.data(), 0x20, 'a', false}, {letterC.data(), 0x20, 'c', true}, {someAscii.data(), 0x7F, 0x7F, false}};
    auto check = [&](const std::string& text, const std::string& what) {
        for (const FirstByteTest& test : tests) {
            std::vector<std::array<std::size_t, 3>> expected; // line, offset, end
            std::size_t line = 0;
            for (std::size_t i = 0; i < text.size(); ++i) {
                if ((i == 0 || text[i - 1] == '\r' || text[i - 1] == '\n') &&
                    test.listed[static_cast<unsigned char>(text[i])]) {
                    expected.push_back({line, i, text.find_first_of("\r\n", i)});
                    if (expected.back()[2] == std::string::npos) {
                        expected.back()[2] = text.size();
                    }
                }
                line += text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'));
            }
            std::vector<std::array<std::size_t, 3>> found;
            const std::size_t ends = ForEachLineStartingWith(text.data(), text.size(), test,
                                                             [&](std::size_t at, std::size_t offset, std::size_t end) {
                                                                 found.push_back({at, offset, end});
                                                             });
            ASSERT_EQ(found, expected) << what << ", value " << static_cast<int>(test.value);
            ASSERT_EQ(ends, line) << what;
        }
    };
    // With a NUL, which ends the text: the walk of the text cut at the NUL (the NUL ends its line), and the NUL's
    // offset; wherever it falls against the blocks.
    auto checkNul = [&](const std::string& text, const std::string& what) {
        const std::size_t first = text.find('\0');
        const std::string before = text.substr(0, first);
        for (const FirstByteTest& test : tests) {
            std::vector<std::array<std::size_t, 3>> expected;
            const std::size_t expectedEnds = ForEachLineStartingWith(
                before.data(), before.size(), test, [&](std::size_t at, std::size_t offset, std::size_t end) {
                    expected.push_back({at, offset, end});
                });
            std::vector<std::array<std::size_t, 3>> found;
            std::size_t nul = 0;
            const std::size_t ends = ForEachLineStartingWith(
                text.data(), text.size(), test,
                [&](std::size_t at, std::size_t offset, std::size_t end) {
                    found.push_back({at, offset, end});
                },
                &nul);
            ASSERT_EQ(found, expected) << what << ", value " << static_cast<int>(test.value);
            ASSERT_EQ(ends, expectedEnds) << what;
            ASSERT_EQ(nul, first == std::string::npos ? text.size() : first) << what;
        }
    };
    std::mt19937 random(29 + static_cast<unsigned>(GetParam()));
    for (int round = 0; round < 1500; ++round) {
        std::string text = test::RandomText(random, round % 2 == 0 ? "ac\r\n" : "aAbcC \xE8\xC8\xE4\r\n\xA4", 700);
        check(text, "round " + std::to_string(round));
        checkNul(text, "round " + std::to_string(round) + " without a NUL");
        if (!text.empty()) {
            text[random() % text.size()] = '\0';
            checkNul(text, "round " + std::to_string(round) + " with a NUL");
        }
    }
    // A NUL at each place of the blocks around a long line, whose end would otherwise be looked for past it.
    for (std::size_t at = 0; at < 200; ++at) {
        std::string text = std::string(70, 'a') + "\r\nc" + std::string(120, 'y') + "\r\na\r\n";
        text[at] = '\0';
        checkNul(text, "NUL at " + std::to_string(at));
    }
    for (const char* lineBreak : {"\n", "\r", "\r\n", "\n\r", "\r\r\n"}) {
        for (std::size_t shift = 0; shift < 140; ++shift) {
            check(std::string(shift, 'x') + lineBreak + "a" + std::string(150, 'y') + lineBreak + "\xE8" + lineBreak +
                      lineBreak + "C",
                  "break \"" + std::string(lineBreak) + "\" at " + std::to_string(shift));
        }
        std::string many;
        for (int i = 0; i < 700; ++i) {
            many += (i % 3 == 0 ? "c" : "a") + std::string(lineBreak);
        }
        check(many, "many lines");
    }
}

// The forgiving search of text as written, without a folded copy, in the modes that scan for the query: what the
// naive search finds in the folded copy, at the same places, with accented letters at the query's ends.
TEST_P(ScanPaths, FoldedSearchOfTheTextAsWrittenFindsWhatTheFoldedCopyHolds) {
    // a, A, e, E, z, Z and á Á é ě Ě ž Ž č ý ß among blanks, separators and breaks.
    const std::string alphabet = "aAeEzZ \xA4\r\n\xE1\xC1\xE9\xEC\xCC\x9E\x8E\xE8\xFD\xDF"
                                 "aazzEE  ";
    std::mt19937 random(17 + static_cast<unsigned>(GetParam()));
    for (int round = 0; round < 400; ++round) {
        const std::string bytes = test::RandomText(random, alphabet, 800);
        const Dictionary dictionary = Dictionary::FromBytes(bytes);
        const std::string_view text = dictionary.Text();
        const Dictionary folded = Dictionary::FromBytes(FoldText(text));
        for (int q = 0; q < 4; ++q) {
            const std::string query = test::RandomText(random, alphabet, q < 2 ? 2 : 4);
            for (const SearchMode mode : naive::Modes(0, 2)) {
                FoldedSearch search(query, mode);
                std::vector<TextMatch> matches;
                search.SearchText(text, 0, matches);
                FoundList found;
                for (const TextMatch& match : matches) {
                    found.push_back(match.line);
                    ASSERT_EQ(text.substr(match.offset, match.length), dictionary[match.line]);
                }
                ASSERT_EQ(found, naive::SearchWords(folded, FoldText(query), mode))
                    << "mode " << mode << " query \"" << query << "\" round " << round;
            }
        }
    }
}

// The search of text not yet looked through counts its lines and finds its NUL on the way: it gives what the
// count and the search of the text cut at the NUL give, plain and forgiving, in every mode, over texts of many
// blocks with breaks of every kind, hits near the blocks' edges and a NUL at any place (or two, or none).
TEST_P(ScanPaths, SearchTextToNulIsTheSearchOfTheTextCutAtItsNul) {
    const std::string alphabet = "aAcCe \xA4\r\n\n\xE1\xE8\xC8\xF8"
                                 "aceace";
    std::mt19937 random(29 + static_cast<unsigned>(GetParam()));
    for (int round = 0; round < 600; ++round) {
        std::string text = test::RandomText(random, alphabet, round % 4 == 0 ? 80 : 3000);
        if (round % 3 != 0 && !text.empty()) {
            text[random() % text.size()] = '\0';
            if (round % 5 == 0) {
                text[random() % text.size()] = '\0';
            }
        }
        // A query of the alphabet, or a piece of the text (a hit, unless it holds a break).
        std::string query = test::RandomText(random, "aAcCe\xE1\xE8", 3);
        if (round % 2 == 1 && text.size() > 8) {
            const std::size_t at = random() % (text.size() - 4);
            query = text.substr(at, 1 + random() % 3);
        }
        if (query.empty() || query.find('\0') != std::string::npos) {
            continue;
        }
        const std::size_t firstLine = random() % 1000;
        std::size_t expectedNul = 0;
        const std::size_t expectedEnds = CountLineEnds(text.data(), text.size(), &expectedNul);
        const std::string_view cut = std::string_view(text).substr(0, expectedNul);
        for (const SearchMode mode : naive::Modes(0, 3)) {
            for (const bool fold : {false, true}) {
                if (fold && mode == smInitialLetter) {
                    continue;
                }
                FoldedSearch folded(query, mode);
                std::vector<TextMatch> expected;
                std::vector<TextMatch> matches = {{7, 7, 7}}; // kept in front
                fold ? folded.SearchText(cut, firstLine, expected) : SearchText(cut, firstLine, query, mode, expected);
                expected.insert(expected.begin(), TextMatch{7, 7, 7});
                std::size_t lineEnds = 0;
                std::size_t nul = 0;
                if (fold) {
                    folded.SearchTextToNul(text, firstLine, matches, lineEnds, nul);
                } else {
                    SearchTextToNul(text, firstLine, query, mode, matches, lineEnds, nul);
                }
                const std::string what = "mode " + std::to_string(static_cast<int>(mode)) + (fold ? " folded" : "") +
                                         " query \"" + query + "\" round " + std::to_string(round);
                ASSERT_EQ(nul, expectedNul) << what;
                ASSERT_EQ(lineEnds, expectedEnds) << what;
                ASSERT_EQ(matches.size(), expected.size()) << what;
                for (std::size_t i = 0; i < matches.size(); ++i) {
                    ASSERT_EQ(matches[i].line, expected[i].line) << what;
                    ASSERT_EQ(matches[i].offset, expected[i].offset) << what;
                    ASSERT_EQ(matches[i].length, expected[i].length) << what;
                }
            }
        }
    }
}

// A hit's line is looked for in the 64 bytes on either side of it first. Lines longer than that, with their
// separators and the hits on either side of those windows and near the text's ends, under every kind of line
// break: the plain and the forgiving search find the naive search's lines, at their places.
TEST_P(ScanPaths, SearchTextAgreesOnLinesLongerThanItsWindows) {
    const char* const breaks[] = {"\n", "\r\n", "\r", "\n\r"};
    std::mt19937 random(19 + static_cast<unsigned>(GetParam()));
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        for (int i = 0; i < 10; ++i) {
            std::string line = test::RandomText(random, "yyyyyyyyyyyy aAbB\xE1", 160);
            for (unsigned separators = static_cast<unsigned>(random() % 4); separators > 1; --separators) {
                line.insert(random() % (line.size() + 1), 1, '\xA4');
            }
            bytes += line + breaks[round % 2 == 0 ? round / 2 % 4 : random() % 4];
        }
        const Dictionary dictionary = Dictionary::FromBytes(bytes);
        const std::string_view text = dictionary.Text();
        const Dictionary folded = Dictionary::FromBytes(FoldText(text));
        for (const char* query : {"ab", "Ab", "b", "yab", "a b"}) {
            for (const SearchMode mode : naive::Modes(0, 2)) {
                SCOPED_TRACE("query \"" + std::string(query) + "\", mode " + std::to_string(static_cast<int>(mode)) +
                             ", round " + std::to_string(round));
                std::vector<TextMatch> plain;
                SearchText(text, 0, query, mode, plain);
                std::vector<TextMatch> forgiving;
                FoldedSearch(query, mode).SearchText(text, 0, forgiving);
                for (auto [matches, expected] :
                     {std::pair{&plain, naive::SearchWords(dictionary, query, mode)},
                      std::pair{&forgiving, naive::SearchWords(folded, FoldText(query), mode)}}) {
                    FoundList found;
                    for (const TextMatch& match : *matches) {
                        found.push_back(match.line);
                        ASSERT_LT(match.line, dictionary.Count());
                        ASSERT_EQ(text.substr(match.offset, match.length), dictionary[match.line]);
                    }
                    ASSERT_EQ(found, expected);
                }
            }
        }
    }
}

// A pasted paragraph as the query, longer than the scan's windows by far: the plain and the forgiving search, of
// the whole text and of its stretches with the query prepared once (as lexidor-find reads a file) or on every
// call, find the naive search's lines. The lines hold it whole, with its letters' case changed, cut one byte
// short, changed in the middle, as a meaning and as a line without a separator, among many short lines.
TEST_P(ScanPaths, LongQueriesAgreeWithTheNaiveSearch) {
    const std::string sentence = "Slovo ciz\xED"
                                 "ho p\xF9vodu, jeho\x9E v\xFDznam vykl\xE1"
                                 "d\xE1 tento slovn\xEDk. ";
    for (const std::size_t length : {std::size_t{65}, std::size_t{2000}, std::size_t{40000}}) {
        std::string query;
        while (query.size() < length) {
            query += sentence;
        }
        query.resize(length);
        std::string changed = query;
        changed[length / 2] = 'Q';
        const std::vector<std::string> lines = {query + "\xA4whole",
                                                "x" + naive::UpperCopy(query) + "y\xA4upper",
                                                "m\xA4" + query,
                                                query.substr(0, length - 1) + "\xA4short",
                                                changed + "\xA4"
                                                          "changed",
                                                query};
        std::string bytes;
        for (std::size_t i = 0; i < 60; ++i) {
            bytes += "slovo " + std::to_string(i) + "\xA4v\xFDznam\r\n";
            if (i % 10 == 9) {
                bytes += lines[i / 10] + "\r\n";
            }
        }
        const Dictionary dictionary = Dictionary::FromBytes(bytes);
        const Dictionary folded = Dictionary::FromBytes(FoldText(bytes));
        const std::string_view text = dictionary.Text();
        for (const SearchMode mode : naive::Modes(0, 3)) {
            SCOPED_TRACE("length " + std::to_string(length) + ", mode " + std::to_string(static_cast<int>(mode)));
            const FoundList expected = naive::SearchWords(dictionary, query, mode);
            ASSERT_EQ(test::Found(dictionary, query, mode), expected);
            const Query prepared(query, mode);
            FoldedSearch forgiving(query, mode);
            FoundList once;
            FoundList everyCall;
            FoundList forgiven;
            std::size_t firstLine = 0;
            for (std::size_t from = 0; from < text.size();) {
                const char* begin = text.data() + from;
                const char* end = text.data() + text.size();
                const auto stretch =
                    static_cast<std::size_t>(WholeLinesEnd(begin, std::min(begin + 4096, end), end) - begin);
                const std::string_view part = text.substr(from, stretch == 0 ? text.size() - from : stretch);
                std::vector<TextMatch> matches[3];
                std::size_t lineEnds = 0;
                std::size_t nul = 0;
                SearchTextToNul(part, firstLine, prepared, matches[0], lineEnds, nul);
                SearchText(part, firstLine, query, mode, matches[1]);
                if (mode != smInitialLetter) {
                    forgiving.SearchTextToNul(part, firstLine, matches[2], lineEnds, nul);
                }
                for (auto [found, i] : {std::pair{&once, 0}, std::pair{&everyCall, 1}, std::pair{&forgiven, 2}}) {
                    for (const TextMatch& match : matches[i]) {
                        found->push_back(match.line);
                        ASSERT_EQ(part.substr(match.offset, match.length), dictionary[match.line]);
                    }
                }
                firstLine += CountLineEnds(part.data(), part.size());
                from += part.size();
            }
            EXPECT_EQ(once, expected);
            EXPECT_EQ(everyCall, expected);
            if (mode != smInitialLetter) {
                EXPECT_EQ(forgiven, naive::SearchWords(folded, FoldText(query), mode));
            }
        }
        // The plain search tells the line of the whole query from the near misses.
        EXPECT_EQ(test::Found(dictionary, query, smWordStarts).size(), 1u);
        EXPECT_EQ(test::Found(dictionary, query, smWordContains).size(), 2u);
        EXPECT_EQ(test::Found(dictionary, query, smMeaningContains).size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(, ScanPaths, testing::Values(ScanPath::kScalar, ScanPath::kSse2, ScanPath::kAvx2),
                         [](const testing::TestParamInfo<ScanPath>& info) {
                             switch (info.param) {
                             case ScanPath::kScalar:
                                 return "Scalar";
                             case ScanPath::kSse2:
                                 return "Sse2";
                             case ScanPath::kAvx2:
                                 return "Avx2";
                             }
                             return "Other";
                         });

#if defined(__x86_64__)
TEST(ScanPathSeam, OffersExactlyThePathsTheProcessorHas) {
    EXPECT_TRUE(UseScanPath(ScanPath::kScalar));
    EXPECT_TRUE(UseScanPath(ScanPath::kSse2)); // part of every x86-64 processor
    EXPECT_EQ(UseScanPath(ScanPath::kAvx2), __builtin_cpu_supports("avx2") != 0);
    UseBestScanPath();
}
#endif

} // namespace
} // namespace lexidor::detail
