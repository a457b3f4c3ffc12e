// lexidor-import: StarDict fixtures written by the tests, read back through the core. The readers' own tests are in
// tests/formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "byte_order.h"
#include "file_bytes.h"
#include "gzip_fixture.h"
#include "importer.h"
#include "lexidor/dictionary.h"
#include "run_program.h"
#include "temp_dir.h"
#include "test_text.h"

namespace {

namespace fs = std::filesystem;
using namespace lexidor;
using namespace lexidor::import;
using namespace std::string_literals;

using lexidor::test::Be32;
using lexidor::test::Be64;
using lexidor::test::Cp;
using lexidor::test::Dictzip;
using lexidor::test::Gzip;
using lexidor::test::ReadBytes;
using lexidor::test::RunProgram;
using lexidor::test::RunResult;
using lexidor::test::TempDir;
using lexidor::test::WriteBytes;

// One field of an article: the StarDict type letter and the raw bytes, held without the length or
// NUL that frames them. The case of the letter decides the framing in Article(): 'W' gets a length
// in front, 't' a NUL behind, so only fields with a capital letter may hold NUL bytes themselves.
struct Field {
    char type;
    std::string data;
};
// One .idx record and the article it points at. Under a sametypesequence the fields must follow
// that sequence in number and order, because Article() then writes no type letters and nothing
// here compares the two.
struct Entry {
    std::string word;
    std::vector<Field> fields;
    bool sameArticleAsBefore = false; // the .idx points at the article of the entry before; fields unused
};

// A StarDict dictionary in memory: Build() makes the three files' bytes, which a test may then damage.
struct StarDict {
    // The settings down to entries are the input, and ifo, idx and dict are what Build() makes of
    // them. Version, offsetBits, sametypesequence, eol and entries must be set before Build(),
    // which bakes them into the bytes; idxGz and dictDz are looked at only when the files are
    // written and change just their names and packing.
    std::string version = "2.4.2";
    int offsetBits = 32;
    std::string sametypesequence; // empty: each field carries its own type
    bool idxGz = false;
    bool dictDz = false;
    std::string eol = "\n";
    std::vector<Entry> entries;

    // Uncompressed contents, even when idxGz or dictDz is set. Write() takes them as they are, so
    // damage done to them after Build() reaches the disk.
    std::string ifo, idx, dict;

    // Frames the fields as StarDict lays them out. Without a sametypesequence each field starts
    // with its type letter and carries its length or NUL. With one the letters go, and the last
    // field also loses its length or NUL, since the article's size in the .idx already ends it.
    // For "tWg", "a kapela" takes 8 bytes and a NUL, so the length of 'W' stands at bytes 9 to 12,
    // and the 'g' text runs bare to the end.
    std::string Article(const Entry& entry) const {
        std::string article;
        for (std::size_t i = 0; i < entry.fields.size(); ++i) {
            const auto& f = entry.fields[i];
            const bool last = i + 1 == entry.fields.size();
            const bool upper = f.type >= 'A' && f.type <= 'Z';
            if (sametypesequence.empty()) {
                article += f.type;
            }
            if (upper && !(last && !sametypesequence.empty())) {
                article += Be32(static_cast<std::uint32_t>(f.data.size()));
            }
            article += f.data;
            if (!upper && !(last && !sametypesequence.empty())) {
                article += '\0';
            }
        }
        return article;
    }
    // Lays the articles one after another in dict and writes one idx record per entry: word, NUL,
    // offset, size. Clearing dict and idx first lets it run again after a change of settings. The
    // entries go out in the order given, without sorting, so the entry numbers in the messages
    // follow the list in the test.
    void Build() {
        dict.clear();
        idx.clear();
        std::size_t offset = 0, size = 0;
        for (const auto& entry : entries) {
            // Offset and size live outside the loop so that such an entry repeats those of the
            // record before it and adds nothing to dict. At the head of the list it would point at
            // offset 0 with size 0.
            if (!entry.sameArticleAsBefore) {
                const auto article = Article(entry);
                offset = dict.size();
                size = article.size();
                dict += article;
            }
            idx += entry.word + '\0';
            // Only the offset widens to 8 bytes with 64-bit offsets; the size after it stays at 4.
            // A record is thus the word plus 9 bytes, or plus 13.
            idx += offsetBits == 64 ? Be64(offset) : Be32(static_cast<std::uint32_t>(offset));
            idx += Be32(static_cast<std::uint32_t>(size));
        }
        // The size given is that of the plain idx, also when the file is written as .idx.gz.
        MakeIfo(entries.size(), idx.size());
    }
    // Kept apart from Build() so that a test can declare counts that do not fit the data, or make
    // idxfilesize fit an idx it has cut, without touching the other two contents.
    void MakeIfo(std::size_t wordcount, std::size_t idxfilesize) {
        ifo = "StarDict's dict ifo file" + eol + "version=" + version + eol + "bookname=Test" + eol +
              "wordcount=" + std::to_string(wordcount) + eol + "idxfilesize=" + std::to_string(idxfilesize) + eol;
        if (offsetBits == 64) {
            ifo += "idxoffsetbits=64" + eol;
        }
        if (!sametypesequence.empty()) {
            ifo += "sametypesequence=" + sametypesequence + eol;
        }
    }
    fs::path IdxPath(const fs::path& dir) const { return dir / (idxGz ? "d.idx.gz" : "d.idx"); }
    fs::path DictPath(const fs::path& dir) const { return dir / (dictDz ? "d.dict.dz" : "d.dict"); }
    // Writes d.ifo and its companions into dir; returns the .ifo's path.
    fs::path Write(const fs::path& dir) const {
        WriteBytes(dir / "d.ifo", ifo);
        WriteBytes(IdxPath(dir), idxGz ? Gzip(idx) : idx);
        WriteBytes(DictPath(dir), dictDz ? Dictzip(dict, 16) : dict); // small chunks: articles span several
        return dir / "d.ifo";
    }
};

// lexidor-import run as a separate process in the folder scratch.
RunResult RunImport(const std::vector<std::string>& args, const fs::path& scratch) {
    return RunProgram(LEXIDOR_IMPORT_EXE, args, scratch);
}

// The entries every layout below holds, and the lexidor.dat they make.
std::vector<Entry> SampleEntries() {
    // Every entry has the fields t, W, g in this order, so the same list serves with and without
    // the sequence "tWg". Entries 2, 4 and 6 must be skipped, for the separator, the empty word
    // and the line break. The NUL bytes in two 'W' fields would cut the article short in a reader
    // that looked for a NUL instead of using the length, and the empty fields of "Māori" must
    // leave no stray "; " in its meaning.
    return {
        {"a capella", {{'t', "a kapela"}, {'W', "RIFF\0\x01wav"s}, {'g', "<b>vokální <i>skladba</i></b> &amp; zpěv"}}},
        {"a¤b", {{'t', "x"}, {'W', "w"}, {'g', "y"}}},
        {"Māori", {{'t', ""}, {'W', ""}, {'g', "jazyk „maorský“ – ﬁ"}}},
        {"", {{'t', "x"}, {'W', "w"}, {'g', "y"}}},
        {"řádky", {{'t', "ipa"}, {'W', "\0\0"s}, {'g', "řádek 1\nřádek 2\n\n  mezery \t mezi  \n"}}},
        {"line\nbreak", {{'t', "x"}, {'W', "w"}, {'g', "y"}}},
    };
}
std::string SampleOutput() {
    // The parts of a meaning are joined by "; ", and so are the lines within a part: "řádek
    // 1\nřádek 2\n\n  mezery \t mezi  \n" becomes three parts, the empty line dropped and the run
    // of blanks made one. The sound field leaves no trace.
    return Cp("a capella¤a kapela; vokální skladba & zpěv\r\n"
              "Maori¤jazyk „maorský“ – fi\r\n"
              "řádky¤ipa; řádek 1; řádek 2; mezery mezi\r\n");
}

// A named way to store the same entries. The function changes the settings of a StarDict that has
// its entries but is not yet built.
struct Layout {
    const char* name;
    std::function<void(StarDict&)> set;
};

// GoogleTest finds this overload through the namespace of Layout and prints the name with a
// failing parameter. Without it the output would be a dump of the object's bytes.
void PrintTo(const Layout& layout, std::ostream* os) {
    *os << layout.name;
}

class ImportLayout : public testing::TestWithParam<Layout> {};

TEST_P(ImportLayout, GivesTheSameEntriesFromEveryLayout) {
    StarDict sd;
    sd.entries = SampleEntries();
    // Must come before Build(), since the type sequence, the offset width and the line end are
    // part of the bytes it makes.
    GetParam().set(sd);
    sd.Build();
    TempDir dir;
    const auto ifo = sd.Write(*dir);

    std::string out;
    const auto summary = ImportStarDict(ifo, out);
    EXPECT_EQ(out, SampleOutput());
    EXPECT_EQ(summary.entries, 6u);
    EXPECT_EQ(summary.written, 3u);
    EXPECT_EQ(summary.skipped.at(SkipReason::EmptyHeadword).count, 1u);
    EXPECT_EQ(summary.skipped.at(SkipReason::SeparatorInHeadword).count, 1u);
    EXPECT_EQ(summary.skipped.at(SkipReason::LineBreakInHeadword).count, 1u);
    EXPECT_EQ(summary.replacedCount, 2u); // ā in a headword, ﬁ in a meaning
    EXPECT_EQ(summary.replaced.at(U'ā').with, "a");
    EXPECT_EQ(summary.replaced.at(U'ā').example, "Māori");
    EXPECT_EQ(summary.replaced.at(U'ﬁ').with, "fi");
    // All six entries have a 'W' field, but the three skipped ones do not count. The empty one of
    // "Māori" does.
    EXPECT_EQ(summary.fieldsLeftOut.at('W').count, 3u); // of the written entries

    // The core reads the result back line by line.
    const auto d = Dictionary::FromBytes(out);
    // An assertion that ends the test, because the lines below index up to d[2].
    ASSERT_EQ(d.Count(), 3u);
    EXPECT_EQ(EntryWord(d[1]), "Maori");
    EXPECT_EQ(EntryMeaning(d[2]), Cp("ipa; řádek 1; řádek 2; mezery mezi"));
}

// The first layout keeps every default: letters on each field, 32-bit offsets, plain files, LF.
// The others between them cover the type sequence, 64-bit offsets, both compressed companions, and
// CR LF and lone CR in the .ifo. The last argument makes each layout's name part of the test's
// name, so the names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, ImportLayout,
                         testing::Values(Layout{"TypesPerField", [](StarDict&) {}},
                                         Layout{"SameTypeSequence", [](StarDict& s) { s.sametypesequence = "tWg"; }},
                                         Layout{"Offsets64CompressedCrLf",
                                                [](StarDict& s) {
                                                    s.version = "3.0.0";
                                                    // The offset width goes with the version set above:
                                                    // StarDict defines idxoffsetbits for 3.0.0, not for
                                                    // 2.4.2.
                                                    s.offsetBits = 64;
                                                    s.idxGz = s.dictDz = true;
                                                    s.eol = "\r\n";
                                                }},
                                         Layout{"SameTypeSequenceDictzipCr",
                                                [](StarDict& s) {
                                                    s.sametypesequence = "tWg";
                                                    s.dictDz = true;
                                                    s.eol = "\r";
                                                }}),
                         [](const testing::TestParamInfo<Layout>& info) { return info.param.name; });

// Headwords are trimmed, blanks of other kinds counted, repeated .idx entries left out and headwords made equal
// counted, as in every format.
TEST(ImportHeadwords, AreTrimmedAndEveryChangeCounted) {
    StarDict sd;
    // With "m" as the whole sequence an article is its text alone, without letter or NUL, so
    // entries are identical exactly when word, offset and length agree.
    sd.sametypesequence = "m";
    sd.entries = {
        {" aber  dalli ", {{'m', "hurry"}}},
        {"aber dalli", {{'m', "quick"}}},
        {"Skiascopy", {{'m', "text"}}},
        {"Skiascopy", {}, true},
        {"Skiascopy", {}, true},
        {"Retinoscopy", {}, true},
        {"no\u00A0break", {{'m', "a\u00A0b\u0096c"}}},
        {"\u00A0\t\u0096", {{'m', "blanks alone"}}},
        {"Crêpe", {{'m', "p"}}},
        {"Crepe", {{'m', "q"}}},
        {"alfa,", {{'m', "a list of spellings that ends in a comma"}}},
        {"barva, barvička ,", {{'m', "and its blank"}}},
        {",", {{'m', "a comma alone"}}},
    };
    sd.Build();
    TempDir dir;
    std::string out;
    const auto s = ImportStarDict(sd.Write(*dir), out);
    EXPECT_EQ(out, Cp("aber dalli¤hurry\r\naber dalli¤quick\r\nSkiascopy¤text\r\nRetinoscopy¤text\r\n"
                      "no break¤a b c\r\nCrepe¤p\r\nCrepe¤q\r\nalfa¤a list of spellings that ends in a comma\r\n"
                      "barva, barvička¤and its blank\r\n,¤a comma alone\r\n"));
    // Of 13 entries, 2 repeat "Skiascopy" with the same article and 1 is blank, which leaves 10.
    // "Retinoscopy" shares that article too but has another word, so it stays.
    EXPECT_EQ(s.written, 10u);
    // "alfa," and "barva, barvička ,". The headword "," keeps its comma, as nothing would be left
    // without it.
    EXPECT_EQ(s.trailingComma.count, 2u);
    EXPECT_EQ(s.duplicates.count, 2u);
    // Only " aber  dalli ". The blank that goes together with the comma after "barvička" is
    // counted there and not here.
    EXPECT_EQ(s.trimmed.count, 1u);
    EXPECT_EQ(s.skipped.at(SkipReason::EmptyHeadword).count, 1u);
    EXPECT_EQ(s.changedCount, 3u); // the no-break spaces in a headword and a meaning, the C1 control; none skipped
    EXPECT_EQ(s.changed.at(0xA0).count, 2u);
    // The example is the headword of the entry where the character was found, even though U+0096
    // stood in its meaning.
    EXPECT_EQ(s.changed.at(0x96).example, "no\u00A0break");
    EXPECT_EQ(s.replacedCount, 1u);
    // One for "Crêpe" becoming "Crepe" and one for " aber  dalli " becoming "aber dalli". The
    // repeated "Skiascopy" entries were left out before and do not count.
    EXPECT_EQ(s.equalHeadwords.count, 2u);

    const auto text = SummaryText(s);
    SCOPED_TRACE(text);
    // Entry numbers count from 1 over the whole .idx, repeats included: the first "Skiascopy",
    // entry 3, is the one kept, and the blank headword further down is still entry 8.
    EXPECT_NE(text.find("Left out 2 index entries identical to another one (headword, offset and length), "
                        "e.g. \"Skiascopy\" (entry 4), \"Skiascopy\" (entry 5)."),
              std::string::npos);
    EXPECT_NE(text.find("Trimmed 1 headword of blanks at their ends or between their words, e.g. \" aber  dalli \"."),
              std::string::npos);
    EXPECT_NE(text.find("Dropped the comma that ended the spellings of 2 headwords, e.g. \"alfa,\" -> \"alfa\", "
                        "\"barva, barvička ,\" -> \"barva, barvička\"."),
              std::string::npos);
    EXPECT_NE(text.find("2 headwords became equal to another one through these changes, e.g. "), std::string::npos);
    EXPECT_NE(text.find("\"Crêpe\", \"Crepe\" -> \"Crepe\""), std::string::npos);
    EXPECT_NE(text.find("\" aber  dalli \", \"aber dalli\" -> \"aber dalli\""), std::string::npos);
    EXPECT_NE(text.find("1 with an empty headword or one of blanks alone, e.g. \"\u00A0\\x09\\x96\" (entry 8)"),
              std::string::npos);
}

// Corrupt inputs: one line naming the file and the fault, status 2, and no output, not even over an old file.
TEST(ImportTool, RefusesCorruptInputWithoutWritingAnything) {
    // A row can step in at three points: before changes the settings, damage changes the plain
    // bytes after Build(), and afterWrite changes the files on disk. The last is needed for faults
    // in the compressed form and for missing files, which the bytes in memory cannot express. A
    // hook left empty is skipped.
    struct Case {
        const char* name;
        std::function<void(StarDict&)> before; // on the dictionary, before Build
        std::function<void(StarDict&)> damage; // on the built bytes
        std::string file;                      // the file the message names
        std::string fault;
        std::function<void(const fs::path&)> afterWrite = {};
    };
    // Each row breaks one thing and leaves the rest consistent, so that the message expected is
    // the one for that fault. In the last row bytes 9 to 12 of the first article are the length of
    // its 'W' field, after "a kapela" and its NUL, and 0xFFFF reaches far past the article's end.
    const Case cases[] = {
        {"bad first line", {}, [](StarDict& s) { s.ifo.replace(0, 8, "StarDick"); }, "d.ifo", "not a StarDict .ifo"},
        {"unsupported version", [](StarDict& s) { s.version = "2.0.0"; }, {}, "d.ifo", "unsupported version"},
        {"truncated idx",
         {},
         [](StarDict& s) {
             // The last record ends in a 4-byte size, so one byte of it is left and entry 6 is the
             // one cut short.
             s.idx.resize(s.idx.size() - 3);
             s.MakeIfo(6, s.idx.size()); // idxfilesize agrees, so that the truncation itself is found
         },
         "d.idx",
         "truncated entry 6"},
        {"wrong idxfilesize", {}, [](StarDict& s) { s.idx += "x"; }, "d.idx", "idxfilesize="},
        {"wrong wordcount", {}, [](StarDict& s) { s.MakeIfo(7, s.idx.size()); }, "d.idx", "wordcount=7"},
        {"entry beyond the dict",
         {},
         [](StarDict& s) { s.dict.resize(s.dict.size() - 2); },
         "d.dict",
         "entry 6 \"line\\x0Abreak\" lies beyond the end"},
        {"broken dictzip",
         [](StarDict& s) { s.dictDz = true; },
         {},
         "d.dict.dz",
         "broken dictzip chunk 1 of ",
         [](const fs::path& dir) {
             auto bytes = ReadBytes(dir / "d.dict.dz");
             // The gzip header holds the file name with its NUL, 7 bytes in all, and the
             // compressed data of the first chunk starts right after it. The s suffix keeps that
             // NUL in the text searched for.
             bytes[bytes.find("d.dict\0"s) + 7] = '\xFF'; // a deflate block of the reserved type
             WriteBytes(dir / "d.dict.dz", bytes);
         }},
        {"truncated idx.gz",
         [](StarDict& s) { s.idxGz = true; },
         {},
         "d.idx.gz",
         "broken gzip stream",
         [](const fs::path& dir) {
             auto bytes = ReadBytes(dir / "d.idx.gz");
             // A gzip stream ends in a 4-byte checksum and a 4-byte length. Only the length is cut
             // off, so all the compressed data is still there and the file must be refused all the
             // same.
             WriteBytes(dir / "d.idx.gz", bytes.substr(0, bytes.size() - 4));
         }},
        {"missing dict",
         {},
         {},
         "d.ifo",
         "no .dict or .dict.dz file beside it",
         [](const fs::path& dir) { fs::remove(dir / "d.dict"); }},
        {"missing ifo", // named itself, not as a dictionary without its other files
         {},
         {},
         "d.ifo",
         ": cannot read (",
         [](const fs::path& dir) { fs::remove(dir / "d.ifo"); }},
        {"broken article", [](StarDict& s) { s.sametypesequence = "tWg"; },
         [](StarDict& s) { s.dict.replace(9, 4, Be32(0xFFFF)); }, "d.dict",
         "entry 1 \"a capella\": field 'W' is longer than its article"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        StarDict sd;
        sd.entries = SampleEntries();
        // Calling an empty std::function throws std::bad_function_call, hence the test before each
        // hook.
        if (c.before) {
            c.before(sd);
        }
        sd.Build();
        if (c.damage) {
            c.damage(sd);
        }
        const auto ifo = sd.Write(*dir);
        if (c.afterWrite) {
            c.afterWrite(*dir);
        }
        // Taken after the last hook, so a file the row removed is not expected back, and before
        // the run, so that anything the program leaves behind shows up as a difference.
        const auto names = dir.Names();

        const auto fresh = RunImport({ifo.string(), (*dir / "new.dat").string()}, *dir);
        EXPECT_EQ(fresh.exitCode, 2);
        EXPECT_EQ(fresh.out, "");
        EXPECT_TRUE(fresh.err.starts_with("lexidor-import: " + (*dir / c.file).string() + ": ")) << fresh.err;
        EXPECT_NE(fresh.err.find(c.fault), std::string::npos) << fresh.err;
        EXPECT_EQ(std::count(fresh.err.begin(), fresh.err.end(), '\n'), 1) << fresh.err;
        EXPECT_EQ(dir.Names(), names) << "an output or temporary file was left";

        WriteBytes(*dir / "old.dat", "old");
        // With --force the program is allowed to replace the file, so the old contents survive
        // only if the input is found bad before the target is touched.
        const auto forced = RunImport({"--force", ifo.string(), (*dir / "old.dat").string()}, *dir);
        EXPECT_EQ(forced.exitCode, 2);
        EXPECT_EQ(ReadBytes(*dir / "old.dat"), "old");
    }
}

// The rows share one folder and run in order. The target starts as "old", the second row replaces
// it, and each later row expects the imported bytes to be still there. Status 1 goes with a target
// that cannot be written, 2 with wrong arguments or input.
TEST(ImportTool, WritesOnlyWhereItMay) {
    TempDir dir;
    StarDict sd;
    sd.entries = SampleEntries();
    sd.Build();
    const auto ifo = sd.Write(*dir).string();
    const auto target = (*dir / "out.dat").string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string err; // part of stderr
        std::string target;
    };
    WriteBytes(*dir / "out.dat", "old");
    fs::create_directory(*dir / "folder.dat");
    const Case cases[] = {
        {"existing file kept", {ifo, target}, 1, "already exists; add --force", "old"},
        {"existing file replaced with --force", {"--force", ifo, target}, 0, "", SampleOutput()},
        {"folder as target", {"--force", ifo, (*dir / "folder.dat").string()}, 1, "is a folder", SampleOutput()},
        {"missing folder", {ifo, (*dir / "nowhere" / "x.dat").string()}, 1, "cannot create", SampleOutput()},
        {"no .ifo name",
         {(*dir / "d.idx").string(), (*dir / "y.dat").string()},
         2,
         "named by its .ifo",
         SampleOutput()},
        {"missing argument", {ifo}, 2, "OUT.dat is required", SampleOutput()},
        // -f is lexidor-find's --fold: here it replaces nothing, and says what does.
        {"-f for --force", {"-f", ifo, target}, 2, "-f: is no short --force: write --force", SampleOutput()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = RunImport(c.args, *dir);
        EXPECT_EQ(r.exitCode, c.status) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(ReadBytes(target), c.target);
        // The exact list also shows that no refused run created y.dat or a temporary file, and
        // that the folder given as target is still there.
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"d.dict", "d.idx", "d.ifo", "folder.dat", "out.dat"}));
    }
    // The summary on success.
    const auto r = RunImport({"--force", ifo, target}, *dir);
    EXPECT_NE(r.out.find("3 entries written, 3 skipped, 2 characters replaced"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 x \"ā\" (U+0101) -> \"a\", e.g. in \"Māori\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 whose headword holds \"¤\", e.g. \"a¤b\" (entry 2)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("3 of type 'W' (sound)"), std::string::npos) << r.out;
    // No .syn file exists yet, so the summary must not mention synonyms; the run below adds one
    // and expects the opposite.
    EXPECT_EQ(r.out.find("synonyms"), std::string::npos) << r.out;

    // Synonyms are not imported, and the summary says so.
    WriteBytes(*dir / "d.syn", "alias\0"s + Be32(0));
    // The .syn holds one record, "alias" for the .idx entry with index 0. Leaving it unread is no
    // error, so the status stays 0.
    const auto withSyn = RunImport({"--force", ifo, target}, *dir);
    EXPECT_EQ(withSyn.exitCode, 0);
    EXPECT_NE(withSyn.out.find("Not read: the synonyms in " + (*dir / "d.syn").string()), std::string::npos)
        << withSyn.out;
}

#ifndef _WIN32
// Only regular files are read, as lexidor-find reads them: a named pipe would block, a device never end.
TEST(ImportTool, RefusesWhatIsNoRegularFileAtOnce) {
    TempDir dir;
    // Nothing ever opens the writing end of these pipes, so an ordinary open for reading would
    // wait without end and hang the test instead of failing it.
    ASSERT_EQ(mkfifo((*dir / "pipe.ifo").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((*dir / "pipe.index").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", *dir / "zero.ifo");
    fs::create_symlink("/dev/zero", *dir / "zero.index");
    fs::create_directory(*dir / "folder.ifo");
    for (const char* name : {"pipe", "zero", "folder"}) { // regular companions: the named file is what is refused
        for (const char* suffix : {".idx", ".dict"}) {
            WriteBytes(*dir / (std::string(name) + suffix), "x");
        }
    }
    const std::pair<const char*, const char*> cases[] = {
        {"pipe.ifo", "cannot read (Not a regular file)"}, {"pipe.index", "cannot read (Not a regular file)"},
        {"zero.ifo", "cannot read (Not a regular file)"}, {"zero.index", "cannot read (Not a regular file)"},
        {"folder.ifo", "cannot read (Is a directory)"},
    };
    // The whole of stderr is compared here, not a part of it: one line with the program's name,
    // the path as it was given and the reason. For the links that path is the link's own, not
    // /dev/zero.
    for (const auto& [name, fault] : cases) {
        SCOPED_TRACE(name);
        const auto r = RunImport({(*dir / name).string(), (*dir / "out.dat").string()}, *dir);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, "lexidor-import: " + (*dir / name).string() + ": " + fault + "\n");
        EXPECT_FALSE(fs::exists(*dir / "out.dat"));
    }
}

// The new name reaches the disk too: the folder is flushed after the rename. Seen from the outside with strace,
// which prints each descriptor's path (-y).
TEST(ImportTool, FlushesTheFolderAfterTheRename) {
    TempDir dir;
    // A trial run on a harmless program, because tracing may be forbidden, as in some containers;
    // the test is then skipped instead of failed.
    if (RunProgram("/usr/bin/strace", {"-o", "/dev/null", "true"}).exitCode != 0) {
        GTEST_SKIP() << "strace cannot trace here";
    }
    StarDict sd;
    sd.entries = SampleEntries();
    sd.Build();
    const auto ifo = sd.Write(*dir).string();
    const auto trace = *dir / "trace.txt";
    // The order matters: the first pass creates out.dat, and the second finds it there and so
    // needs --force. Both passes write to the same trace file, which strace starts afresh each
    // time.
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "--force" : "new file");
        std::vector<std::string> args = {
            "-f", "-y", "-e", "trace=rename,renameat,renameat2,link,fsync", "-o", trace.string(), LEXIDOR_IMPORT_EXE};
        // LeakSanitizer cannot run under a tracer: it would end a sanitizer build's program with status 1.
        args.insert(args.begin(), {"-E", "ASAN_OPTIONS=detect_leaks=0"});
        if (force) {
            args.push_back("--force");
        }
        args.insert(args.end(), {ifo, (*dir / "out.dat").string()});
        ASSERT_EQ(RunProgram("/usr/bin/strace", args, *dir).exitCode, 0);
        const auto text = ReadBytes(trace);
        // strace puts path arguments in quotes and the paths of descriptors in angle brackets, so
        // the closing quote finds the call that gives the file its final name. Both searches below
        // start here, and a flush made before that call cannot satisfy them.
        const auto renamed = text.find("out.dat\"");
        ASSERT_NE(renamed, std::string::npos) << text;
        EXPECT_NE(text.find("fsync(", renamed), std::string::npos) << text;
        // With -y a flush of the folder reads like fsync(5</tmp/x>) = 0. The closing bracket right
        // after the folder's path rules out files inside it, and the 0 asks that the call
        // succeeded.
        EXPECT_NE(text.find("<" + (*dir).string() + ">) = 0", renamed), std::string::npos) << text;
    }
}
#endif

constexpr const char* kDebianDictionary = "/usr/share/stardict/dic/czech-cizi.ifo";

// Looks a word up the way the window lists it: first line with that word.
std::string MeaningOf(const Dictionary& d, std::string_view wordUtf8) {
    // The entries hold Windows-1250 bytes, so the word is converted once and then compared byte
    // for byte, with no folding of case or accents.
    const auto word = Cp(wordUtf8);
    for (std::size_t i = 0; i < d.Count(); ++i) {
        if (EntryWord(d[i]) == word) {
            return std::string(EntryMeaning(d[i]));
        }
    }
    // A marker rather than an empty string, since a line may have an empty meaning.
    return "<missing>";
}

TEST(ImportDebianDictionary, ImportsEveryEntry) {
    if (!fs::exists(kDebianDictionary)) {
        GTEST_SKIP() << "stardict-czech is not installed";
    }
    std::string out;
    const auto summary = ImportStarDict(kDebianDictionary, out);
    // The counts describe the contents of the installed dictionary, not a rule of the import:
    // another edition of the package may need other numbers.
    EXPECT_EQ(summary.written, 18259u);
    EXPECT_EQ(summary.SkippedCount(), 0u);
    EXPECT_EQ(summary.trailingComma.count, 105u); // "alfa," as the dictionary writes 105 of its headwords
    EXPECT_EQ(summary.replacedCount, 3u);         // two "α" and one "à" that were numeric references
    EXPECT_EQ(summary.numericReferences, 109u);
    EXPECT_TRUE(summary.fieldsLeftOut.empty());

    const auto d = Dictionary::FromBytes(out);
    ASSERT_EQ(d.Count(), 18259u);
    EXPECT_EQ(EntryWord(d[2]), "a capella");
    // Stops at the first headword that still ends in a comma, so a fault common to many lines
    // gives one message and not thousands.
    for (std::size_t i = 0; i < d.Count(); ++i) {
        ASSERT_FALSE(EntryWord(d[i]).ends_with(',')) << "line " << i + 1;
    }
    EXPECT_EQ(MeaningOf(d, "alfa,"), "<missing>");
    EXPECT_NE(MeaningOf(d, "alfa"), "<missing>");
    EXPECT_EQ(EntryMeaning(d[2]), Cp("[a kapela]; vokální skladba bez instrumentálního doprovodu"));
    EXPECT_EQ(MeaningOf(d, "fax"),
              Cp("snímání, přenos a reprodukce dokumentu prostřednictvím telefonní sítě, telefax"));
    EXPECT_EQ(MeaningOf(d, "avantgardní"),
              Cp("avantgarda >> vedoucí skupina, předvoj, průkopníci; avantgardní >> průkopnické, neotřelé"));
    // The form for display puts each part of the meaning on a line of its own, ended by CR LF,
    // where the stored line cannot hold a break.
    EXPECT_EQ(MeaningForDisplay(EntryMeaning(d[3])), Cp("[á kontrárió]\r\nv protikladu\r\nprotiva"));
}

// The lexidor.dat the build put beside the programs is the import of the configured StarDict dictionary.
TEST(ImportDebianDictionary, BuildPlacedTheImportedDictionary) {
    if (!LEXIDOR_DICTIONARY_FROM_STARDICT) {
        GTEST_SKIP() << "this build uses the bundled sample";
    }
    std::string expected;
    // Imports the configured dictionary again and expects the very bytes the build left.
    // EXPECT_TRUE keeps a mismatch from printing both files whole.
    ImportStarDict(LEXIDOR_STARDICT_IFO, expected);
    EXPECT_TRUE(ReadBytes(LEXIDOR_BUILT_DICTIONARY) == expected);
    // The configured .ifo may be another dictionary, and the known count holds only for this one.
    if (std::string_view(LEXIDOR_STARDICT_IFO) == kDebianDictionary) {
        EXPECT_EQ(LoadDictionary(LEXIDOR_BUILT_DICTIONARY).Count(), 18259u);
    }
}

} // namespace
