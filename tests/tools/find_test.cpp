// lexidor-find in process: RunFind with the arguments a user types, its output and messages caught in files.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "find_run.h"
#include "lexidor/cp1250.h"
#include "lexidor/version.h"
#include "output_file.h"
#include "temp_dir.h"
#include "test_text.h"

namespace fs = std::filesystem;

namespace {

using lexidor::test::Cp;
using lexidor::test::TempDir;

using Result = lexidor::test::FindResult;
using lexidor::test::RunFindCaught;

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Join(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) {
        text += " [" + arg + "]";
    }
    return text;
}

bool OneLine(const std::string& text) {
    return !text.empty() && text.find('\n') == text.size() - 1;
}

const std::string kDictionary = Cp("abeceda¤seznam písmen; úplný\r\n" // 1
                                   "Absolutní¤naprostý, úplný\r\n"    // 2
                                   "\r\n"                             // 3 empty line
                                   "čaj¤nápoj\r\n"                    // 4
                                   "chata¤malý dům\r\n"               // 5
                                   "bez oddělovače\r\n"               // 6 no separator
                                   "¤jen význam\r\n"                  // 7 separator first
                                   "-ismus¤přípona\r\n"               // 8
                                   "Čech¤obyvatel Čech\r\n"           // 9
                                   "ärger¤zlost\r\n"                  // 10
                                   "médium¤prostředník; ¤ znak\r\n"   // 11
                                   "quote\"\\¤tab\there\r\n"          // 12
                                   "€uro¤měna „\u0081\r\n");          // 13 U+0081 is byte 0x81

class Find : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        WriteFile(Dict(), kDictionary);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static fs::path Dict() { return **dir_ / "dict.dat"; }
    // RunFind on the suite's dictionary.
    static Result Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"-d", Dict().string()});
        return RunFindCaught(args);
    }
    static TempDir* dir_;
};
TempDir* Find::dir_ = nullptr;

TEST_F(Find, PrintsMatchesInEachFormatAndMode) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
        int status;
    };
    const Case cases[] = {
        // word<TAB>meaning in UTF-8, the meaning as stored
        {{"abe"}, "abeceda\tseznam písmen; úplný\n", 0},
        {{"ABS"}, "Absolutní\tnaprostý, úplný\n", 0},
        {{"-m", "contains", "HAT"}, "chata\tmalý dům\n", 0},
        {{"--mode", "meaning", "úplný"}, "abeceda\tseznam písmen; úplný\nAbsolutní\tnaprostý, úplný\n", 0},
        {{"-m", "meaning", "bez"}, "\tbez oddělovače\n", 0},
        {{"€u"}, "€uro\tměna „\u0081\n", 0},
        // the query is converted to Windows-1250; accented letters match only as written (the near words that a
        // lookup finding nothing names on stderr are left out here: find_fold_test.cpp tests them)
        {{"-n", "čaj"}, "4\n", 0},
        {{"-n", "--no-suggest", "ČAJ"}, "", 1},
        {{"-n", "-m", "contains", "ech"}, "9\n", 0},
        {{"-n", "-m", "letter", "c"}, "4\n5\n9\n", 0},
        {{"--numbers", "-m", "letter", "C"}, "4\n5\n9\n", 0},
        // č is listed under C, as the window lists it
        {{"-n", "-m", "letter", "č"}, "4\n5\n9\n", 0},
        {{"-n", "-m", "letter", "Č"}, "4\n5\n9\n", 0},
        {{"-n", "-m", "letter", "e"}, "", 1},
        {{"-n", "ab"}, "1\n2\n", 0},
        // not trimmed
        {{"-n", "--no-suggest", "abeceda "}, "", 1},
        {{"-n", "-m", "meaning", "malý "}, "5\n", 0},
        {{"-n", "-m", "meaning", " znak"}, "11\n", 0},
        // the separator is never in a word; in a meaning only as a further separator
        {{"-n", "¤"}, "", 1},
        {{"-n", "-m", "meaning", "¤"}, "11\n", 0},
        {{"-n", "--", "-ism"}, "8\n", 0},
        {{"-n", "--", "-"}, "8\n", 0},
        {{"-n", "zzz"}, "", 1},
        {{"-j", "zzz"}, "[]\n", 1},
        // every line, empty ones included, counted from 1 as editors count them
        {{"--all", "-n"}, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n", 0},
        {{"--all"},
         "abeceda\tseznam písmen; úplný\nAbsolutní\tnaprostý, úplný\n\t\nčaj\tnápoj\nchata\tmalý dům\n"
         "\tbez oddělovače\n\tjen význam\n-ismus\tpřípona\nČech\tobyvatel Čech\närger\tzlost\n"
         "médium\tprostředník; ¤ znak\nquote\"\\\ttab\there\n€uro\tměna „\u0081\n",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Join(c.args));
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(Find, JsonIsOneArrayOfLineWordMeaning) {
    using nlohmann::json;
    struct Case {
        std::vector<std::string> args;
        json expected;
    };
    const Case cases[] = {
        {{"-j", "-m", "letter", "c"},
         json::array({{{"line", 4}, {"word", "čaj"}, {"meaning", "nápoj"}},
                      {{"line", 5}, {"word", "chata"}, {"meaning", "malý dům"}},
                      {{"line", 9}, {"word", "Čech"}, {"meaning", "obyvatel Čech"}}})},
        {{"--json", "quote"}, json::array({{{"line", 12}, {"word", "quote\"\\"}, {"meaning", "tab\there"}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Join(c.args));
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 0);
        ASSERT_TRUE(json::accept(r.out)) << r.out;
        EXPECT_EQ(json::parse(r.out), c.expected);
        // the keys in the documented order
        EXPECT_LT(r.out.find("\"line\""), r.out.find("\"word\""));
        EXPECT_LT(r.out.find("\"word\""), r.out.find("\"meaning\""));
    }
    // One entry a line, the brackets on lines of their own.
    EXPECT_EQ(Run({"-j", "-m", "letter", "C"}).out,
              "[\n{\"line\":4,\"word\":\"čaj\",\"meaning\":\"nápoj\"},\n"
              "{\"line\":5,\"word\":\"chata\",\"meaning\":\"malý dům\"},\n"
              "{\"line\":9,\"word\":\"Čech\",\"meaning\":\"obyvatel Čech\"}\n]\n");

    const Result all = Run({"--all", "-j"});
    EXPECT_EQ(all.status, 0);
    const json entries = json::parse(all.out);
    ASSERT_EQ(entries.size(), 13u);
    EXPECT_EQ(entries[0], json({{"line", 1}, {"word", "abeceda"}, {"meaning", "seznam písmen; úplný"}}));
    EXPECT_EQ(entries[2], json({{"line", 3}, {"word", ""}, {"meaning", ""}}));
    EXPECT_EQ(entries[5], json({{"line", 6}, {"word", ""}, {"meaning", "bez oddělovače"}}));
    EXPECT_EQ(entries[6], json({{"line", 7}, {"word", ""}, {"meaning", "jen význam"}}));
    EXPECT_EQ(entries[12], json({{"line", 13}, {"word", "€uro"}, {"meaning", "měna „\u0081"}}));
}

TEST_F(Find, QueryOutsideWindows1250IsRefusedAndSaysWhy) {
    struct Case {
        std::string query;
        std::string says;
    } cases[] = {
        {"ā", "a character that Windows-1250 cannot hold (U+0101) at byte 0"},
        {"ab€ā", "a character that Windows-1250 cannot hold (U+0101) at byte 5"},
        {"\xFF", "bytes that are not UTF-8 at byte 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const Result r = Run({"-m", "contains", c.query});
        EXPECT_EQ(r.status, 2); // refused, as an empty query is
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(OneLine(r.err)) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // Still an answer in the chosen format.
    const Result json = Run({"-j", "ā"});
    EXPECT_EQ(json.status, 2);
    EXPECT_EQ(json.out, "[]\n");
}

TEST_F(Find, BadUsageIsStatus2WithOneLineMessage) {
    const std::vector<std::string> cases[] = {
        {},                        // no query
        {"-n"},                    // no query
        {"-x", "a"},               // unknown option
        {"-n", "-ism"},            // a query that starts with "-" needs "--"
        {"-m", "letters", "a"},    // unknown mode
        {"-m", "0", "a"},          // modes go by name
        {"-n", "-j", "a"},         // one format only
        {"--all", "a"},            // --all takes no query
        {"--all", "-m", "letter"}, // nor a mode
        {"a", "b"},                // one query
        {"-d"},                    // missing file name
        {""},                      // an empty query, in every mode
        {"-n", "-m", "meaning", ""},
        {"-m", "letter", ""},
        {"-m", "letter", "abc"}, // the letter mode takes one letter of the letter bar
        {"-m", "letter", "ch"},
        {"-m", "letter", "ä"},
        {"-m", "letter", "1"},
        {"-m", "letter", "\xFF"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(Join(args));
        const Result r = Run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(OneLine(r.err)) << r.err;
        EXPECT_EQ(r.err.rfind("lexidor-find: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("(see --help)"), std::string::npos) << r.err;
    }
    EXPECT_EQ(Run({""}).err, "lexidor-find: the query is empty: give the text to look for (see --help)\n");
    EXPECT_EQ(Run({"-m", "letter", "ä"}).err,
              "lexidor-find: -m letter takes one letter, A-Z or a Czech accented one listed under its base letter (č "
              "under C), not \"ä\" (see --help)\n");
    // An empty file name is an error of its own, not the default dictionary.
    const Result empty = RunFindCaught({"-d", "", "a"});
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(empty.err, "lexidor-find: --dict: the dictionary's name is empty (see --help)\n");
}

TEST_F(Find, HelpAndVersion) {
    const Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--all"), std::string::npos);
    EXPECT_NE(help.out.find("Examples"), std::string::npos);
    EXPECT_EQ(help.err, "");
    const Result version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    // The one version of the window, the packages and every tool: all four parts.
    EXPECT_EQ(version.out.substr(0, version.out.find('\n') + 1),
              std::string("lexidor-find ") + lexidor::kVersion + "\n");
    EXPECT_NE(version.out.find("\nLicense GPL-3.0-or-later: GNU GPL version 3 or later"), std::string::npos)
        << version.out;
}

TEST_F(Find, UnreadableDictionaryIsStatus2NamingTheFile) {
    TempDir dir;
    const fs::path locked = *dir / "locked.dat";
    WriteFile(locked, kDictionary);
    fs::permissions(locked, fs::perms::none);
    // root reads a file whatever its permissions, so the locked file only tells something for other users; on
    // Windows "none" only makes the file read-only.
#ifdef _WIN32
    const bool lockedIsReadable = true;
#else
    const bool lockedIsReadable = geteuid() == 0;
#endif
    std::vector<fs::path> paths = {*dir / "missing.dat", *dir};
    if (!lockedIsReadable) {
        paths.push_back(locked);
    }
    for (const fs::path& path : paths) {
        SCOPED_TRACE(path.string());
        const Result r = RunFindCaught({"-d", path.string(), "-n", "a"});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(OneLine(r.err)) << r.err;
        EXPECT_NE(r.err.find(path.string()), std::string::npos) << r.err;
    }
    fs::permissions(locked, fs::perms::owner_all); // Windows deletes no read-only file
}

TEST_F(Find, EmptyDictionaryPrintsNothing) {
    TempDir dir;
    WriteFile(*dir / "empty.dat", "");
    WriteFile(*dir / "blank.dat", "\r\n\r\n"); // trailing empty lines are no lines
    for (const char* name : {"empty.dat", "blank.dat"}) {
        SCOPED_TRACE(name);
        const std::string path = (*dir / name).string();
        const Result all = RunFindCaught({"-d", path, "--all"});
        EXPECT_EQ(all.status, 1);
        EXPECT_EQ(all.out, "");
        const Result json = RunFindCaught({"-d", path, "--all", "-j"});
        EXPECT_EQ(json.status, 1);
        EXPECT_EQ(json.out, "[]\n");
        EXPECT_EQ(RunFindCaught({"-d", path, "-m", "letter", "A"}).status, 1);
    }
}

// A dictionary an editor saved as UTF-8 is read as Windows-1250 all the same, so the output is what it always
// was; standard error says once what happened and how to mend it.
TEST_F(Find, ADictionaryInUtf8IsToldOnceWithItsMend) {
    TempDir dir;
    const std::string utf8 = (*dir / "utf8.dat").string();
    const std::string ascii = (*dir / "ascii.dat").string();
    WriteFile(utf8, "\xC4\x8D"
                    "aj\xC2\xA4n\xC3\xA1poj\r\ncaj\xC2\xA4x\r\nab\xC2\xA4y\r\n"); // "čaj¤nápoj" in UTF-8
    WriteFile(ascii, "xaj\xA4napoj\r\ncaj\xA4x\r\nab\xA4y\r\n"); // the same without the letters of UTF-8
    const std::string warning = "lexidor-find: warning: " + utf8 +
                                " is UTF-8, not Windows-1250: \"č\" shows as \"ÄŤ\" and every accented letter as two "
                                "wrong ones. Convert it: copy it to a name ending in .txt and run lexidor-import "
                                "--force NAME.txt lexidor.dat\n";
    struct Case {
        std::vector<std::string> args;
        std::string input; // for --batch
        std::string out;
        int status;
    } cases[] = {
        {{"-n", "caj"}, "", "2\n", 0},
        {{"-c", "-m", "contains", "aj"}, "", "2\n", 0},
        {{"-n", "-m", "word", "ab\xC3\x82"}, "", "3\n", 0}, // "¤" read as "Â¤": its first byte ends the word
        {{"--all", "-c"}, "", "3\n", 0},
        {{"-n", "--no-suggest", "xyz"}, "", "", 1},
        {{"--batch", "-n"}, "caj\nab\nxyz\n", "caj\t2\nab\t3\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Join(c.args));
        for (const std::string& path : {utf8, ascii}) {
            std::vector<std::string> args = {"-d", path};
            args.insert(args.end(), c.args.begin(), c.args.end());
            if (path == ascii && std::find(c.args.begin(), c.args.end(), "word") != c.args.end()) {
                continue; // the ASCII file has no "Â"
            }
            const Result r = lexidor::test::RunFindWithInput(args, c.input);
            EXPECT_EQ(r.out, c.out);
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.err, path == utf8 ? warning : "");
        }
    }
}

TEST_F(Find, FailedWriteIsStatus2) {
    // A stream opened for reading takes no bytes: every write to it fails.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-n", "ab"}, {"--all", "-j"}}) {
        SCOPED_TRACE(Join(args));
        std::vector<std::string> withDict = {"-d", Dict().string()};
        withDict.insert(withDict.end(), args.begin(), args.end());
        const Result r = RunFindCaught(withDict, "rb");
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.starts_with("lexidor-find: standard output: cannot write (")) << r.err;
    }
}

// A byte that JSON escapes (a quote, a backslash, a tab) at every place of fields longer than the blocks the escape
// test reads at a time, and in none: each field comes back whole from a JSON reader.
TEST_F(Find, JsonEscapesEveryByteItMustWhereverItLies) {
    TempDir dir;
    std::string dictionary;
    nlohmann::json expected = nlohmann::json::array();
    const char* const escaped[] = {"\"", "\\", "\t", ""};
    std::size_t line = 0;
    for (const char* special : escaped) {
        for (std::size_t at = 0; at <= 20; ++at) {
            const std::string word = "w" + std::string(at, 'x') + special + std::string(20 - at, 'y');
            const std::string meaning = std::string(20 - at, 'm') + special + Cp("č") + std::string(at, 'n');
            dictionary += word + "\xA4" + meaning + "\r\n";
            expected.push_back({{"line", ++line}, {"word", word}, {"meaning", lexidor::Cp1250ToUtf8(meaning)}});
        }
    }
    WriteFile(*dir / "escapes.dat", dictionary);
    const Result r = RunFindCaught({"-d", (*dir / "escapes.dat").string(), "-j", "w"});
    EXPECT_EQ(r.status, 0);
    ASSERT_TRUE(nlohmann::json::accept(r.out)) << r.out;
    EXPECT_EQ(nlohmann::json::parse(r.out), expected);
}

TEST_F(Find, LongOutputArrivesWholeAndInOrder) {
    // More than the tool's output block, so it is written in several pieces.
    TempDir dir;
    const std::size_t count = 80000;
    std::string dictionary;
    std::string expected;
    const std::string meaning = Cp("¤černý čaj a káva\r\n");
    for (std::size_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        dictionary += "w" + n + meaning;
        expected += "w" + n + "\tčerný čaj a káva\n";
    }
    WriteFile(*dir / "big.dat", dictionary);
    const Result r = RunFindCaught({"-d", (*dir / "big.dat").string(), "W"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.size(), expected.size());
    EXPECT_TRUE(r.out == expected); // not EXPECT_EQ: a failure would print megabytes
    const Result json = RunFindCaught({"-d", (*dir / "big.dat").string(), "-j", "-m", "letter", "w"});
    EXPECT_EQ(json.status, 0);
    const nlohmann::json entries = nlohmann::json::parse(json.out);
    ASSERT_EQ(entries.size(), count);
    EXPECT_EQ(entries.back(), nlohmann::json({{"line", count}, {"word", "w79999"}, {"meaning", "černý čaj a káva"}}));
}

} // namespace
