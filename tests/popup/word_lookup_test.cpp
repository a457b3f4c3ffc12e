/*
 * Checks LookUpWord on small dictionaries written to a temporary folder: the entries it finds, the
 * files it reports as unreadable and the near words it offers when nothing matches. Results name a
 * dictionary by its index in the list of paths passed in, and an entry by its line counted from 0.
 * Text goes into the files as Windows-1250 and is turned back to UTF-8 where entries are compared.
 * The last test adds a callback for inflected forms, which stands between the exact search and the
 * near words.
 */
#include "word_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_bytes.h"
#include "lexidor/byte_buffer.h"
#include "lexidor/dictionary.h"
#include "temp_dir.h"
#include "test_text.h"

namespace lexidor::popup {
namespace {

using test::Cp;

struct Seen {
    std::size_t dictionary;
    std::size_t line;
    std::string word; // UTF-8
};

// Leaves the meaning out, so a test that cares about it has to look at the entry itself.
std::vector<Seen> Entries(const WordLookup& lookup) {
    std::vector<Seen> seen;
    for (const FoundEntry& entry : lookup.entries) {
        seen.push_back({entry.dictionary, entry.line, Cp1250ToUtf8(entry.word)});
    }
    return seen;
}

// EXPECT_EQ on two vectors compares their elements with this operator and finds it through the
// namespace of Seen, so it has to stay in that namespace.
bool operator==(const Seen& a, const Seen& b) {
    return a.dictionary == b.dictionary && a.line == b.line && a.word == b.word;
}

class WordLookupTest : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& name, const std::string& utf8) {
        const std::filesystem::path path = *dir_ / name;
        test::WriteBytes(path, Cp(utf8));
        return path;
    }
    // GoogleTest makes a new fixture object for each test, so every test writes into its own
    // TempDir.
    test::TempDir dir_;
};

TEST_F(WordLookupTest, FindsEachSpellingWholeWithCapitalsAndAccentsForgiven) {
    // The third line has two spellings in one headword. Either one finds the line, and the entry
    // carries the headword whole.
    const auto file = Write("a.dat", "abeceda¤seznam písmen\r\n"
                                     "abecední¤podle abecedy\r\n"
                                     "abúzus, abusus¤zneužívání\r\n"
                                     "Abeceda¤jméno\r\n"
                                     "režie¤vedení\r\n");
    struct Case {
        const char* word;
        std::vector<Seen> entries;
    } cases[] = {
        {"abeceda", {{0, 0, "abeceda"}, {0, 3, "Abeceda"}}},
        {"ABECEDA", {{0, 0, "abeceda"}, {0, 3, "Abeceda"}}},
        {"abuzus", {{0, 2, "abúzus, abusus"}}},
        {"ABUSUS", {{0, 2, "abúzus, abusus"}}},
        {"rezie", {{0, 4, "režie"}}},
        {"REŽIE", {{0, 4, "režie"}}},
        {"abec", {}}, // a word whole, not its beginning
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const WordLookup lookup = LookUpWord({file}, Cp(c.word));
        EXPECT_EQ(Entries(lookup), c.entries);
        EXPECT_TRUE(lookup.problems.empty());
    }
}

TEST_F(WordLookupTest, AsksEveryDictionaryInOrderAndTheOthersAnswerWhenOneCannotBeRead) {
    const auto first = Write("first.dat", "kvóta¤podíl\r\n");
    const auto second = Write("second.dat", "x¤y\r\nkvota¤podíl jinak\r\n");
    const auto missing = *dir_ / "missing.dat";
    // A folder with a dictionary's name exists but cannot be read as a file: a second kind of
    // failure beside the missing one.
    std::filesystem::create_directory(*dir_ / "folder.dat");
    const WordLookup lookup = LookUpWord({second, missing, first, *dir_ / "folder.dat"}, Cp("kvota"));
    // Results follow the list, not the spelling: "kvota" in second.dat has index 0, "kvóta" in
    // first.dat index 2. The unreadable file between them keeps its number 1.
    EXPECT_EQ(Entries(lookup), (std::vector<Seen>{{0, 1, "kvota"}, {2, 0, "kvóta"}}));
    ASSERT_EQ(lookup.problems.size(), 2u);
    EXPECT_EQ(lookup.problems[0].dictionary, 1u);
    // The reason in the system's own words, as core's reading gives them.
    std::string reason;
    try {
        (void)ReadWholeFile(missing);
    } catch (const LoadError& e) {
        reason = e.Reason();
    }
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(lookup.problems[0].reason, reason);
    EXPECT_EQ(lookup.problems[1].dictionary, 3u);
    EXPECT_FALSE(lookup.problems[1].reason.empty());
    // Near words are for a lookup without entries; a failed dictionary beside a found word does
    // not call for them.
    EXPECT_TRUE(lookup.nearWords.empty());
}

TEST_F(WordLookupTest, NothingFoundGivesTheNearWordsOfAllDictionariesNearestFirstEachOnce) {
    const auto first = Write("first.dat", "abstrakt¤pojem\r\nabstrakce¤odtažení\r\n");
    const auto second = Write("second.dat", "abstrakce¤jinak\r\nabstraktní¤pojmový\r\n");
    const WordLookup lookup = LookUpWord({first, second}, Cp("abstrakse"));
    EXPECT_TRUE(lookup.entries.empty());
    std::vector<std::string> near;
    for (const std::string& word : lookup.nearWords) {
        near.push_back(Cp1250ToUtf8(word));
    }
    // "abstrakce" is one letter away from "abstrakse" and stands in both files, yet comes once.
    // "abstrakt" needs two changes and follows; "abstraktní" needs three and is left out.
    EXPECT_EQ(near, (std::vector<std::string>{"abstrakce", "abstrakt"}));
}

TEST_F(WordLookupTest, ADictionaryWithoutTheWordItselfIsAskedForItsForms) {
    const auto has = Write("has.dat", "domy¤hra\r\n");
    const auto lacks = Write("lacks.dat", "dům¤stavba\r\ndomov¤místo\r\n");
    std::vector<std::filesystem::path> asked;
    // Stands in for the morphology and notes each dictionary it is asked about. A FormEntry holds
    // the line's number, its text and the headword.
    const InflectedForms forms = [&](const std::filesystem::path& dictionary, std::string_view word) {
        asked.push_back(dictionary);
        return word == Cp("domy") ? std::vector<FormEntry>{{0, Cp("dům¤stavba"), Cp("dům")}} : std::vector<FormEntry>{};
    };
    const WordLookup lookup = LookUpWord({has, lacks}, Cp("domy"), forms);
    EXPECT_EQ(Entries(lookup), (std::vector<Seen>{{0, 0, "domy"}, {1, 0, "dům"}}));
    EXPECT_EQ(lookup.formOf, std::vector<std::string>{Cp("dům")});
    // has.dat holds "domy" itself, so its forms are not asked for, although "dům" from the other
    // file is still added.
    EXPECT_EQ(asked, std::vector<std::filesystem::path>{lacks});
    // The callback gave only the whole line, so the meaning was cut from it behind the ¤.
    EXPECT_EQ(lookup.entries[1].meaning, Cp("stavba"));

    // No form anywhere: the near words, as without the second try.
    const WordLookup none = LookUpWord({lacks}, Cp("domox"), forms);
    EXPECT_TRUE(none.entries.empty());
    EXPECT_TRUE(none.formOf.empty());
    // "domov" differs from "domox" in one letter; "dům" is too far off to be offered.
    EXPECT_EQ(none.nearWords, std::vector<std::string>{Cp("domov")});
}

} // namespace
} // namespace lexidor::popup
