// lexidor-check: every check on a small fixture with the line it names, then the tool in process.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "check_tool.h"
#include "checker.h"
#include "lexidor/dictionary.h"
#include "output_file.h"
#include "temp_dir.h"
#include "test_text.h"

namespace lexidor::check {
namespace {

using test::Cp;
using namespace std::string_literals;
using Found = std::vector<std::pair<std::size_t, ProblemKind>>;

Found Check(const std::string& bytes) {
    Found found;
    for (const Problem& p : CheckDictionary(Dictionary::FromBytes(bytes), bytes.size()).problems) {
        EXPECT_FALSE(p.message.empty());
        found.emplace_back(p.line, p.kind);
    }
    return found;
}

TEST(Check, FindsEachSlipOnItsLine) {
    using K = ProblemKind;
    struct Case {
        const char* what;
        std::string bytes;
        Found found;
    };
    const Case cases[] = {
        {"clean, CR LF, a last line without a break", Cp("čaj¤nápoj\r\nkáva¤nápoj"), {}},
        {"clean, LF throughout, two separators", Cp("a¤b¤c\nb¤x; y\n"), {}},
        {"no separator", Cp("a¤x\r\nbez oddělovače\r\nc¤y\r\n"), {{2, K::NoSeparator}}},
        {"empty word, empty meaning",
         Cp("¤x\r\na¤\r\n¤\r\n"),
         {{1, K::EmptyWord}, {2, K::EmptyMeaning}, {3, K::EmptyWord}, {3, K::EmptyMeaning}}},
        {"empty line inside; trailing ones are dropped", "a\xA4x\r\n\r\nb\xA4y\r\n\r\n\r\n", {{2, K::EmptyLine}}},
        {"duplicate names no other", Cp("a¤1\r\nb¤2\r\na¤3\r\nA¤4\r\na¤5\r\n"), {{3, K::Duplicate}, {5, K::Duplicate}}},
        {"blanks around the word", "a \xA4x\r\n\tb\xA4y\r\nc d\xA4z\r\n", {{1, K::Blanks}, {2, K::Blanks}}},
        {"undefined bytes, one report a line",
         "a\x81\xA4x\x98\r\nb\xA4\x83\r\nc\xA4\x8A\r\n",
         {{1, K::UndefinedByte}, {2, K::UndefinedByte}}},
        {"undefined byte past sixteen bytes",
         "abcdefghijklmnopqrstuvwxyz\xA4"
         "0123456789\x90\r\n",
         {{1, K::UndefinedByte}}},
        {"NUL in a line", "a\xA4x\r\nb\xA4y\0z\xA4w\r\n"s, {{2, K::Nul}}},
        {"NUL after a break", "a\xA4x\r\n\0z\r\n"s, {{2, K::Nul}}},
        {"NUL after empty lines", "a\xA4x\r\n\r\n\r\n\0"s, {{4, K::Nul}}},
        {"NUL first", "\0a\xA4x"s, {{1, K::Nul}}},
        {"lone CR", "a\xA4x\rb\xA4y\r\n", {{1, K::LineEnd}}},
        {"LF CR: one report for the empty line it makes", "a\xA4x\n\rb\xA4y\n", {{2, K::LineEnd}}},
        {"mixed: reported once, at the first other", "a\xA4x\r\nb\xA4y\nc\xA4z\nd\xA4w\r\n", {{2, K::LineEnd}}},
        {"UTF-8, once, on the line of the first multi-byte letter",
         "a\xC2\xA4x\r\nb\xC2\xA4\xC4\x8D\x61j\r\n",
         {{1, K::Utf8}}},
        {"UTF-8 bytes 0x81 etc. are not undefined bytes there", "\xC4\x81\xC2\xA4x\r\n", {{1, K::Utf8}}},
        {"ASCII only is not UTF-8", "abc\xA4x\r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Check(c.bytes), c.found);
    }
}

TEST(Check, MessagesNameWhatToLookAt) {
    const std::string bytes = Cp("čaj¤1\r\nčaj¤2\r\n") + "x\x88\xA4y\r\n" + "a\xA4x\r\n\0abc"s;
    const auto problems = CheckDictionary(Dictionary::FromBytes(bytes), bytes.size()).problems;
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].message, "duplicate headword \"čaj\" (first at line 1)");
    EXPECT_EQ(problems[1].message, "byte 0x88 at column 2 has no character in Windows-1250");
    EXPECT_EQ(problems[2].message, "a NUL byte: nothing after it is read (3 more bytes)");

    const std::string utf8 = "p\xC5\x99\xC3\xADklad\xC2\xA4x\r\n"; // "příklad¤x"
    const auto told = CheckDictionary(Dictionary::FromBytes(utf8), utf8.size()).problems;
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].message.find("\"ř\" shows as \"Ĺ™\""), std::string::npos) << told[0].message;
    EXPECT_NE(told[0].message.find("lexidor-import"), std::string::npos) << told[0].message;
}

struct ToolResult {
    int status;
    std::string out, err;
};
ToolResult RunChecked(const std::vector<std::string>& args) {
    test::OutputFile out, err;
    const int status = RunCheck(args, out.get(), err.get());
    return {status, out.Bytes(), err.Bytes()};
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CheckTool, ReportsInGnuFormWithASummaryAndExitStatus) {
    test::TempDir dir;
    const auto clean = (*dir / "clean.dat").string();
    const auto slips = (*dir / "slips.dat").string();
    const std::string slipBytes = "a\xA4x\r\nbez\r\na\xA4y\r\n";
    std::ofstream(clean, std::ios::binary) << "a\xA4x\r\n";
    std::ofstream(slips, std::ios::binary) << slipBytes;

    const auto ok = RunChecked({clean});
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, clean + ": 1 line, no problems\n");

    const auto bad = RunChecked({slips});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, slips +
                           ":2: no \"¤\" between word and meaning: the whole line is the meaning of an empty word\n" +
                           slips + ":3: duplicate headword \"a\" (first at line 1)\n" + slips +
                           ": 3 lines, 2 problems: 1 duplicate, 1 no-separator\n");
    EXPECT_EQ(bad.err, "");
    EXPECT_EQ(ReadBytes(slips), slipBytes); // read, never written

    const auto json = RunChecked({"-j", slips});
    EXPECT_EQ(json.status, 1);
    const auto report = nlohmann::json::parse(json.out);
    EXPECT_EQ(report["file"], slips);
    EXPECT_EQ(report["lines"], 3);
    ASSERT_EQ(report["problems"].size(), 2u);
    EXPECT_EQ(report["problems"][1]["line"], 3);
    EXPECT_EQ(report["problems"][1]["kind"], "duplicate");
    EXPECT_EQ(report["summary"], "3 lines, 2 problems: 1 duplicate, 1 no-separator");

    const auto missing = RunChecked({(*dir / "none.dat").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("none.dat"), std::string::npos) << missing.err;
    EXPECT_EQ(RunChecked({(*dir).string()}).status, 2); // a folder
    EXPECT_EQ(RunChecked({"--bad-option"}).status, 2);
}

TEST(CheckTool, TheDictionaryBesideTheProgramIsClean) {
    // The build puts the real dictionary (or the sample) beside the programs, the tests among them.
    const auto result = RunChecked({});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("no problems"), std::string::npos) << result.out;
}

} // namespace
} // namespace lexidor::check
