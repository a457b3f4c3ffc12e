#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "lexidor/dictionary.h"
#include "lexidor/fold.h"
#include "lexidor/line_stream.h"
#include "lexidor/searcher.h"
#include "lexidor/suggest.h"
#include "search_parts.h"
#include "temp_dir.h"
#include "test_text.h"

namespace lexidor {
namespace {

using test::Cp;

// The textbook edit distance over the whole table, on folded copies: the reference for the fast one.
std::size_t NaiveDistance(const std::string& a, const std::string& b) {
    const std::string x = FoldText(a);
    const std::string y = FoldText(b);
    std::vector<std::vector<std::size_t>> d(x.size() + 1, std::vector<std::size_t>(y.size() + 1));
    for (std::size_t i = 0; i <= x.size(); ++i) {
        d[i][0] = i;
    }
    for (std::size_t j = 0; j <= y.size(); ++j) {
        d[0][j] = j;
    }
    for (std::size_t i = 1; i <= x.size(); ++i) {
        for (std::size_t j = 1; j <= y.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (x[i - 1] == y[j - 1] ? 0 : 1)});
        }
    }
    return d[x.size()][y.size()];
}

TEST(FoldedEditDistance, KnownPairs) {
    struct Case {
        const char* a;
        const char* b;
        std::size_t limit;
        std::size_t distance;
    } cases[] = {
        {"cizi", "CIZÍ", 1, 0},
        {"rezim", "režimy", 2, 1},
        {"abstrakse", "abstrakce", 2, 1},
        {"abc", "xyz", 1, 2},
        {"abc", "xyz", 5, 3},
        {"", "", 0, 0},
        {"", "ab", 5, 2},
        {"kočka", "", 1, 2},
        {"ab", "ba", 2, 2},
        {"sjezd", "zjezd", 0, 1},
        {"kitten", "sitting", 3, 3},
        {"kitten", "sitting", 2, 3},
        {"abcdefghij", "abcdefghij", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(FoldedEditDistance(Cp(c.a), Cp(c.b), c.limit), c.distance);
    }
}

// Random words over a few letters (so that near words are common), some accented and in both cases; lengths
// around the 64-byte word of the bit-parallel path as well as short ones.
TEST(FoldedEditDistance, AgreesWithTheFullTableOnRandomWords) {
    std::mt19937 random(20261214);
    const std::string letters = Cp("aábcčAÁBCČ");
    auto word = [&](std::size_t length) {
        std::string w;
        for (std::size_t i = 0; i < length; ++i) {
            w += letters[random() % letters.size()];
        }
        return w;
    };
    for (int round = 0; round < 20000; ++round) {
        const bool longWords = round % 10 == 0;
        const std::size_t lengthA = longWords ? 60 + random() % 10 : random() % 9;
        const std::size_t lengthB = longWords ? 60 + random() % 10 : random() % 9;
        const std::string a = word(lengthA);
        const std::string b = word(lengthB);
        const std::size_t limit = random() % 5;
        const std::size_t expected = std::min(NaiveDistance(a, b), limit + 1);
        ASSERT_EQ(FoldedEditDistance(a, b, limit), expected) << Cp1250ToUtf8(a) << " / " << Cp1250ToUtf8(b);
    }
}

std::vector<std::string> Words(const NearWordSearch& near) {
    std::vector<std::string> words;
    for (const Suggestion& s : near.Best()) {
        words.push_back(Cp1250ToUtf8(s.word) + " " + std::to_string(s.distance) + "@" + std::to_string(s.line));
    }
    return words;
}

TEST(NearWords, RanksByDistanceThenLineOrder) {
    const Dictionary dictionary = Dictionary::FromBytes(Cp("abstrakt¤pojem\n"      // 0: 2 away
                                                           "bez slova\n"           // 1: no word
                                                           "abstrakce¤odtažení\n"  // 2: 1 away
                                                           "ABSTRAKCE¤velkými\n"   // 3: 1 away, other case
                                                           "abstrakce¤podruhé\n"   // 4: the same word again
                                                           "abstraktní¤3 away\n"   // 5
                                                           "¤jen význam\n"         // 6: empty word
                                                           "abstrakse¤přesně\n")); // 7: the query itself
    NearWordSearch near(Cp("abstrakse"));
    EXPECT_EQ(near.Limit(), 2u);
    near.OfferLines(dictionary.Lines());
    EXPECT_EQ(Words(near), (std::vector<std::string>{"abstrakce 1@2", "ABSTRAKCE 1@3", "abstrakt 2@0"}));
    ASSERT_EQ(near.Spellings().size(), 1u); // never offered back, but named as a spelling
    EXPECT_EQ(near.Spellings()[0].line, 7u);
}

TEST(NearWords, KeepsTheFiveNearestAndFoldsAccents) {
    // Three words that fold to "rezim" itself and one that begins with it, all at distance 0; four one letter
    // away and one far off: the four, then the earliest of distance 1.
    const Dictionary dictionary = Dictionary::FromBytes(Cp("ržim¤\nrezi¤\nREŽIN¤\nrežiš¤\n"
                                                           "režim¤\nřežim¤\nrežím¤\nbrezim¤\nrežimistka¤\n"));
    NearWordSearch near(Cp("rezim"));
    near.OfferLines(dictionary.Lines());
    EXPECT_EQ(Words(near),
              (std::vector<std::string>{"režim 0@4", "řežim 0@5", "režím 0@6", "režimistka 0@8", "ržim 1@0"}));
}

// Each entry is measured by its spelling variants and named by the nearest of them, once.
TEST(NearWords, NamesTheNearestVariantOfEachEntry) {
    const Dictionary dictionary = Dictionary::FromBytes(Cp("abulie¤\n"
                                                           "abúzus, abusus¤\n"
                                                           "aušus¤\n"
                                                           "filozofie, filosofie¤\n"
                                                           "gymnázium,gymnasium¤\n"
                                                           "abc, abd¤\n"
                                                           "abusus¤jiný řádek\n"));
    struct Case {
        const char* query;
        std::vector<std::string> words;
    } cases[] = {
        {"abusis", {"abusus 1@1", "abulie 2@0", "aušus 2@2"}},
        {"abusus", {"aušus 1@2"}}, // a variant that is the query is never offered back (see below)
        {"abus", {"abusus 0@1"}},  // a variant that begins with the query is nearest
        {"filozofje", {"filozofie 1@3"}},
        {"filosofje", {"filosofie 1@3"}},
        {"gymnazium", {"gymnázium 0@4"}}, // one variant folds to it, the other is one letter away
        {"gymnasyum", {"gymnasium 1@4"}},
        {"abe", {"abc 1@5"}}, // two variants one letter away: one suggestion for the entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        NearWordSearch near(Cp(c.query));
        near.OfferLines(dictionary.Lines());
        EXPECT_EQ(Words(near), c.words);
    }
    // The entries with a variant that is the query are its spellings, each whole headword once; with the fold
    // forgiven (folded), the accented spelling counts as the query too.
    struct Spelt {
        const char* query;
        bool folded;
        std::vector<std::string> headwords;
    } spelt[] = {
        {"abusus", false, {"abúzus, abusus@1", "abusus@6"}},
        {"ABUSUS", false, {"abúzus, abusus@1", "abusus@6"}},
        {"abuzus", false, {}},
        {"abuzus", true, {"abúzus, abusus@1"}},
        {"gymnasium", false, {"gymnázium,gymnasium@4"}},
        {"abus", false, {}},
    };
    for (const Spelt& c : spelt) {
        SCOPED_TRACE(std::string(c.query) + (c.folded ? " folded" : ""));
        NearWordSearch near(Cp(c.query), c.folded);
        near.OfferLines(dictionary.Lines());
        std::vector<std::string> headwords;
        for (const Suggestion& s : near.Spellings()) {
            headwords.push_back(Cp1250ToUtf8(s.word) + "@" + std::to_string(s.line));
        }
        EXPECT_EQ(headwords, c.headwords);
    }
}

TEST(NearWords, AllowsOneEditUpToFourLettersAndTwoBeyond) {
    struct Case {
        const char* query;
        const char* word;
        bool suggested;
    } cases[] = {
        {"kóta", "kota", true},   {"kota", "kotel", false},   {"kot", "kotě", true}, {"kot", "kotel", true},
        {"kotle", "kotel", true}, {"kotel", "kotlík", false}, // kotel begins with kot
        {"kot", "okotě", false},  {"motel", "hostel", true},  {"x", "y", true},      {"x", "yz", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " / " + c.word);
        NearWordSearch near(Cp(c.query));
        near.Offer(0, Cp(c.word));
        EXPECT_EQ(near.Best().size(), c.suggested ? 1u : 0u);
    }
    NearWordSearch empty("");
    empty.Offer(0, "a");
    EXPECT_TRUE(empty.Best().empty());
}

// A query longer than a machine word takes the plain table.
TEST(NearWords, HandlesQueriesLongerThan64Letters) {
    const std::string word(70, 'a');
    NearWordSearch near(std::string(69, 'a') + "b");
    near.Offer(0, word);
    near.Offer(1, std::string(66, 'a'));
    near.Offer(2, std::string(68, 'a') + Cp("áá"));
    EXPECT_EQ(Words(near), (std::vector<std::string>{word + " 1@0", std::string(68, 'a') + "áá 1@2"}));
}

// Several dictionaries' suggestions: nearest first, the order asked at one distance, each word once, five at most.
TEST(NearestOfAll, RanksTheDictionariesSuggestionsTogether) {
    const auto S = [](const char* word, std::size_t distance) { return Suggestion{0, distance, word}; };
    struct Case {
        std::vector<std::vector<Suggestion>> each;
        std::vector<std::string> words;
    } cases[] = {
        {{{S("abstrakce", 1), S("abstrakt", 2)}, {S("abstrakce", 1), S("abstraktní", 2)}},
         {"abstrakce", "abstrakt", "abstraktní"}},
        {{{S("b", 2)}, {S("a", 1)}, {}}, {"a", "b"}},
        {{{S("a", 0), S("b", 0), S("c", 1)}, {S("d", 0), S("e", 0), S("f", 0)}}, {"a", "b", "d", "e", "f"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.size());
        std::vector<std::string> words;
        for (const Suggestion& suggestion : NearestOfAll(c.each)) {
            words.push_back(suggestion.word);
        }
        EXPECT_EQ(words, c.words);
    }
}

// The watch of a lookup that finds nothing keeps, in the searcher's one pass, the lines whose headword holds a text
// (folded) and that the caller wants, whatever way the pass reads the file: stretches with the near words' pieces,
// stretches without them (an empty query), blocks (the word mode), a few lines or one at a time in the buffer.
TEST(NearWords, WatchKeepsTheLinesWhoseHeadwordHoldsAText) {
    std::string bytes;
    const char* const words[] = {
        "abstrakce", "Abstrakt", "ABSTRAKCIONISMUS",    "neabstraktní", "absint", "režim", "REZIM, režím",
        "pojem",     "",         "abstrakt, abstraktum"};
    const char* const breaks[] = {"\r\n", "\n", "\r"};
    for (int i = 0; i < 300; ++i) {
        // Some meanings hold the texts too: only a headword's count.
        bytes += Cp(words[i % 10]) + (i % 7 == 0 ? "" : Cp("¤význam abstrakce režim č. ") + std::to_string(i)) +
                 breaks[i % 3];
        if (i % 50 == 0) {
            bytes += "\n\n";
        }
    }
    test::TempDir dir;
    const std::filesystem::path path = *dir / "watch.dat";
    test::WriteBytes(path, bytes);
    const Dictionary dictionary = LoadDictionary(path);
    // Odd lengths only, to see that the caller's test is asked.
    const auto wanted = [](std::string_view headword) { return headword.size() % 2 == 1; };
    const std::vector<std::vector<std::string>> textSets = {{"ABSTRAK"}, {"ABSTRAK", "REZ"}, {}, {"A"}, {"ZZZZ"}};
    for (const std::vector<std::string>& texts : textSets) {
        std::vector<std::pair<std::size_t, std::string>> expected;
        for (std::size_t n = 0; n < dictionary.Lines().Count(); ++n) {
            const std::string_view line = dictionary.Lines()[n];
            const std::string folded = FoldText(EntryWord(line));
            const bool holds = texts.empty() || std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
                                   return folded.find(t) != std::string::npos;
                               });
            if (holds && wanted(EntryWord(line))) {
                expected.emplace_back(n, std::string(line));
            }
        }
        for (const SearchMode mode : {smWordStarts, smWordContains, smWordVariant}) {
            // The near words' pieces of "abstrakcemi" are in "ABSTRAK", so their pass finds its lines; those of
            // "xyzqwv" are not; an empty query has none.
            for (const char* query : {"xyzqwv", "abstrakcemi", ""}) {
                for (const auto& [buffer, alone] : {std::pair{std::size_t{64}, false}, std::pair{std::size_t{64}, true},
                                                    std::pair{LineStream::kDefaultBufferSize, false}}) {
                    SCOPED_TRACE(std::to_string(texts.size()) + " texts, mode " +
                                 std::to_string(static_cast<int>(mode)) + ", query \"" + query + "\", buffer " +
                                 std::to_string(buffer) + (alone ? ", alone" : ""));
                    NearWords near;
                    near.Watch([&] { return NearWords::WatchFor{texts, wanted}; }, alone);
                    class Nothing : public SearchSink {
                        void Match(std::size_t, std::string_view) override { ADD_FAILURE() << "a match"; }
                    } nothing;
                    LineStream stream(path, buffer);
                    Searcher(Query(mode == smWordVariant ? "xyzqwv" : query, mode)).Search(stream, nothing, &near);
                    std::vector<std::pair<std::size_t, std::string>> watched;
                    for (const NearWords::WatchedLine& line : near.Watched()) {
                        watched.emplace_back(line.line, line.text);
                    }
                    EXPECT_EQ(watched, expected);
                }
            }
        }
    }
    // What to watch for is asked only once a stretch has found nothing: a lookup that finds its word in the first
    // never prepares it, one that finds nothing prepares it once.
    for (const auto& [query, prepared] : {std::pair{"abstrakce", 0}, std::pair{"xyzqw", 1}}) {
        SCOPED_TRACE(query);
        int asked = 0;
        NearWords near;
        near.Watch([&] {
            ++asked;
            return std::optional<NearWords::WatchFor>();
        });
        class Count : public SearchSink {
            void Match(std::size_t, std::string_view) override {}
        } count;
        LineStream stream(path); // one stretch
        Searcher(Query(query, smWordStarts)).Search(stream, count, &near);
        EXPECT_EQ(asked, prepared);
        EXPECT_TRUE(near.Watched().empty());
    }
}

} // namespace
} // namespace lexidor
