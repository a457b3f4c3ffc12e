// The Searcher against the naive search: over a file read through a buffer of any size, with and without the near
// words gathered on the way, and over the dictionary held in memory.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "file_bytes.h"
#include "lexidor/dictionary.h"
#include "lexidor/fold.h"
#include "lexidor/line_stream.h"
#include "lexidor/search.h"
#include "lexidor/searcher.h"
#include "lexidor/suggest.h"
#include "naive_search.h"
#include "random_text.h"
#include "search_parts.h"
#include "temp_dir.h"

namespace lexidor {
namespace {

// What a sink is given: the lines found, with their text, and the text read.
class Collected : public SearchSink {
public:
    void Match(std::size_t line, std::string_view text) override {
        lines.push_back(line);
        texts.emplace_back(text);
    }
    void Read(std::string_view text) override { read += text; }

    FoundList lines;
    std::vector<std::string> texts;
    std::string read;
};

using Named = std::vector<std::tuple<std::size_t, std::size_t, std::string>>;

Named Listed(const std::vector<Suggestion>& suggestions) {
    Named named;
    for (const Suggestion& s : suggestions) {
        named.emplace_back(s.line, s.distance, s.word);
    }
    return named;
}

std::string WithoutBreaks(std::string_view text) {
    std::string kept;
    for (const char c : text) {
        if (c != '\r' && c != '\n') {
            kept += c;
        }
    }
    return kept;
}

// Random dictionaries rich in what the modes turn on (both cases, accented letters, separators, commas, line
// breaks of every kind, now and then a NUL that ends the text), each searched in every mode, exact and forgiving,
// through buffers of random sizes.
TEST(Searcher, FindsWhatTheNaiveSearchFindsInAStreamAndInMemory) {
    const std::string alphabet = "aAbBcC ,\xA4\xA4\r\n;\xE8\xC8\xE4\xE1";
    std::mt19937 random(4012);
    test::TempDir folder;
    const std::filesystem::path path = *folder / "lexidor.dat";
    for (int round = 0; round < 60; ++round) {
        std::string bytes = test::RandomText(random, alphabet, 400);
        if (round % 3 == 2 && !bytes.empty()) {
            bytes[random() % bytes.size()] = '\0'; // the text ends there
        }
        test::WriteBytes(path, bytes);
        const Dictionary dictionary = Dictionary::FromBytes(bytes);
        const Dictionary folded = Dictionary::FromBytes(FoldText(bytes));
        for (int q = 0; q < 8; ++q) {
            const std::string query = test::RandomText(random, alphabet.substr(0, 7), q < 3 ? 1 : 7);
            for (const SearchMode mode : naive::Modes(0, 4)) {
                for (const bool forgiving : {false, true}) {
                    if (forgiving && mode == smInitialLetter) {
                        continue; // the letter mode has a fold of its own
                    }
                    const std::size_t size = 1 + random() % 40;
                    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)) + " forgiving " +
                                 std::to_string(forgiving) + " query \"" + query + "\" buffer " + std::to_string(size) +
                                 " round " + std::to_string(round));
                    FoundList resident;
                    Searcher(Query(query, mode, forgiving))
                        .Search(ResidentDictionary(dictionary, mode, forgiving), resident);
                    if (mode != smWordVariant) { // the word lookup's reference is in variants_test.cpp
                        ASSERT_EQ(resident, forgiving ? naive::SearchWords(folded, FoldText(query), mode)
                                                      : naive::SearchWords(dictionary, query, mode));
                    }
                    for (const bool gather : {false, true}) {
                        Searcher searcher(Query(query, mode, forgiving));
                        LineStream stream(path, size);
                        Collected sink;
                        NearWords near;
                        searcher.Search(stream, sink, gather ? &near : nullptr);
                        ASSERT_EQ(sink.lines, resident) << "gathering near words " << gather;
                        EXPECT_EQ(searcher.Matched(), resident.size());
                        for (std::size_t i = 0; i < sink.lines.size(); ++i) {
                            ASSERT_EQ(sink.texts[i], dictionary[sink.lines[i]]);
                        }
                        // Every line's bytes; a line break where a piece ended may be left out.
                        EXPECT_EQ(WithoutBreaks(sink.read), WithoutBreaks(dictionary.Text()));
                        if (!gather || !resident.empty()) {
                            continue;
                        }
                        if (mode != smWordStarts && mode != smWordContains && mode != smWordVariant) {
                            EXPECT_TRUE(near.Best().empty() && near.Spellings().empty())
                                << "near words are a word lookup's";
                            continue;
                        }
                        // Nothing found: the near words are those of every line offered in turn.
                        NearWordSearch expected(query, forgiving);
                        for (std::size_t i = 0; i < dictionary.Count(); ++i) {
                            expected.Offer(i, EntryWord(dictionary[i]));
                        }
                        ASSERT_EQ(Listed(near.Best()), Listed(expected.Best()));
                        ASSERT_EQ(Listed(near.Spellings()), Listed(expected.Spellings()));
                    }
                }
            }
        }
    }
}

// One searcher for several dictionaries gathers the near words only while none has had the query.
TEST(Searcher, GathersNearWordsOnlyWhileNothingIsFound) {
    test::TempDir folder;
    const std::filesystem::path none = *folder / "none.dat";
    const std::filesystem::path one = *folder / "one.dat";
    test::WriteBytes(none, "abstrakce\xA4odt\r\nabstrakt\xA4pojem\r\n");
    test::WriteBytes(one, "abstrakse\xA4x\r\nabstrakce\xA4y\r\n");
    Searcher searcher(Query("abstrakse", smWordStarts));
    Collected sink;
    const auto search = [&](const std::filesystem::path& path) {
        LineStream stream(path);
        NearWords near;
        searcher.Search(stream, sink, &near);
        return Listed(near.Best());
    };
    EXPECT_EQ(search(none), (Named{{0, 1, "abstrakce"}, {1, 2, "abstrakt"}}));
    search(one);
    EXPECT_EQ(search(none), Named{}) << "the query has been found";
    EXPECT_EQ(sink.lines, FoundList{0});
}

} // namespace
} // namespace lexidor
