// lexidor-export in process: its command line, the files it writes and what it says. The formats' files are read
// back in tests/formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "export_tool.h"
#include "file_bytes.h"
#include "output_file.h"
#include "temp_dir.h"
#include "test_text.h"

namespace lexidor::exporter {
namespace {

namespace fs = std::filesystem;
using test::Cp;
using test::ReadBytes;
using test::WriteBytes;

struct ToolRun {
    int status;
    std::string out, err;
};
ToolRun Export(const std::vector<std::string>& args) {
    test::OutputFile out, err;
    const int status = RunExport(args, out.get(), err.get());
    return {status, out.Bytes(), err.Bytes()};
}

TEST(ExportTool, WritesEachFormatAndRefusesToReplaceWithoutForce) {
    test::TempDir dir;
    const auto in = (*dir / "muj.dat").string();
    WriteBytes(in, Cp("čaj¤nápoj\r\nbez oddělovače\r\n¤bez slova\r\nkáva, kafe¤nápoj; černý\r\n"));
    const std::string base = (*dir / "out").string();

    const auto ifo = Export({in, base + ".ifo"});
    EXPECT_EQ(ifo.status, 0) << ifo.err;
    EXPECT_EQ(ifo.out, "Exported 2 entries; left out 2 lines without a word (the first at line 2).\nWrote " + base +
                           ".ifo\nWrote " + base + ".idx\nWrote " + base + ".dict.dz\nWrote " + base + ".syn\n");
    EXPECT_NE(ReadBytes(base + ".ifo").find("bookname=muj\n"), std::string::npos);

    const std::string idxBefore = ReadBytes(base + ".idx");
    const auto again = Export({"--name", "Jiný", in, base + ".ifo"});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("already exists; add --force"), std::string::npos) << again.err;
    EXPECT_EQ(ReadBytes(base + ".idx"), idxBefore);
    EXPECT_EQ(Export({"--force", "--name", "Jiný", in, base + ".ifo"}).status, 0);
    EXPECT_NE(ReadBytes(base + ".ifo").find("bookname=Jiný\n"), std::string::npos);

    // dictd's .dict.dz has StarDict's name: another base name, another folder.
    fs::create_directory(*dir / "dictd");
    EXPECT_EQ(Export({in, (*dir / "dictd" / "out.index").string()}).status, 0);
    EXPECT_EQ(Export({in, base + ".tsv"}).status, 0);
    EXPECT_EQ(ReadBytes(base + ".tsv"), "čaj\tnápoj\nkáva, kafe\tnápoj\\nčerný\n");

    // Wrong usage and an unreadable input alike end with 2, and write nothing.
    EXPECT_EQ(Export({in, base + ".csv"}).status, 2);
    const auto missing = Export({(*dir / "none.dat").string(), base + "2.tsv"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_FALSE(fs::exists(base + "2.tsv"));
    EXPECT_EQ(Export({in}).status, 2);
    // -f is lexidor-find's --fold: here it replaces nothing, and says what does.
    const std::string tsvBefore = ReadBytes(base + ".tsv");
    const auto shortForce = Export({"-f", "--name", "Jiný", in, base + ".tsv"});
    EXPECT_EQ(shortForce.status, 2);
    EXPECT_NE(shortForce.err.find("-f: is no short --force: write --force"), std::string::npos) << shortForce.err;
    EXPECT_EQ(ReadBytes(base + ".tsv"), tsvBefore);
}

// Data that is no dictionary's text is refused before anything is written, saying what it is; a NUL, which ends the
// text for every reader, is warned of with its line and what it leaves out, and the lines before it are exported.
TEST(ExportTool, RefusesWhatIsNoTextAndWarnsOfANul) {
    struct Case {
        const char* name;
        std::string bytes;
        int status;
        std::string err; // after "lexidor-export: in.dat: " or "lexidor-export: warning: in.dat: "
    };
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("slovo\t...\r\n")) {
        utf16 += std::string{c, '\0'};
    }
    std::string utf16Bare;
    for (const char c : std::string("abusus\xA4zneu\x9e\xedv\xe1n\xed\r\n")) {
        utf16Bare += std::string{'\0', c};
    }
    std::string binary = "\x7F"
                         "ELF\x02\x01\x01";
    for (int i = 0; i < 64; ++i) {
        binary += std::string("\x03\x00\x3E\x00\x01\x00\x00\x00", 8);
    }
    const Case cases[] = {
        {"gzip", std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00", 8) + "\x03", 2,
         "is compressed (gzip), not a dictionary's text: uncompress it first"},
        {"xz",
         std::string("\xFD"
                     "7zXZ\x00\x00",
                     7),
         2, "is compressed (xz), not a dictionary's text: uncompress it first"},
        {"UTF-16 with its mark", utf16, 2, "is UTF-16 text, not Windows-1250: save it as Windows-1250 first"},
        {"UTF-16 big-endian without", utf16Bare, 2, "is UTF-16 text, not Windows-1250: save it as Windows-1250 first"},
        {"binary", binary, 2, "is not text (it holds many control bytes): name the lexidor.dat itself"},
        {"a NUL on line 2", Cp("čaj¤nápoj\r\nkáva¤ná") + std::string("\0poj\r\nx¤y\r\n", 10), 0,
         "line 2 holds a NUL byte, which ends the text: the 9 bytes after it are left out"},
        {"a NUL after a CR LF cut by nothing", Cp("čaj¤nápoj\r\n") + std::string("\0", 1), 0,
         "line 2 holds a NUL byte, which ends the text: the 0 bytes after it are left out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        WriteBytes(*dir / "in.dat", c.bytes);
        const auto r = Export({(*dir / "in.dat").string(), (*dir / "out.tsv").string()});
        EXPECT_EQ(r.status, c.status);
        const std::string in = (*dir / "in.dat").string();
        EXPECT_EQ(r.err, "lexidor-export: " + std::string(c.status == 0 ? "warning: " : "") + in + ": " + c.err + "\n");
        EXPECT_EQ(fs::exists(*dir / "out.tsv"), c.status == 0);
    }
    // The lines before the NUL are exported, what follows it is not.
    test::TempDir dir;
    WriteBytes(*dir / "in.dat", Cp("čaj¤nápoj\r\nkáva¤ná") + std::string("\0poj\r\nx¤y\r\n", 10));
    ASSERT_EQ(Export({(*dir / "in.dat").string(), (*dir / "out.tsv").string()}).status, 0);
    EXPECT_EQ(ReadBytes(*dir / "out.tsv"), "čaj\tnápoj\nkáva\tná\n");
}

void SetDicpath(const std::string& value) {
#if defined(_WIN32)
    _putenv_s("DICPATH", value.c_str());
#else
    setenv("DICPATH", value.c_str(), 1);
#endif
}

// --forms, on the morphology tests' own cs_CZ files: each form once in the .syn or the .index, pointing at its
// entry; refused for a table and without the files.
TEST(ExportTool, FormsGoIntoTheSynAndTheIndex) {
    test::TempDir dir;
    const auto in = (*dir / "muj.dat").string();
    WriteBytes(in, Cp("abstrakce¤odtažení\r\nrežim¤způsob\r\nintrakce¤bez vzoru\r\na priori¤předem\r\n"));
    const std::string base = (*dir / "out").string();
    const char* before = std::getenv("DICPATH");
    const std::string kept = before ? before : "";
    SetDicpath(LEXIDOR_MORPH_FIXTURES);

    const auto ifo = Export({"--forms", in, base + ".ifo"});
    EXPECT_EQ(ifo.status, 0) << ifo.err;
    // abstrakce and režim by their own flags (5 and 7 forms), intrakce by those of the words in -akce (5).
    EXPECT_NE(ifo.out.find("\nAdded 17 inflected forms, 5 of them guessed from words that end alike.\n"),
              std::string::npos)
        << ifo.out;
    const std::string syn = ReadBytes(base + ".syn");
    const std::string ifoText = ReadBytes(base + ".ifo");
    EXPECT_NE(ifoText.find("synwordcount=17\n"), std::string::npos) << ifoText;
    // The .idx holds "a priori", "abstrakce", "intrakce", "režim" in this order; a form is UTF-8, NUL, its
    // entry's place in 32 bits.
    EXPECT_NE(syn.find("abstrakcemi" + std::string("\0\0\0\0\1", 5)), std::string::npos);
    EXPECT_NE(syn.find("intrakcemi" + std::string("\0\0\0\0\2", 5)), std::string::npos);
    EXPECT_NE(syn.find("režimech" + std::string("\0\0\0\0\3", 5)), std::string::npos);

    fs::create_directory(*dir / "dictd");
    const auto index = Export({"--forms", in, (*dir / "dictd" / "out.index").string()});
    EXPECT_EQ(index.status, 0) << index.err;
    EXPECT_NE(ReadBytes(*dir / "dictd" / "out.index").find("režimech\t"), std::string::npos);

    const auto table = Export({"--forms", in, base + ".tsv"});
    EXPECT_EQ(table.status, 2);
    EXPECT_NE(table.err.find("--forms goes with .ifo and .index"), std::string::npos) << table.err;

    test::TempDir empty;
    SetDicpath((*empty).string());
    const auto off = Export({"--forms", "--force", in, base + ".ifo"});
    SetDicpath(kept);
    EXPECT_EQ(off.status, 2);
    EXPECT_NE(off.err.find("--forms needs Hunspell's Czech dictionary"), std::string::npos) << off.err;
    EXPECT_EQ(ReadBytes(base + ".syn"), syn);
}

// A dictionary an editor saved as UTF-8 is exported as asked, with the warning find and check give: each of its
// accented letters becomes two in the files. A Windows-1250 one gets none.
TEST(ExportTool, WarnsOfADictionarySavedAsUtf8) {
    test::TempDir dir;
    const auto utf8 = (*dir / "utf8.dat").string();
    WriteBytes(utf8, "káva¤nápoj\r\n");
    const auto run = Export({utf8, (*dir / "out.tsv").string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.starts_with("lexidor-export: warning: " + utf8 + " is UTF-8, not Windows-1250: \"á\""))
        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;

    const auto cp1250 = (*dir / "cp1250.dat").string();
    WriteBytes(cp1250, Cp("káva¤nápoj\r\n"));
    const auto clean = Export({cp1250, (*dir / "out2.tsv").string()});
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.err, "");
}

} // namespace
} // namespace lexidor::exporter
