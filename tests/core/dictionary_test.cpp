/*
 * Pins down how bytes become dictionary lines, how a line splits into word and meaning, how a
 * meaning is laid out for display, and how a file is loaded or refused. The cutting and splitting
 * tests work on bytes in memory through tables of cases; only the loading tests touch the disk,
 * each in a temporary folder made before it and removed after it. Text is compared byte for byte,
 * in Windows-1250 where it goes beyond ASCII.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "lexidor/dictionary.h"
#include "test_text.h"

namespace lexidor {
namespace {

using test::Cp;

std::vector<std::string> Lines(const Dictionary& dictionary) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < dictionary.Count(); ++i) {
        lines.emplace_back(dictionary[i]);
    }
    return lines;
}

// Only a CR directly followed by LF counts as one break of two bytes. In "a\n\rb" the LF therefore
// ends "a" and the CR ends an empty line, which gives "a", "" and "b".
TEST(LineCutting, FollowsEveryLineBreakRule) {
    struct Case {
        const char* name;
        // A std::string rather than a C string, so that the rows with a NUL can give their length
        // and keep the bytes after it: 9 for "ab", NUL, "cd", CR LF, "ef".
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"no bytes", "", {}},
        {"line breaks only", "\r\n\n\r\r\n", {}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"last line without a break", "a\r\nb", {"a", "b"}},
        {"lone LF", "a\nb\n", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"LF CR ends a line and then an empty one", "a\n\rb", {"a", "", "b"}},
        {"CR CR LF likewise", "a\r\r\nb", {"a", "", "b"}},
        {"several trailing CR LF are dropped", "a\r\n\r\n\r\n", {"a"}},
        {"empty lines inside stay", "a\r\n\r\n\r\nb", {"a", "", "", "b"}},
        {"NUL ends the text", std::string("ab\0cd\r\nef", 9), {"ab"}},
        {"NUL at the start", std::string("\0ab", 3), {}},
        {"a line of blanks at the end stays", "a\r\n  \r\n", {"a", "  "}},
        {"nothing is trimmed", Cp(" a\t¤ b \r\n"), {Cp(" a\t¤ b ")}},
        {"leading empty lines stay", "\r\n\r\na", {"", "", "a"}},
        {"a byte-order mark is text",
         "\xEF\xBB\xBF"
         "a",
         {"\xEF\xBB\xBF"
          "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Dictionary dictionary = Dictionary::FromBytes(c.bytes);
        EXPECT_EQ(Lines(dictionary), c.lines);
        EXPECT_EQ(dictionary.Count(), c.lines.size());
    }
}

// Empty lines are held back while they may be the dropped ones at the end; those that stay keep the places the
// rule gives them, among any mix of breaks.
TEST(LineCutting, EmptyLinesInsideKeepTheirOwnPlaces) {
    const std::string bytes = "a\n\r\r\n\rb\r\n\n\n";
    const Dictionary dictionary = Dictionary::FromBytes(bytes);
    // Pairs of offset and length. "a" is at 0 and its LF at 1; the CR at 2 ends an empty line, CR
    // LF at 3 and 4 ends another, the CR at 5 a third, and "b" is at 6. The empty lines that would
    // begin at 9 and 10 are trailing and are dropped.
    const std::vector<std::pair<std::size_t, std::size_t>> expected = {{0, 1}, {2, 0}, {3, 0}, {5, 0}, {6, 1}};
    ASSERT_EQ(dictionary.Count(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(dictionary.Spans()[i].offset, expected[i].first) << "line " << i;
        EXPECT_EQ(dictionary.Spans()[i].length, expected[i].second) << "line " << i;
    }
}

TEST(LineCutting, LineByNumberOutsideTheRangeIsAnErrorTheCallerCanCatch) {
    const Dictionary dictionary = Dictionary::FromBytes("a\r\nb");
    EXPECT_EQ(dictionary.Line(1), "b");
    EXPECT_THROW(static_cast<void>(dictionary.Line(2)), std::out_of_range);
    EXPECT_THROW(static_cast<void>(Dictionary().Line(0)), std::out_of_range);
}

// A line without a separator is all meaning and has an empty word. Later separators belong to the
// meaning, and blanks around the separator stay on their own side.
TEST(EntryParts, SplitAtTheFirstSeparator) {
    struct Case {
        std::string line, word, meaning;
    } cases[] = {
        {Cp("abc¤x; y"), "abc", "x; y"},
        {Cp("¤meaning"), "", "meaning"},
        {"no separator", "", "no separator"},
        {Cp("word¤"), "word", ""},
        {Cp("a¤b¤c"), "a", Cp("b¤c")},
        {Cp(" a ¤ b "), " a ", " b "},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line));
        EXPECT_EQ(EntryWord(c.line), c.word);
        EXPECT_EQ(EntryMeaning(c.line), c.meaning);
    }
}

// Each semicolon takes exactly one blank with it. In ";; ;" the first semicolon has no blank after
// it and stays, the second and its blank become the line break, and the last stays: ";\r\n;". A
// second blank, as in "two;  blanks", begins the next line.
TEST(EntryParts, DisplayFormTurnsEverySemicolonBlankIntoALineBreak) {
    struct Case {
        std::string_view meaning, shown;
    } cases[] = {
        {"a; b; c", "a\r\nb\r\nc"},
        {"ends in; ", "ends in\r\n"},
        {"two;  blanks", "two\r\n blanks"},
        {"a;b;", "a;b;"},
        {";; ;", ";\r\n;"},
        {"; ; ", "\r\n\r\n"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.meaning));
        EXPECT_EQ(MeaningForDisplay(c.meaning), c.shown);
    }
}

class LoadDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock count and the test's name keep the folders of different tests apart, also when
        // several test processes run at once.
        dir_ = std::filesystem::temp_directory_path() /
               ("lexidor-load-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        const auto path = dir_ / name;
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the path is returned. Binary mode keeps Windows from turning each LF into CR LF,
        // which would change the breaks under test.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::filesystem::path dir_;
};

TEST_F(LoadDictionaryTest, ReadsTheWholeFileAndKeepsItsOwnCopy) {
    const auto path = Write("lexidor.dat", Cp("abakus¤počitadlo\r\n\r\nabsolutní¤úplný\r\n\r\n"));
    const Dictionary dictionary = LoadDictionary(path);
    // Three lines: the empty one between the entries counts, the one at the end is dropped.
    ASSERT_EQ(dictionary.Count(), 3u);
    EXPECT_EQ(dictionary.Line(0), Cp("abakus¤počitadlo"));
    EXPECT_EQ(dictionary.Line(1), "");
    // Changing or truncating the file afterwards changes nothing that was loaded.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "x";
    EXPECT_EQ(dictionary.Line(2), Cp("absolutní¤úplný"));
}

TEST_F(LoadDictionaryTest, EmptyFileGivesAnEmptyDictionary) {
    EXPECT_TRUE(LoadDictionary(Write("empty.dat", "")).Empty());
    EXPECT_TRUE(LoadDictionary(Write("breaks.dat", "\r\n\r\n")).Empty());
}

TEST_F(LoadDictionaryTest, FailureNamesTheFullPathAndTheSystemsReason) {
    const auto missing = dir_ / "missing.dat";
    try {
        (void)LoadDictionary(missing);
        FAIL() << "no error for a missing file";
    } catch (const LoadError& error) {
        const std::string prefix = "Cannot open file \"" + missing.string() + "\". ";
        const std::string text = error.what();
        // ASSERT rather than EXPECT: the substr calls below start at prefix.size() and would throw
        // on a shorter text.
        ASSERT_EQ(text.substr(0, prefix.size()), prefix);
        EXPECT_GT(text.size(), prefix.size()) << "the system's reason is missing";
#ifndef _WIN32
        EXPECT_EQ(text.substr(prefix.size()), std::strerror(ENOENT));
#endif
    }
    // A relative path is reported in full.
    const auto cwd = std::filesystem::current_path();
    // The bare name below now resolves against dir_, so the message must hold the path of dir_ and
    // not just "missing.dat".
    std::filesystem::current_path(dir_);
    try {
        (void)LoadDictionary("missing.dat");
        FAIL() << "no error for a missing file";
    } catch (const LoadError& error) {
        // The quotes are part of the search, so the path must fill them from end to end.
        EXPECT_NE(std::string(error.what()).find("\"" + (dir_ / "missing.dat").string() + "\""), std::string::npos)
            << error.what();
    }
    std::filesystem::current_path(cwd);
#ifndef _WIN32
    // A folder of that name cannot be read as a dictionary.
    std::filesystem::create_directory(dir_ / "folder.dat");
    EXPECT_THROW((void)LoadDictionary(dir_ / "folder.dat"), LoadError);
#endif
}

} // namespace
} // namespace lexidor
