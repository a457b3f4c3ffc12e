// lexidor-import: StarDict fixtures written by the tests, read back through the core.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "flatten.h"
#include "importer.h"
#include "lexidor/cp1250.h"
#include "lexidor/dictionary.h"
#include "run_program.h"
#include "stardict.h"
#include "temp_dir.h"
#include "test_text.h"

namespace {

namespace fs = std::filesystem;
using namespace lexidor;
using namespace lexidor::import;
using namespace std::string_literals;

using lexidor::test::Cp;
using lexidor::test::RunProgram;
using lexidor::test::RunResult;
using lexidor::test::TempDir;

// High byte first, and exactly four bytes even when some are zero: the brace list builds the
// string from characters, so no NUL cuts it short. Be32(0xFFFF) gives 00 00 FF FF.
std::string Be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
// The high half goes first, so Be64(0x100000010) gives 00 00 00 01 00 00 00 10.
std::string Be64(std::uint64_t v) {
    return Be32(static_cast<std::uint32_t>(v >> 32)) + Be32(static_cast<std::uint32_t>(v));
}

// Compresses data in one go. windowBits chooses the wrapping, as zlib defines it: 16 + MAX_WBITS
// gives a gzip header and trailer, a negative value gives a bare deflate stream with neither.
std::string Deflate(std::string_view data, int windowBits) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // A single deflate() call with Z_FINISH reaches Z_STREAM_END only if the whole result fits, so
    // the buffer starts at zlib's upper bound plus some slack and is cut to total_out afterwards.
    std::string out(deflateBound(&z, data.size()) + 32, '\0');
    // zlib declares next_in without const, but deflate only reads through it, so the caller's
    // bytes stay as they are.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string Gzip(std::string_view data) {
    return Deflate(data, 16 + MAX_WBITS);
}

// A dictzip file as dictzip writes it: one gzip member whose header carries the "RA" random-access field.
std::string Dictzip(std::string_view data) {
    // The s suffix matters on the literals with zero bytes: without it the text would be taken as
    // a C string and end at its first NUL.
    const std::string ra = "RA"s + '\x06' + '\0' + "\x01\x00\x00\xFF\x01\x00"s; // version 1, chunk length, 1 chunk
    std::string out = "\x1F\x8B\x08\x04"s + "\0\0\0\0"s + "\x02\x03"s;          // FEXTRA, mtime 0, xfl, OS unix
    // The extra field's length is two bytes, low byte first. The field stays far below 256 bytes,
    // so the high byte can be a fixed zero: here 2 + 1 + 1 + 6 = 10 gives 0A 00.
    out += static_cast<char>(ra.size()) + "\0"s + ra;
    // A bare stream, because the gzip header above and the trailer below are put together by hand.
    // Gzip's windowBits would nest a second header inside this one.
    out += Deflate(data, -MAX_WBITS);
    const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    // The gzip trailer holds the CRC-32 of the uncompressed data and then its length, both low
    // byte first, the opposite order to Be32.
    for (std::uint32_t v : {static_cast<std::uint32_t>(crc), static_cast<std::uint32_t>(data.size())}) {
        for (int i = 0; i < 4; ++i) {
            out += static_cast<char>(v >> (8 * i));
        }
    }
    return out;
}

// Replaces whatever the file held. Binary mode keeps line ends as given, and the temporary stream
// closes at the end of the statement, so the file is complete before a program under test opens
// it.
void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
// A file that cannot be opened reads as an empty string, so a comparison with non-empty content
// fails instead of throwing. The stream buffer iterators keep blanks and line ends.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The case of type decides how Article() marks the end of data. Lower-case data ends with a NUL
// and so must hold none itself; upper-case data has its size in front and may hold any bytes.
struct Field {
    char type;
    std::string data;
};
struct Entry {
    std::string word;
    std::vector<Field> fields;
    bool sameArticleAsBefore = false; // the .idx points at the article of the entry before; fields unused
};

// A StarDict dictionary in memory: Build() makes the three files' bytes, which a test may then damage.
struct StarDict {
    // The settings up to eol choose a layout. version, offsetBits, sametypesequence and eol act
    // when Build() or MakeIfo() runs, while idxGz and dictDz act only in Write(), so the order in
    // which a test sets them counts.
    std::string version = "2.4.2";
    // 64 widens only the offset in each .idx entry. The size after it stays 32 bits.
    int offsetBits = 32;
    std::string sametypesequence; // empty: each field carries its own type
    bool idxGz = false;
    bool dictDz = false;
    std::string eol = "\n";
    std::vector<Entry> entries;

    // Held uncompressed, since Write() does the packing. Damage done here therefore ends up inside
    // an intact gzip stream; to break the stream itself a test must change the written file.
    std::string ifo, idx, dict;

    // Lays out one entry's fields as StarDict stores them. Fields t "ab" and W "bin" without a
    // sequence give 't' "ab" NUL 'W' 00 00 00 03 "bin"; with the sequence "tW" they give "ab" NUL
    // "bin". The field types are not checked against sametypesequence, so a test must list them in
    // the same order.
    std::string Article(const Entry& entry) const {
        std::string article;
        for (std::size_t i = 0; i < entry.fields.size(); ++i) {
            const auto& f = entry.fields[i];
            const bool last = i + 1 == entry.fields.size();
            const bool upper = f.type >= 'A' && f.type <= 'Z';
            if (sametypesequence.empty()) {
                article += f.type;
            }
            // Under a sequence the last field carries no size, because the article's size in the
            // .idx already tells where it ends. Without a sequence each upper-case field has its
            // size, the last one too.
            if (upper && !(last && !sametypesequence.empty())) {
                article += Be32(static_cast<std::uint32_t>(f.data.size()));
            }
            article += f.data;
            // The same exception for text: the NUL is left out only after the last field under a
            // sequence.
            if (!upper && !(last && !sametypesequence.empty())) {
                article += '\0';
            }
        }
        return article;
    }
    // Makes dict and idx from entries and then the .ifo that describes them. Both are cleared
    // first, so a second call starts afresh and drops any damage done to the bytes.
    void Build() {
        dict.clear();
        idx.clear();
        // Kept outside the loop so that an entry with sameArticleAsBefore repeats the offset and
        // size of the one before. On the very first entry that flag would give offset 0 and size
        // 0.
        std::size_t offset = 0, size = 0;
        for (const auto& entry : entries) {
            if (!entry.sameArticleAsBefore) {
                const auto article = Article(entry);
                offset = dict.size();
                size = article.size();
                dict += article;
            }
            idx += entry.word + '\0';
            idx += offsetBits == 64 ? Be64(offset) : Be32(static_cast<std::uint32_t>(offset));
            idx += Be32(static_cast<std::uint32_t>(size));
        }
        // Last, because idxfilesize needs the finished index. It is the uncompressed length, also
        // when Write() will gzip the index.
        MakeIfo(entries.size(), idx.size());
    }
    // Takes the counts as arguments so that a test can state wrong ones, or ones that match a
    // damaged idx. It writes the whole .ifo anew, so earlier changes to ifo are lost.
    void MakeIfo(std::size_t wordcount, std::size_t idxfilesize) {
        ifo = "StarDict's dict ifo file" + eol + "version=" + version + eol + "bookname=Test" + eol +
              "wordcount=" + std::to_string(wordcount) + eol + "idxfilesize=" + std::to_string(idxfilesize) + eol;
        // Only the 64-bit width is written out; a 32-bit index leaves the key away.
        if (offsetBits == 64) {
            ifo += "idxoffsetbits=64" + eol;
        }
        if (!sametypesequence.empty()) {
            ifo += "sametypesequence=" + sametypesequence + eol;
        }
    }
    // The name follows the flag that Write() packs by, so the extension and the content agree.
    fs::path IdxPath(const fs::path& dir) const { return dir / (idxGz ? "d.idx.gz" : "d.idx"); }
    fs::path DictPath(const fs::path& dir) const { return dir / (dictDz ? "d.dict.dz" : "d.dict"); }
    // Writes d.ifo and its companions into dir; returns the .ifo's path.
    fs::path Write(const fs::path& dir) const {
        WriteBytes(dir / "d.ifo", ifo);
        WriteBytes(IdxPath(dir), idxGz ? Gzip(idx) : idx);
        WriteBytes(DictPath(dir), dictDz ? Dictzip(dict) : dict);
        return dir / "d.ifo";
    }
};

// lexidor-import run as a separate process in the folder scratch.
RunResult RunImport(const std::vector<std::string>& args, const fs::path& scratch) {
    return RunProgram(LEXIDOR_IMPORT_EXE, args, scratch);
}

// The entries every layout below holds, and the lexidor.dat they make.
std::vector<Entry> SampleEntries() {
    // Three of the six entries survive an import: the second has the separator ¤ in its headword,
    // the fourth has no headword and the sixth has a line break in it. All list t, W, g in that
    // order, so the sequence "tWg" fits each. Other tests count on the positions here, such as
    // "line\nbreak" being entry 6.
    return {
        {"a capella", {{'t', "a kapela"}, {'W', "RIFF\0\x01wav"s}, {'g', "<b>vokální <i>skladba</i></b> &amp; zpěv"}}},
        {"a¤b", {{'t', "x"}, {'W', "w"}, {'g', "y"}}},
        {"Māori", {{'t', ""}, {'W', ""}, {'g', "jazyk „maorský“ – ﬁ"}}},
        {"", {{'t', "x"}, {'W', "w"}, {'g', "y"}}},
        {"řádky", {{'t', "ipa"}, {'W', "\0\0"s}, {'g', "řádek 1\nřádek 2\n\n  mezery \t mezi  \n"}}},
        {"line\nbreak", {{'t', "x"}, {'W', "w"}, {'g', "y"}}},
    };
}
// One line per written entry: headword, ¤, meaning, CR LF, all in Windows-1250. The lines of a
// meaning are joined with "; ", the W fields are gone, and ā and ﬁ have turned into "a" and "fi".
std::string SampleOutput() {
    return Cp("a capella¤a kapela; vokální skladba & zpěv\r\n"
              "Maori¤jazyk „maorský“ – fi\r\n"
              "řádky¤ipa; řádek 1; řádek 2; mezery mezi\r\n");
}

// set changes only how the dictionary is stored. It runs after the entries are filled in and
// before Build(), and must leave the entries alone, as all layouts share one expected output.
struct Layout {
    const char* name;
    std::function<void(StarDict&)> set;
};

// GoogleTest finds this by the argument's type and prints the layout's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const Layout& layout, std::ostream* os) {
    *os << layout.name;
}

class ImportLayout : public testing::TestWithParam<Layout> {};

// Writes the same six entries in the layout given and imports them in this process. The output and
// the counts must not depend on the layout.
TEST_P(ImportLayout, GivesTheSameEntriesFromEveryLayout) {
    StarDict sd;
    sd.entries = SampleEntries();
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
    // The Czech quotes and the dash in the same meaning are in Windows-1250, so they do not count.
    EXPECT_EQ(summary.replacedCount, 2u); // ā in a headword, ﬁ in a meaning
    EXPECT_EQ(summary.replaced.at(U'ā').with, "a");
    EXPECT_EQ(summary.replaced.at(U'ā').example, "Māori");
    EXPECT_EQ(summary.replaced.at(U'ﬁ').with, "fi");
    // All six entries have a W field, but the three skipped ones add nothing. The empty W field of
    // "Māori" does count.
    EXPECT_EQ(summary.fieldsLeftOut.at('W').count, 3u); // of the written entries

    // The core reads the result back line by line.
    const auto d = Dictionary::FromBytes(out);
    // Fatal on a wrong count, so that the lines below do not index past the end.
    ASSERT_EQ(d.Count(), 3u);
    EXPECT_EQ(EntryWord(d[1]), "Maori");
    EXPECT_EQ(EntryMeaning(d[2]), Cp("ipa; řádek 1; řádek 2; mezery mezi"));
}

// Between them the four layouts cover articles with and without a type sequence, both offset
// widths, packed and plain files, and the line ends LF, CR LF and CR. The names become part of the
// test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, ImportLayout,
                         testing::Values(Layout{"TypesPerField", [](StarDict&) {}},
                                         Layout{"SameTypeSequence", [](StarDict& s) { s.sametypesequence = "tWg"; }},
                                         Layout{"Offsets64CompressedCrLf",
                                                [](StarDict& s) {
                                                    s.version = "3.0.0";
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
    // One text field under a sequence makes each article just its text, with no type character and
    // no NUL.
    sd.sametypesequence = "m";
    // An entry is a duplicate only if headword, offset and size all match the entry before.
    // "Retinoscopy" shares the article but not the headword and stays, and the second "aber dalli"
    // has an article of its own and stays too.
    sd.entries = {
        {" aber  dalli ", {{'m', "hurry"}}},
        {"aber dalli", {{'m', "quick"}}},
        {"Skiascopy", {{'m', "text"}}},
        {"Skiascopy", {}, true},
        {"Skiascopy", {}, true},
        {"Retinoscopy", {}, true},
        {"no\u00A0break", {{'m', "a\u00A0b\u0085c"}}},
        {"\u00A0\t\u0085", {{'m', "blanks alone"}}},
        {"Crêpe", {{'m', "p"}}},
        {"Crepe", {{'m', "q"}}},
    };
    sd.Build();
    TempDir dir;
    std::string out;
    const auto s = ImportStarDict(sd.Write(*dir), out);
    EXPECT_EQ(out, Cp("aber dalli¤hurry\r\naber dalli¤quick\r\nSkiascopy¤text\r\nRetinoscopy¤text\r\n"
                      "no break¤a b c\r\nCrepe¤p\r\nCrepe¤q\r\n"));
    // Ten entries, less two duplicates and one whose headword is blanks alone.
    EXPECT_EQ(s.written, 7u);
    EXPECT_EQ(s.duplicates.count, 2u);
    // Only " aber  dalli ". The headword of blanks counts as skipped, and the no-break space in
    // "no break" as a changed character.
    EXPECT_EQ(s.trimmed.count, 1u);
    EXPECT_EQ(s.skipped.at(SkipReason::EmptyHeadword).count, 1u);
    EXPECT_EQ(s.changedCount, 3u); // the no-break spaces in a headword and a meaning, the C1 control; none skipped
    EXPECT_EQ(s.changed.at(0xA0).count, 2u);
    EXPECT_EQ(s.changed.at(0x85).example, "no\u00A0break");
    EXPECT_EQ(s.replacedCount, 1u);
    // One for each pair that ends up alike: " aber  dalli " with "aber dalli", and "Crêpe" with
    // "Crepe". The repeated "Skiascopy" does not count, as no change made those equal.
    EXPECT_EQ(s.equalHeadwords.count, 2u);

    const auto text = SummaryText(s);
    // Prints the whole summary with any failure below, since a failed find() alone would show only
    // a position.
    SCOPED_TRACE(text);
    EXPECT_NE(text.find("Left out 2 index entries identical to the one before them (headword, offset and length), "
                        "e.g. \"Skiascopy\" (entry 4), \"Skiascopy\" (entry 5)."),
              std::string::npos);
    EXPECT_NE(text.find("Trimmed 1 headword of blanks at their ends or between their words, e.g. \" aber  dalli \"."),
              std::string::npos);
    // The examples are looked for on their own in the next two checks, so their order in the
    // summary is left open.
    EXPECT_NE(text.find("2 headwords became equal to another one through these changes, e.g. "), std::string::npos);
    EXPECT_NE(text.find("\"Crêpe\", \"Crepe\" -> \"Crepe\""), std::string::npos);
    EXPECT_NE(text.find("\" aber  dalli \", \"aber dalli\" -> \"aber dalli\""), std::string::npos);
    // Entries are numbered from 1. Control characters appear as \x escapes, while the no-break
    // space is printed as it is.
    EXPECT_NE(text.find("1 with an empty headword or one of blanks alone, e.g. \"\u00A0\\x09\\x85\" (entry 8)"),
              std::string::npos);
}

TEST(ImportMeaning, FlattensMarkupAndTextAsLines) {
    struct Case {
        const char* name;
        std::vector<Field> fields;
        std::string meaning; // UTF-8
    };
    // Each row gives fields and the one-line meaning they must make. In the HTML row the newline
    // between "three" and "still three" is a mere blank, <br/>, </p> and </div> end a line, and
    // script, style and comments vanish. In the last row a + U+0304 first composes to ā and then
    // folds to "a", while x + U+0301 has no composed letter and loses its accent.
    const Case cases[] = {
        {"pango nested tags and entities",
         {{'g', "<span foreground=\"a>b\"><b>a &lt;<i>b</i>&gt;</b></span> &quot;c&quot; &#269;&#x159;&apos;"}},
         "a <b> \"c\" čř'"},
        {"pango keeps its line breaks", {{'g', "\n    [<i>a kapela</i>]\n\n<b>vokální</b>\n"}}, "[a kapela]; vokální"},
        {"html blocks break lines, source newlines are blanks",
         {{'h', "<P>one<br/>two</p><div>three\nstill three</div><SCRIPT>x<y</script><style>p{}</style>"
                "<!-- <p> -->&nbsp;four&eacute;"}},
         "one; two; three still three; four\u00e9"},
        {"html pre keeps newlines", {{'h', "<pre>a\nb</pre>c\nd"}}, "a; b; c d"},
        {"xdxf",
         {{'x', "<k>word</k>\n<def>first <c c=\"red\">red</c></def><br/><def>second</def>"}},
         "word; first red; second"},
        {"plain text keeps markup characters", {{'m', "<b>x</b> &amp;"}}, "<b>x</b> &amp;"},
        {"blanks collapse, CR LF and empty lines go", {{'m', "\t a \t b  \r\n\r\n c \x01 d"}}, "a b; c d"},
        {"unknown entity and lone ampersand stay",
         {{'g', "AT&T &bogus; a < b &#; &#xZZ;"}},
         "AT&T &bogus; a < b &#; &#xZZ;"},
        {"unterminated tag stays text", {{'g', "a <b"}}, "a <b"},
        {"fields are lines of one meaning", {{'t', "ipa"}, {'m', ""}, {'y', "kana"}, {'m', "x; y"}}, "ipa; kana; x; y"},
        {"folding", {{'m', "ǘ ﬁ ā ‐ x\u200By ½ Ω"}}, "ü fi a - xy 1/2 ?"},
        {"decomposed letters compose", {{'m', "e\u0301 a\u0304 z\u030C x\u0301"}}, "é a ž x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> texts;
        for (const auto& f : c.fields) {
            // FlattenField handles one field by its type; the writer then joins the results into
            // one meaning and folds them to Windows-1250. Both steps are needed for the expected
            // text.
            texts.push_back(FlattenField(f.type, f.data));
        }
        // A new writer for each row, because a writer keeps its counts from call to call.
        Cp1250Writer writer;
        EXPECT_EQ(writer.Meaning(texts, "w"), Cp(c.meaning));
    }
}

TEST(ImportMeaning, CountsEveryReplacedCharacter) {
    Cp1250Writer writer;
    std::string out;
    writer.AppendText(out,
                      "Ωā\xFF"
                      "ā",
                      "first");
    writer.AppendText(out, "Ω", "second");
    // The first call gives "?a?a" and the second adds "?". That is five replacements of three
    // distinct characters: Ω, ā and the invalid byte, which is counted as U+FFFD.
    EXPECT_EQ(out, "?a?a?");
    EXPECT_EQ(writer.ReplacedCount(), 5u);
    ASSERT_EQ(writer.Replacements().size(), 3u);
    EXPECT_EQ(writer.Replacements().at(U'Ω').count, 2u);
    // The example stays with the first place a character was met, though the second call replaced
    // Ω again.
    EXPECT_EQ(writer.Replacements().at(U'Ω').example, "first");
    EXPECT_EQ(writer.Replacements().at(U'ā').count, 2u);
    EXPECT_EQ(writer.Replacements().at(0xFFFD).with, "?"); // invalid UTF-8

    // Entities of no valid character are replaced like any other character.
    const auto text = FlattenField('g', "&#0;&#xD800;&#1114112;");
    EXPECT_EQ(writer.Meaning({text}, "w"), "???");
    // One from the invalid byte above and three from the references, as the same writer goes on
    // counting.
    EXPECT_EQ(writer.Replacements().at(0xFFFD).count, 4u);
}

// Every rule must give text the code page holds and must never break the line format.
TEST(ImportMeaning, FoldRulesGiveWindows1250TextWithoutLineBreaksOrSeparators) {
    std::size_t rules = 0;
    // Goes through the whole Unicode range, as the rules can be reached only by asking for one
    // character at a time.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const auto fold = FoldCharacter(c);
        if (!fold) {
            continue;
        }
        ++rules;
        SCOPED_TRACE(static_cast<unsigned>(c));
        // -1 means that the code page lacks the character. One it holds needs no fold and must
        // keep its own byte.
        EXPECT_EQ(UnicodeToCp1250(c), -1) << "a rule for a character the code page holds";
        for (char32_t r : *fold) {
            EXPECT_GE(UnicodeToCp1250(r), 0);
            // In lexidor.dat ¤ ends the headword and CR LF ends the entry, so a fold that made one
            // of them would split an entry in two.
            EXPECT_TRUE(r != U'\r' && r != U'\n' && r != 0 && r != U'¤');
        }
    }
    // With an empty table the loop would check nothing and still pass.
    EXPECT_GT(rules, 500u); // the table was found at all
    EXPECT_EQ(ComposeCharacter(U'u', 0x0308), U'ü');
    // Two marks on one letter compose one after the other: u with U+0308 gives ü, and ü with
    // U+0301 gives ǘ. The result 0 below stands for a pair with no composed letter.
    EXPECT_EQ(ComposeCharacter(U'ü', 0x0301), U'ǘ');
    EXPECT_EQ(ComposeCharacter(U'x', 0x0301), 0u);
}

TEST(ImportFormat, SplitsArticlesIntoFields) {
    struct Case {
        const char* name;
        std::string sametypesequence;
        std::string article;
        std::vector<std::pair<char, std::string>> fields; // empty with error set: throws
        bool error = false;
    };
    // The articles are spelled out byte by byte instead of coming from StarDict::Article(), so a
    // mistake there cannot hide one in SplitFields(). With "Wm", size 3 and "bintext", W takes
    // "bin" and m the rest. "\x01" and "abc" are separate literals because a, b and c are hex
    // digits and would be read into the escape.
    const Case cases[] = {
        {"sequence: NUL ends all but the last", "tm", "ab\0cd"s, {{'t', "ab"}, {'m', "cd"}}},
        {"sequence: last upper-case field runs to the end", "mW", "x\0bin"s, {{'m', "x"}, {'W', "bin"}}},
        {"sequence: upper-case field has its size", "Wm", Be32(3) + "bintext", {{'W', "bin"}, {'m', "text"}}},
        {"own types", "", "mone\0W"s + Be32(2) + "\0\0"s + "gtwo\0"s, {{'m', "one"}, {'W', "\0\0"s}, {'g', "two"}}},
        {"own types: last text field without NUL", "", "mone\0gtwo"s, {{'m', "one"}, {'g', "two"}}},
        {"empty article", "", "", {}},
        {"sequence: field without end", "tm", "ab", {}, true},
        {"sequence: size cut off", "Wm", "\0\0"s, {}, true},
        {"own types: size beyond the article", "", "W" + Be32(10) + "abc", {}, true},
        {"own types: no type character",
         "",
         "\x01"
         "abc",
         {},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.error) {
            EXPECT_THROW(SplitFields(c.article, c.sametypesequence), std::runtime_error);
            continue;
        }
        const auto fields = SplitFields(c.article, c.sametypesequence);
        // Fatal on a wrong count, because the loop below uses the same index for both lists.
        ASSERT_EQ(fields.size(), c.fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(fields[i].type, c.fields[i].first);
            EXPECT_EQ(fields[i].data, c.fields[i].second);
        }
    }
}

TEST(ImportFormat, ReadsIfoKeys) {
    const std::string head = "StarDict's dict ifo file\n";
    // One text with a byte order mark, all three kinds of line end, a blank after the bookname
    // that must go, and the unknown key x, which must not be an error.
    const auto info = ParseIfo("\xEF\xBB\xBFStarDict's dict ifo file\r\nversion=3.0.0\r\nbookname=Slovn\xC3\xADk \r\n"
                               "wordcount=18259\ridxfilesize=363102\nidxoffsetbits=64\nsametypesequence=tm\nx=y=z\n",
                               "f.ifo");
    EXPECT_EQ(info.version, "3.0.0");
    EXPECT_EQ(info.bookname, "Slovn\xC3\xADk");
    EXPECT_EQ(info.wordcount, 18259u);
    EXPECT_EQ(info.idxfilesize, 363102u);
    EXPECT_EQ(info.idxoffsetbits, 64);
    EXPECT_EQ(info.sametypesequence, "tm");
    // A key present but empty means the same as no sequence: each field carries its own type.
    EXPECT_EQ(
        ParseIfo(head + "version=2.4.2\nwordcount=0\nidxfilesize=0\nsametypesequence=\n", "f.ifo").sametypesequence,
        "");

    struct Broken {
        std::string text;
        std::string fault;
    };
    // Each text has a single fault, so the message can only be about that one. The sign in
    // wordcount=-1 must be refused, not wrapped round to a huge count.
    const Broken broken[] = {
        {"StarDict's dict ifo\nversion=2.4.2\nwordcount=1\nidxfilesize=1\n", "not a StarDict .ifo"},
        {head + "wordcount=1\nidxfilesize=1\n", "no version line"},
        {head + "version=2.4.2\nidxfilesize=1\n", "no wordcount line"},
        {head + "version=2.4.2\nwordcount=1\n", "no idxfilesize line"},
        {head + "version=2.4.2\nwordcount=-1\nidxfilesize=1\n", "wordcount is not a number"},
        {head + "version=2.4.2\nwordcount=1\nidxfilesize=1\nidxoffsetbits=48\n", "idxoffsetbits must be 32 or 64"},
        {head + "version=2.4.2\nwordcount=1\nidxfilesize=1\nsametypesequence=t1\n", "no field type"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.text);
        // Caught by hand because EXPECT_THROW checks only the type, and here the message must name
        // the file first and then the fault.
        try {
            ParseIfo(b.text, "f.ifo");
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("f.ifo: ")) << e.what();
            EXPECT_NE(std::string(e.what()).find(b.fault), std::string::npos) << e.what();
        }
    }
}

TEST(ImportFormat, ReadsIdxOffsetsOfBothWidths) {
    // An offset near the top of the 32-bit range would come out negative if it were read as
    // signed.
    const auto e32 = ParseIdx("a\0"s + Be32(7) + Be32(3) + "bc\0"s + Be32(0xFFFFFFF0u) + Be32(1), 32, "x.idx");
    ASSERT_EQ(e32.size(), 2u);
    EXPECT_EQ(e32[1].word, "bc");
    EXPECT_EQ(e32[1].offset, 0xFFFFFFF0u);
    // This offset needs more than 32 bits; cut to 32 it would be 0x10.
    const auto e64 = ParseIdx("w\0"s + Be64(0x100000010ull) + Be32(5), 64, "x.idx");
    ASSERT_EQ(e64.size(), 1u);
    EXPECT_EQ(e64[0].offset, 0x100000010ull);
    EXPECT_EQ(e64[0].size, 5u);
    // A 64-bit entry needs 12 bytes after its headword, 8 for the offset and 4 for the size. A
    // 32-bit entry has only 8, so reading with the wrong width must fail.
    EXPECT_THROW(ParseIdx("w\0"s + Be32(0) + Be32(5), 64, "x.idx"), InputError);
}

TEST(ImportFormat, InflatesGzipAndDictzip) {
    const std::string text = "hello, dictionary";
    EXPECT_EQ(Gunzip(Gzip(text), "f.gz"), text);
    EXPECT_EQ(Gunzip(Dictzip(text), "f.dz"), text);
    EXPECT_EQ(Gunzip(Gzip("hello, ") + Gzip("dictionary"), "f.gz"), text); // members follow each other

    const auto good = Gzip(text);
    struct Broken {
        const char* name;
        std::string bytes;
    };
    auto flipped = good;
    // A gzip member ends with four bytes of CRC and four of length, so the sixth byte from the end
    // belongs to the CRC and the compressed data stays whole.
    flipped[good.size() - 6] ^= 0x55; // inside the CRC
    // Empty input is an error too, not an empty result. The truncated stream loses the length and
    // one byte of the CRC, and "xx" after a complete member must not be ignored.
    const Broken broken[] = {
        {"empty", ""},        {"truncated", good.substr(0, good.size() - 5)},
        {"bad CRC", flipped}, {"trailing garbage", good + "xx"},
        {"not gzip", text},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        try {
            Gunzip(b.bytes, "f.gz");
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("f.gz: broken gzip stream")) << e.what();
        }
    }
}

// Corrupt inputs: one line naming the file and the fault, status 2, and no output, not even over an old file.
TEST(ImportTool, RefusesCorruptInputWithoutWritingAnything) {
    // A case can step in at three points: before on the settings, damage on the uncompressed
    // bytes, afterWrite on the files on disk. Only the last can break a packed stream or take a
    // file away.
    struct Case {
        const char* name;
        std::function<void(StarDict&)> before; // on the dictionary, before Build
        std::function<void(StarDict&)> damage; // on the built bytes
        std::string file;                      // the file the message names
        std::string fault;
        std::function<void(const fs::path&)> afterWrite = {};
    };
    // Damage comes after Build(), so the .ifo still states the old sizes unless the case calls
    // MakeIfo() itself. In "broken article" offset 9 is the size of field W: "a kapela" takes 8
    // bytes and its NUL one.
    const Case cases[] = {
        {"bad first line", {}, [](StarDict& s) { s.ifo.replace(0, 8, "StarDick"); }, "d.ifo", "not a StarDict .ifo"},
        {"unsupported version", [](StarDict& s) { s.version = "2.0.0"; }, {}, "d.ifo", "unsupported version"},
        {"truncated idx",
         {},
         [](StarDict& s) {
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
         "broken gzip stream",
         [](const fs::path& dir) {
             auto bytes = ReadBytes(dir / "d.dict.dz");
             bytes[bytes.size() / 2] ^= 0x5A;
             // The seventh byte from the end lies in the stored CRC.
             bytes[bytes.size() - 7] ^= 0x5A;
             WriteBytes(dir / "d.dict.dz", bytes);
         }},
        {"truncated idx.gz",
         [](StarDict& s) { s.idxGz = true; },
         {},
         "d.idx.gz",
         "broken gzip stream",
         [](const fs::path& dir) {
             auto bytes = ReadBytes(dir / "d.idx.gz");
             // Drops just the length at the end of the gzip trailer. The compressed data is
             // complete, yet the stream must still count as broken.
             WriteBytes(dir / "d.idx.gz", bytes.substr(0, bytes.size() - 4));
         }},
        {"missing dict",
         {},
         {},
         "d.ifo",
         "no .dict or .dict.dz file beside it",
         [](const fs::path& dir) { fs::remove(dir / "d.dict"); }},
        {"broken article", [](StarDict& s) { s.sametypesequence = "tWg"; },
         [](StarDict& s) { s.dict.replace(9, 4, Be32(0xFFFF)); }, "d.dict",
         "entry 1 \"a capella\": field 'W' is longer than its article"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        StarDict sd;
        sd.entries = SampleEntries();
        // Calling an empty std::function throws, so steps a case leaves out must be skipped.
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
        // Taken after all damage is done, so that the comparison below shows only what the program
        // itself left behind.
        const auto names = dir.Names();

        const auto fresh = RunImport({ifo.string(), (*dir / "new.dat").string()}, *dir);
        EXPECT_EQ(fresh.exitCode, 2);
        EXPECT_EQ(fresh.out, "");
        EXPECT_TRUE(fresh.err.starts_with("lexidor-import: " + (*dir / c.file).string() + ": ")) << fresh.err;
        EXPECT_NE(fresh.err.find(c.fault), std::string::npos) << fresh.err;
        EXPECT_EQ(std::count(fresh.err.begin(), fresh.err.end(), '\n'), 1) << fresh.err;
        EXPECT_EQ(dir.Names(), names) << "an output or temporary file was left";

        // The second run is allowed to replace the target, but a failed import must leave the old
        // content whole. The output may therefore not be opened for writing before the input has
        // proved good.
        WriteBytes(*dir / "old.dat", "old");
        const auto forced = RunImport({"--force", ifo.string(), (*dir / "old.dat").string()}, *dir);
        EXPECT_EQ(forced.exitCode, 2);
        EXPECT_EQ(ReadBytes(*dir / "old.dat"), "old");
    }
}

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
        // Empty matches any stderr, since find("") succeeds at position 0.
        std::string err; // part of stderr
        // What out.dat must hold after the run, also when the case names another output file.
        std::string target;
    };
    WriteBytes(*dir / "out.dat", "old");
    fs::create_directory(*dir / "folder.dat");
    // The cases share one folder and run in this order: the first must keep "old", the second
    // replaces it, and the later ones must leave that result alone. Status 1 is for faults in the
    // arguments or the target, 2 for an input that is refused.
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
        {"missing argument", {ifo}, 1, "OUT.dat is required", SampleOutput()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = RunImport(c.args, *dir);
        EXPECT_EQ(r.exitCode, c.status) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(ReadBytes(target), c.target);
        // The same five names after each run: no case may add a file, not even y.dat or a
        // temporary one.
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"d.dict", "d.idx", "d.ifo", "folder.dat", "out.dat"}));
    }
    // The summary on success.
    const auto r = RunImport({"--force", ifo, target}, *dir);
    EXPECT_NE(r.out.find("3 entries written, 3 skipped, 2 characters replaced"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 x \"ā\" (U+0101) -> \"a\", e.g. in \"Māori\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 whose headword holds \"¤\", e.g. \"a¤b\" (entry 2)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("3 of type 'W' (sound)"), std::string::npos) << r.out;
    // No .syn file lies beside the dictionary yet, so the summary must not mention synonyms.
    EXPECT_EQ(r.out.find("synonyms"), std::string::npos) << r.out;

    // Synonyms are not imported, and the summary says so.
    WriteBytes(*dir / "d.syn", "alias\0"s + Be32(0));
    const auto withSyn = RunImport({"--force", ifo, target}, *dir);
    EXPECT_EQ(withSyn.exitCode, 0);
    EXPECT_NE(withSyn.out.find("Not read: the synonyms in " + (*dir / "d.syn").string()), std::string::npos)
        << withSyn.out;
}

constexpr const char* kDebianDictionary = "/usr/share/stardict/dic/czech-cizi.ifo";

// Looks a word up the way the window lists it: first line with that word.
std::string MeaningOf(const Dictionary& d, std::string_view wordUtf8) {
    // The entries are in Windows-1250, so the word is converted once and then compared byte by
    // byte.
    const auto word = Cp(wordUtf8);
    for (std::size_t i = 0; i < d.Count(); ++i) {
        if (EntryWord(d[i]) == word) {
            return std::string(EntryMeaning(d[i]));
        }
    }
    // A word that is not found shows up as such in the failed comparison and cannot be taken for
    // an empty meaning.
    return "<missing>";
}

TEST(ImportDebianDictionary, ImportsEveryEntry) {
    if (!fs::exists(kDebianDictionary)) {
        GTEST_SKIP() << "stardict-czech is not installed";
    }
    std::string out;
    const auto summary = ImportStarDict(kDebianDictionary, out);
    // The exact counts here belong to this one dictionary; if its package changes its content,
    // they have to be updated with it.
    EXPECT_EQ(summary.written, 18259u);
    EXPECT_EQ(summary.SkippedCount(), 0u);
    EXPECT_EQ(summary.replacedCount, 3u); // two "α" and one "à" that were numeric references
    EXPECT_EQ(summary.numericReferences, 109u);
    EXPECT_TRUE(summary.fieldsLeftOut.empty());

    const auto d = Dictionary::FromBytes(out);
    ASSERT_EQ(d.Count(), 18259u);
    EXPECT_EQ(EntryWord(d[2]), "a capella");
    EXPECT_EQ(EntryMeaning(d[2]), Cp("[a kapela]; vokální skladba bez instrumentálního doprovodu"));
    EXPECT_EQ(MeaningOf(d, "fax"),
              Cp("snímání, přenos a reprodukce dokumentu prostřednictvím telefonní sítě, telefax"));
    EXPECT_EQ(MeaningOf(d, "avantgardní"),
              Cp("avantgarda >> vedoucí skupina, předvoj, průkopníci; avantgardní >> průkopnické, neotřelé"));
    // A stored entry is one line and can hold no CR LF, so the line breaks come from
    // MeaningForDisplay.
    EXPECT_EQ(MeaningForDisplay(EntryMeaning(d[3])), Cp("[á kontrárió]\r\nv protikladu\r\nprotiva"));
}

// The lexidor.dat the build put beside the programs is the import of the configured StarDict dictionary.
TEST(ImportDebianDictionary, BuildPlacedTheImportedDictionary) {
    if (!LEXIDOR_DICTIONARY_FROM_STARDICT) {
        GTEST_SKIP() << "this build uses the bundled sample";
    }
    std::string expected;
    ImportStarDict(LEXIDOR_STARDICT_IFO, expected);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both dictionaries in full on a
    // mismatch.
    EXPECT_TRUE(ReadBytes(LEXIDOR_BUILT_DICTIONARY) == expected);
    // The number of entries is known only for this dictionary; any other configured one is checked
    // by its bytes alone.
    if (std::string_view(LEXIDOR_STARDICT_IFO) == kDebianDictionary) {
        EXPECT_EQ(LoadDictionary(LEXIDOR_BUILT_DICTIONARY).Count(), 18259u);
    }
}

} // namespace
