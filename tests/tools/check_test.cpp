// lexidor-check: every check on a small fixture with the line it names, then the tool in process.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "check_tool.h"
#include "checker.h"
#include "file_bytes.h"
#include "lexidor/dictionary.h"
#include "lexidor/input_file.h"
#include "line_rules.h"
#include "output_file.h"
#include "temp_dir.h"
#include "test_text.h"

namespace lexidor::check {
namespace {

using test::Cp;
using namespace std::string_literals;
using Found = std::vector<std::pair<std::size_t, ProblemKind>>;

// Reduces the check of a whole text to pairs of line and kind, in the order reported, so comparing
// two lists also compares their order. The size passed is that of all the bytes, those after a NUL
// included.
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
    // Literals with a NUL inside carry the suffix s, because a string made from a plain literal
    // ends at its first NUL. A hex escape also takes in every hex digit after it: the "a" after
    // \x8D is therefore written \x61, and the literal with \xA4 before "0123456789" is split in
    // two.
    const Case cases[] = {
        {"clean, CR LF, a last line without a break", Cp("čaj¤nápoj\r\nkáva¤nápoj"), {}},
        {"clean, LF throughout, two separators", Cp("a¤b¤c\nb¤x; y\n"), {}},
        {"no separator", Cp("a¤x\r\nbez oddělovače\r\nc¤y\r\n"), {{2, K::NoSeparator}}},
        {"empty word, empty meaning",
         Cp("¤x\r\na¤\r\n¤\r\n"),
         {{1, K::EmptyWord}, {2, K::EmptyMeaning}, {3, K::EmptyWord}, {3, K::EmptyMeaning}}},
        {"empty line inside; trailing ones are dropped", "a\xA4x\r\n\r\nb\xA4y\r\n\r\n\r\n", {{2, K::EmptyLine}}},
        {"empty lines in a row, each reported; trailing LF CR and lone CR dropped",
         "a\xA4x\n\n\n\nb\xA4y\n\r\r\n",
         {{2, K::EmptyLine}, {3, K::EmptyLine}, {4, K::EmptyLine}}},
        {"mixed, first seen on an empty line among others",
         "a\xA4x\r\n\n\nb\xA4y\r\nc\xA4z\r\n",
         {{2, K::EmptyLine}, {2, K::LineEnd}, {3, K::EmptyLine}}},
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
        {"NUL before the separator: told once, not as a missing one too", "a\xA4x\r\nbc\0\xA4w\r\n"s, {{2, K::Nul}}},
        {"NUL right after the separator: no empty meaning", "a\xA4\0x"s, {{1, K::Nul}}},
        {"NUL after a word with blanks: they are the line's own", "a \xA4x\0"s, {{1, K::Blanks}, {1, K::Nul}}},
        {"empty file", "", {{1, K::EmptyFile}}},
        {"line breaks only", "\r\n\n\r", {{1, K::EmptyFile}}},
        {"a NUL first is no empty file", "\0"s, {{1, K::Nul}}},
        {"lone CR", "a\xA4x\rb\xA4y\r\n", {{1, K::LineEnd}}},
        {"empty lines of lone CRs in a row: both problems on each",
         "a\xA4x\r\r\rb\xA4y\r\n",
         {{1, K::LineEnd}, {2, K::LineEnd}, {2, K::EmptyLine}, {3, K::LineEnd}, {3, K::EmptyLine}}},
        {"separators alone in a row, the last cut by a NUL",
         "\xA4\n\xA4\n\xA4\0"s,
         {{1, K::EmptyWord},
          {1, K::EmptyMeaning},
          {2, K::EmptyWord},
          {2, K::EmptyMeaning},
          {3, K::EmptyWord},
          {3, K::Nul}}},
        {"LF CR: one report for the empty line it makes", "a\xA4x\n\rb\xA4y\n", {{2, K::LineEnd}}},
        {"mixed, as many of each: reported once, at the first unlike line 1",
         "a\xA4x\r\nb\xA4y\nc\xA4z\nd\xA4w\r\n",
         {{2, K::LineEnd}}},
        {"mixed: only line 1 ends in LF, and it is the one named", "a\xA4x\nb\xA4y\r\nc\xA4z\r\n", {{1, K::LineEnd}}},
        {"mixed: the odd line in the middle", "a\xA4x\nb\xA4y\r\nc\xA4z\nd\xA4w\n", {{2, K::LineEnd}}},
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

// Lines in a row with the same slips are kept as one note and no hash, whatever their number, and still told one
// by one: a file of a million empty lines or lone CRs costs the check no memory a line.
TEST(Check, LinesInARowWithTheSameSlipsCostOneNote) {
    // The number beside each shape is how many problems one such line has: a lone CR is a wrong
    // line end and an empty line, so 2; a separator before a lone CR lacks word and meaning and
    // has the wrong end, so 3.
    const std::pair<const char*, std::size_t> shapes[] = {
        {"\r\n", 1}, {"\r", 2}, {"\xA4\r\n", 2}, {"\xA4\r", 3}, {"no separator\r\n", 1}};
    constexpr std::size_t kLines = 100000;
    for (const auto& [shape, problems] : shapes) {
        SCOPED_TRACE(shape);
        std::string text = "a\xA4x\r\n";
        for (std::size_t i = 0; i < kLines; ++i) {
            text += shape;
        }
        text += "b\xA4y\r\n";
        // The first pass is run by hand here, since Check returns only the problems and not the
        // notes and hashes kept on the way.
        FirstPass first;
        first.Read(text);
        first.Finish(text.size());
        EXPECT_EQ(first.notes.size(), 1u);
        // The two words are "a" and "b" around the run. A repeated line has no word of its own,
        // even "no separator", whose whole text counts as a meaning.
        EXPECT_EQ(first.hashes.Words(), 2u);
        const auto found = Check(text);
        // This must stop the test on a mismatch, because front and back below are undefined on an
        // empty list. For the separator before a lone CR it expects 3 * 100000 = 300000 problems.
        ASSERT_EQ(found.size(), problems * kLines);
        EXPECT_EQ(found.front().first, 2u);
        EXPECT_EQ(found.back().first, kLines + 1);
    }
}

TEST(Check, MessagesNameWhatToLookAt) {
    const std::string bytes = Cp("čaj¤1\r\nčaj¤2\r\n") + "x\x88\xA4y\r\n" + "a\xA4x\r\n\0abc"s;
    const auto problems = CheckDictionary(Dictionary::FromBytes(bytes), bytes.size()).problems;
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].message, "duplicate headword \"čaj\" (first at line 1)");
    EXPECT_EQ(problems[1].message, "byte 0x88 at column 2 has no character in Windows-1250");
    EXPECT_EQ(problems[2].message, "a NUL byte: nothing after it is read (3 more bytes)");

    const std::string mixed = "a\xA4x\nb\xA4y\r\nc\xA4z\r\nd\xA4w\r\n";
    const auto odd = CheckDictionary(Dictionary::FromBytes(mixed), mixed.size()).problems;
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0].message, "mixed line ends: this line ends in LF (1 line does), 3 lines in CR LF (the first is "
                              "line 2)");
    const auto empty = CheckDictionary(Dictionary::FromBytes(""), 0).problems;
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].message, "the file is empty: a dictionary without entries");

    const std::string utf8 = "p\xC5\x99\xC3\xADklad\xC2\xA4x\r\n"; // "příklad¤x"
    const auto told = CheckDictionary(Dictionary::FromBytes(utf8), utf8.size()).problems;
    ASSERT_EQ(told.size(), 1u);
    // "ř" is the bytes C5 99 in UTF-8, and Windows-1250 reads these as "Ĺ" and "™". Only parts of
    // this message are compared, so its other wording may change freely.
    EXPECT_NE(told[0].message.find("\"ř\" shows as \"Ĺ™\""), std::string::npos) << told[0].message;
    EXPECT_NE(told[0].message.find("lexidor-import"), std::string::npos) << told[0].message;
}

// Lines that hold every slip, one or more to a line, in a mix that a fixed generator repeats: words that come
// back, blanks, missing parts, undefined bytes, every kind of line break and runs of empty lines.
std::string MixedSlips(std::size_t lines, bool utf8) {
    // The numbers passed to next below are the lengths of these arrays, 8, 5 and 7, and must
    // change with them. CR LF stands three times among the ends to make it more frequent than the
    // others.
    const char* const words[] = {"a", "b", "a ", "\tc", "", "d\x81", "e", "b"};
    const char* const meanings[] = {"x", "", "y; z", "\x98w", "v\x83"};
    const char* const ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r", "\n\r", "\r\n\r\n\r\n"};
    std::uint32_t state = 12345;
    auto next = [&](std::uint32_t n) {
        // Unsigned arithmetic wraps by definition, so the sequence is the same on every platform.
        // The upper 16 bits are used because the low bits of such a generator repeat after short
        // periods. Another call to next anywhere in the loop shifts all the text that follows.
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    std::string bytes;
    for (std::size_t i = 0; i < lines; ++i) {
        bytes += words[next(8)];
        if (next(2) != 0) {
            // The number also changes what the slip is: "a " with 5 becomes "a 5", whose blank is
            // now inside the word, and the empty word becomes "5". Half of the lines on average go
            // without a number and keep the slip as listed.
            bytes += std::to_string(next(40)); // so that some words come back and others do not
        }
        if (next(10) != 0) {
            // About one line in ten gets no separator.
            bytes += utf8 ? "\xC2\xA4" : "\xA4";
        }
        bytes += meanings[next(5)];
        bytes += ends[next(7)];
    }
    if (utf8) {
        // These three bytes would make the text invalid as UTF-8. The search may start from the
        // front each time and still ends, since neither byte of the "č" put in is one of those
        // sought.
        for (auto at = bytes.find_first_of("\x81\x83\x98"); at != std::string::npos;
             at = bytes.find_first_of("\x81\x83\x98")) {
            bytes.replace(at, 1, "\xC4\x8D"); // "č"
        }
    }
    return bytes;
}

TEST(Check, StreamedInPiecesFindsWhatTheWholeTextShows) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string mixed = MixedSlips(3000, false);
    const std::string utf8 = MixedSlips(3000, true);
    std::string ascii;
    for (int i = 0; i < 300; ++i) {
        // These lines have no separator, so problems arise long before the first letter that can
        // show the text to be UTF-8.
        ascii += "no separator " + std::to_string(i) + "\r\n"; // ASCII: no letter of two bytes
    }
    const Case cases[] = {
        {"every slip, Windows-1250", mixed},
        {"every slip, UTF-8", utf8},
        {"UTF-8 until a Windows-1250 letter near the end", utf8 + "\xE8\xA4x\r\n"},
        {"UTF-8, its first letter of two bytes far down", ascii + utf8},
        {"a NUL after all", mixed + "a\xA4x\0rest\r\n"s},
        {"empty lines at the end", mixed + "\r\n\n\r\n\r"},
        {"CR LF and LF CR at every place", "a\xA4x\r\n\n\r\r\n\n\rb\xA4y\r\r\n\n\r"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto whole = CheckDictionary(Dictionary::FromBytes(c.bytes), c.bytes.size()).problems;
        // Two empty lists would agree without proving anything, so each case must have at least
        // one problem.
        ASSERT_FALSE(whole.empty());
        const auto path = *dir / "streamed.dat";
        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file before CheckFile opens it. Each case overwrites the file of the one before.
        std::ofstream(path, std::ios::binary) << c.bytes;
        // The smallest sizes ask for reads that end between CR and LF or between the two bytes of
        // a letter, where the state must carry over from one piece to the next.
        for (const std::size_t buffer : {std::size_t{1}, std::size_t{5}, std::size_t{64}, std::size_t{4096}}) {
            SCOPED_TRACE(buffer);
            std::vector<Problem> streamed;
            const CheckSummary summary = CheckFile(
                path, [&](const Problem& problem) { streamed.push_back(problem); }, buffer);
            // The loop below indexes both lists by the length of the whole one, so a shorter
            // streamed list must end the test here.
            ASSERT_EQ(streamed.size(), whole.size());
            for (std::size_t i = 0; i < whole.size(); ++i) {
                EXPECT_EQ(streamed[i].line, whole[i].line) << i;
                EXPECT_EQ(streamed[i].kind, whole[i].kind) << i;
                EXPECT_EQ(streamed[i].message, whole[i].message) << i;
            }
            EXPECT_EQ(summary.lines, Dictionary::FromBytes(c.bytes).Count());
        }
    }
}

TEST(Check, ATextThatChangesBetweenItsReadingsIsNotReported) {
    // Two equal words send the check back to the text; it then finds other words.
    std::size_t readings = 0;
    // The reader counts its calls and gives "a" twice on the first one, but "b" and "a" on the
    // second, so the duplicate that the first reading promised is gone.
    const TextReader read = [&](const std::function<void(std::string_view)>& stretch) {
        stretch(readings++ == 0 ? "a\xA4x\r\na\xA4y\r\n" : "b\xA4x\r\na\xA4y\r\n");
    };
    std::size_t problems = 0;
    EXPECT_THROW(CheckText(read, 12, [&](const Problem&) { ++problems; }), TextChanged);
    EXPECT_EQ(readings, 2u);
    // The exception must come before the sink is called: a caller never gets a duplicate that the
    // second reading did not bear out.
    EXPECT_EQ(problems, 0u);
}

#ifndef _WIN32 // a file open for reading there cannot be cut short
// A file cut short while the check reads it again (its first duplicate, on line 2, is told as the second reading
// comes by, and the sink cuts the file there) ends the check with the readers' own message.
TEST(Check, AFileCutShortWhileCheckedIsAClearError) {
    // The first two lines are the only duplicate near the start. The numbered words that follow
    // all differ, so nothing else is reported until the last line, and they fill the file to 6
    // MiB.
    std::string bytes = "a\xA4x\r\na\xA4y\r\n";
    for (std::size_t i = 0; bytes.size() < (std::size_t{6} << 20); ++i) {
        bytes += "word" + std::to_string(i) + "\xA4meaning\r\n";
    }
    // A third "a" lies far beyond the cut. Had the check read on to it, there would be a second
    // problem, which the count at the end rules out.
    bytes += "a\xA4z\r\n";
    test::TempDir dir;
    const auto path = *dir / "cut.dat";
    std::ofstream(path, std::ios::binary) << bytes;
    std::size_t problems = 0;
    try {
        (void)CheckFile(path, [&](const Problem&) {
            if (problems++ == 0) {
                // The cut is made from inside the sink, so CheckFile is still at work. What
                // remains is 1 MiB and 100 bytes of more than 6 MiB.
                std::filesystem::resize_file(path, (std::size_t{1} << 20) + 100);
            }
        });
        ADD_FAILURE() << "the check went on";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.what(), "Cannot open file \"" + std::filesystem::absolute(path).string() + "\". " +
                                std::string(kFileBecameShorter));
    }
    EXPECT_EQ(problems, 1u);
}
#endif

struct ToolResult {
    int status;
    std::string out, err;
};
// The arguments start after the program's name. The run is a statement of its own because both
// outputs can be read only once the tool has written them.
ToolResult RunChecked(const std::vector<std::string>& args) {
    test::OutputFile out, err;
    const int status = RunCheck(args, out.get(), err.get());
    return {status, out.Bytes(), err.Bytes()};
}

using test::ReadBytes;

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
    // The exit status is 0 for a clean file, 1 when problems were found and 2 when the check could
    // not be made, as for a missing file, a folder or an unknown option.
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
    // The list is indexed below, and reading past the end of a constant JSON array is undefined,
    // so a wrong length must stop the test.
    ASSERT_EQ(report["problems"].size(), 2u);
    EXPECT_EQ(report["problems"][1]["line"], 3);
    EXPECT_EQ(report["problems"][1]["kind"], "duplicate");
    EXPECT_EQ(report["summary"], "3 lines, 2 problems: 1 duplicate, 1 no-separator");

    const auto emptyFile = (*dir / "empty.dat").string();
    std::ofstream(emptyFile, std::ios::binary).close();
    const auto empty = RunChecked({emptyFile});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.out, emptyFile + ":1: the file is empty: a dictionary without entries\n" + emptyFile +
                             ": 0 lines, 1 problem: 1 empty-file\n");

    const auto missing = RunChecked({(*dir / "none.dat").string()});
    EXPECT_EQ(missing.status, 2);
    // When the file cannot be read, the report stays empty and the error, with the file's name,
    // goes to the other stream.
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("none.dat"), std::string::npos) << missing.err;
    EXPECT_EQ(RunChecked({(*dir).string()}).status, 2); // a folder
    EXPECT_EQ(RunChecked({"--bad-option"}).status, 2);
}

TEST(CheckTool, TheDictionaryBesideTheProgramIsClean) {
    // The build puts the real dictionary (or the sample) beside the programs, the tests among them.
    const auto result = RunChecked({});
    // Without arguments the tool takes the dictionary beside the program, so this result depends
    // on the build's data as well as on the code. Both outputs are printed on failure to show
    // which line is at fault.
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("no problems"), std::string::npos) << result.out;
}

} // namespace
} // namespace lexidor::check
