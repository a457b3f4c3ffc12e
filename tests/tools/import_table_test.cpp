// Text tables read by the import: the encodings, the byte-order mark, both separators, StarDict's escapes and the
// line ends, each read into lexidor.dat bytes; and the round trips of a lexidor.dat through the writers and the
// import, the text table's back to every byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "file_bytes.h"
#include "importer.h"
#include "lexidor/dictionary.h"
#include "table/text_table.h"
#include "table_round_trip.h"
#include "temp_dir.h"
#include "test_text.h"
#include "written_files.h"

namespace lexidor::import {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::Cp;

fs::path Write(const test::TempDir& dir, const std::string& name, std::string_view bytes) {
    const fs::path path = *dir / name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST(TextTable, ReadsEncodingsSeparatorsEscapesAndLineEnds) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string dat; // the lexidor.dat expected, Windows-1250
        TableEncoding encoding;
    };
    const Case cases[] = {
        {"UTF-8, tab, LF", "čaj\tnápoj\nkáva\tčerná\n", Cp("čaj¤nápoj\r\nkáva¤černá\r\n"), TableEncoding::Utf8},
        {"UTF-8 with BOM, CR LF",
         "\xEF\xBB\xBF"
         "čaj\tnápoj\r\n",
         Cp("čaj¤nápoj\r\n"), TableEncoding::Utf8WithBom},
        {"Windows-1250, tab", Cp("čaj\tnápoj\r\n"), Cp("čaj¤nápoj\r\n"), TableEncoding::Cp1250},
        {"UTF-8 ¤, no break at the end", "čaj¤nápoj", Cp("čaj¤nápoj\r\n"), TableEncoding::Utf8},
        {"Windows-1250 ¤ (a lexidor.dat)", Cp("čaj¤nápoj; horký\r\n"), Cp("čaj¤nápoj; horký\r\n"),
         TableEncoding::Cp1250},
        {"ASCII reads as UTF-8", "tea\tdrink\n",
         "tea\xA4"
         "drink\r\n",
         TableEncoding::Utf8},
        {"escapes after a tab", "a\\\\b\tx\\ny\\tz\\\\n\\q\\\n", "a\\b\xA4x; y\tz\\n\\q\\\r\n", TableEncoding::Utf8},
        {"no escapes on a ¤ line", "c:\\new¤a\\nb\\t\n",
         "c:\\new\xA4"
         "a\\nb\\t\r\n",
         TableEncoding::Utf8},
        {"a tab before ¤ separates", "a\tb¤c\n",
         "a\xA4"
         "b\xA4"
         "c\r\n",
         TableEncoding::Utf8},
        {"a ¤ before a tab separates", "a¤b\tc\n",
         "a\xA4"
         "b\tc\r\n",
         TableEncoding::Utf8},
        {"lone CR and LF CR end lines; empty lines go", "\na\tb\rc\td\n\re\tf\n\n",
         "a\xA4"
         "b\r\nc\xA4"
         "d\r\ne\xA4"
         "f\r\n",
         TableEncoding::Utf8},
        {"empty meaning, blanks kept", " a \t b; \n", " a \xA4 b; \r\n", TableEncoding::Utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        std::string out;
        const auto summary = ImportTextTable(Write(dir, "t.tsv", c.bytes), out);
        EXPECT_EQ(out, c.dat);
        EXPECT_EQ(ReadTextTable(c.bytes, "t.tsv").encoding, c.encoding);
        EXPECT_EQ(summary.encoding, TableEncodingName(c.encoding));
        EXPECT_EQ(summary.SkippedCount(), 0u);
    }
}

TEST(TextTable, SkipsWhatCannotBeALineAndSaysWhere) {
    test::TempDir dir;
    const std::string table = "bez oddělovače\n\tprázdné slovo\nřádek\\nve slově\tx\nMāori\tjazyk\nok\tano\n";
    std::string out;
    const auto summary = ImportTextTable(Write(dir, "t.txt", table), out);
    EXPECT_EQ(out, Cp("Maori¤jazyk\r\nok¤ano\r\n"));
    EXPECT_EQ(summary.written, 2u);
    EXPECT_EQ(summary.entries, 5u);
    EXPECT_EQ(summary.skipped.at(SkipReason::NoSeparator).examples, std::vector<std::string>{"line 1"});
    EXPECT_EQ(summary.skipped.at(SkipReason::EmptyHeadword).examples, std::vector<std::string>{"line 2"});
    EXPECT_EQ(summary.skipped.at(SkipReason::LineBreakInHeadword).examples,
              std::vector<std::string>{"\"řádek\\x0Ave slově\" (line 3)"});
    EXPECT_EQ(summary.replacedCount, 1u);
    const std::string text = SummaryText(summary);
    EXPECT_NE(text.find("Read as UTF-8."), std::string::npos) << text;
    EXPECT_NE(text.find("1 without a tab or \"¤\" between word and meaning, e.g. line 1"), std::string::npos) << text;
    EXPECT_NE(text.find("\"ā\" (U+0101) -> \"a\""), std::string::npos) << text;
}

TEST(TextTable, RefusesANulAndNamesTheFormatByTheFileName) {
    test::TempDir dir;
    std::string out;
    try {
        ImportTextTable(Write(dir, "t.tsv", "a\tb\nc\0d\te\n"s), out);
        ADD_FAILURE() << "no error";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("line 2 holds a NUL byte"), std::string::npos) << e.what();
    }
    EXPECT_EQ(out, "");

    for (const char* name : {"t.tsv", "t.txt"}) {
        std::string dat;
        ImportDictionary(Write(dir, name, "a\tb\n"), dat);
        EXPECT_EQ(dat, "a\xA4"
                       "b\r\n")
            << name;
    }
    EXPECT_THROW(ImportDictionary(Write(dir, "t.csv", "a\tb\n"), out), InputError);
}

} // namespace
} // namespace lexidor::import

// A lexidor.dat through the writers and the import.
namespace lexidor::formats {
namespace {

using test::Cp;
using test::EntriesOf;
using test::ReadBytes;
using test::StarDictFiles;
using test::TsvRoundTrip;
using test::WriteBytes;

// Lines that exercise the dictionary's line rules: two separators, blanks beside the separator, "; " at the end
// and twice, a semicolon without a blank, an empty meaning, tabs and backslashes, the letters of the code page.
const char* const kLineRuleFixture[] = {
    "a¤b¤c",
    "slovo ¤ význam",
    "x¤konec; ",
    "x¤a;  b",
    "x¤a;b; c;",
    "prázdný¤",
    "tab\tve slově¤a\tb",
    "c:\\new¤\\n\\t\\\\",
    "ŽLUŤOUČKÝ kůň¤úpěl ďábelské ódy",
    "€‚„…†‡‰Š‹ŚŤŽŹ¤‘’“”•–—™š›śťžź",
    "ˇ˘Ł¤Ą¦§¨©Ş«¬­®Ż°±˛ł´µ¶·¸ąş»Ľ˝ľż",
    "a, b, c¤varianty",
};

std::string Fixture() {
    std::string bytes;
    for (const char* line : kLineRuleFixture) {
        bytes += Cp(line) + "\r\n";
    }
    return bytes + "\x81\x83\x88\x90\x98\xA4undefined bytes\r\n";
}

TEST(ExportRoundTrip, TheTextTableGivesBackEveryByte) {
    test::TempDir dir;
    const std::string fixture = Fixture();
    WriteBytes(*dir / "in.dat", fixture);
    EXPECT_TRUE(TsvRoundTrip(*dir / "in.dat", *dir) == fixture);
}

TEST(ExportRoundTrip, TheRealDictionaryComesBackWhole) {
    test::TempDir dir;
    EXPECT_TRUE(TsvRoundTrip(LEXIDOR_BUILT_DICTIONARY, *dir) == ReadBytes(LEXIDOR_BUILT_DICTIONARY));

    // Through StarDict the entries and their words come back; the .idx's order and the trimming of the
    // StarDict import may move a line or a blank (see the export's notes).
    const auto entries = EntriesOf(LEXIDOR_BUILT_DICTIONARY);
    for (const auto& file : StarDictFiles(entries, "real")) {
        WriteBytes(*dir / ("real" + file.suffix), file.bytes);
    }
    std::string back;
    const auto summary = import::ImportStarDict(*dir / "real.ifo", back);
    EXPECT_EQ(summary.written, entries.size());
    EXPECT_EQ(Dictionary::FromBytes(back).Count(), LoadDictionary(LEXIDOR_BUILT_DICTIONARY).Count());
}

} // namespace
} // namespace lexidor::formats
