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

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "file_bytes.h"
#include "gzip_fixture.h"
#include "importer.h"
#include "lexidor/cp1250.h"
#include "lexidor/dictionary.h"
#include "run_program.h"
#include "shared/cp1250_writer.h"
#include "shared/dict_data.h"
#include "shared/flatten.h"
#include "stardict/stardict.h"
#include "temp_dir.h"
#include "test_text.h"

namespace {

namespace fs = std::filesystem;
using namespace lexidor;
using namespace lexidor::import;
using namespace std::string_literals;

using lexidor::test::Cp;
using lexidor::test::Dictzip;
using lexidor::test::Gzip;
using lexidor::test::RunProgram;
using lexidor::test::RunResult;
using lexidor::test::TempDir;

std::string Be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string Be64(std::uint64_t v) {
    return Be32(static_cast<std::uint32_t>(v >> 32)) + Be32(static_cast<std::uint32_t>(v));
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
using lexidor::test::ReadBytes;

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
    std::string version = "2.4.2";
    int offsetBits = 32;
    std::string sametypesequence; // empty: each field carries its own type
    bool idxGz = false;
    bool dictDz = false;
    std::string eol = "\n";
    std::vector<Entry> entries;

    std::string ifo, idx, dict;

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
    void Build() {
        dict.clear();
        idx.clear();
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
        MakeIfo(entries.size(), idx.size());
    }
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
    return Cp("a capella¤a kapela; vokální skladba & zpěv\r\n"
              "Maori¤jazyk „maorský“ – fi\r\n"
              "řádky¤ipa; řádek 1; řádek 2; mezery mezi\r\n");
}

struct Layout {
    const char* name;
    std::function<void(StarDict&)> set;
};

void PrintTo(const Layout& layout, std::ostream* os) {
    *os << layout.name;
}

class ImportLayout : public testing::TestWithParam<Layout> {};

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
    EXPECT_EQ(summary.replacedCount, 2u); // ā in a headword, ﬁ in a meaning
    EXPECT_EQ(summary.replaced.at(U'ā').with, "a");
    EXPECT_EQ(summary.replaced.at(U'ā').example, "Māori");
    EXPECT_EQ(summary.replaced.at(U'ﬁ').with, "fi");
    EXPECT_EQ(summary.fieldsLeftOut.at('W').count, 3u); // of the written entries

    // The core reads the result back line by line.
    const auto d = Dictionary::FromBytes(out);
    ASSERT_EQ(d.Count(), 3u);
    EXPECT_EQ(EntryWord(d[1]), "Maori");
    EXPECT_EQ(EntryMeaning(d[2]), Cp("ipa; řádek 1; řádek 2; mezery mezi"));
}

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
    };
    sd.Build();
    TempDir dir;
    std::string out;
    const auto s = ImportStarDict(sd.Write(*dir), out);
    EXPECT_EQ(out, Cp("aber dalli¤hurry\r\naber dalli¤quick\r\nSkiascopy¤text\r\nRetinoscopy¤text\r\n"
                      "no break¤a b c\r\nCrepe¤p\r\nCrepe¤q\r\n"));
    EXPECT_EQ(s.written, 7u);
    EXPECT_EQ(s.duplicates.count, 2u);
    EXPECT_EQ(s.trimmed.count, 1u);
    EXPECT_EQ(s.skipped.at(SkipReason::EmptyHeadword).count, 1u);
    EXPECT_EQ(s.changedCount, 3u); // the no-break spaces in a headword and a meaning, the C1 control; none skipped
    EXPECT_EQ(s.changed.at(0xA0).count, 2u);
    EXPECT_EQ(s.changed.at(0x96).example, "no\u00A0break");
    EXPECT_EQ(s.replacedCount, 1u);
    EXPECT_EQ(s.equalHeadwords.count, 2u);

    const auto text = SummaryText(s);
    SCOPED_TRACE(text);
    EXPECT_NE(text.find("Left out 2 index entries identical to another one (headword, offset and length), "
                        "e.g. \"Skiascopy\" (entry 4), \"Skiascopy\" (entry 5)."),
              std::string::npos);
    EXPECT_NE(text.find("Trimmed 1 headword of blanks at their ends or between their words, e.g. \" aber  dalli \"."),
              std::string::npos);
    EXPECT_NE(text.find("2 headwords became equal to another one through these changes, e.g. "), std::string::npos);
    EXPECT_NE(text.find("\"Crêpe\", \"Crepe\" -> \"Crepe\""), std::string::npos);
    EXPECT_NE(text.find("\" aber  dalli \", \"aber dalli\" -> \"aber dalli\""), std::string::npos);
    EXPECT_NE(text.find("1 with an empty headword or one of blanks alone, e.g. \"\u00A0\\x09\\x96\" (entry 8)"),
              std::string::npos);
}

TEST(ImportMeaning, FlattensMarkupAndTextAsLines) {
    struct Case {
        const char* name;
        std::vector<Field> fields;
        std::string meaning; // UTF-8
    };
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
        {"tags after one that never closes still close", {{'h', "<a \"x<b>y<p>z"}}, "<a \"xy; z"},
        {"and skip '>' in their quoted values", {{'g', "<a 'x <b>c<i x=\">\">d"}}, "<a 'x cd"},
        {"fields are lines of one meaning", {{'t', "ipa"}, {'m', ""}, {'y', "kana"}, {'m', "x; y"}}, "ipa; kana; x; y"},
        {"folding", {{'m', "ǘ ﬁ ā ‐ x\u200By ½ ☃"}}, "ü fi a - xy 1/2 ?"},
        {"decomposed letters compose", {{'m', "e\u0301 a\u0304 z\u030C x\u0301"}}, "é a ž x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> texts;
        for (const auto& f : c.fields) {
            texts.push_back(FlattenField(f.type, f.data));
        }
        Cp1250Writer writer;
        EXPECT_EQ(writer.Meaning(texts, "w"), Cp(c.meaning));
    }
}

// Markup that never closes costs each byte once: a megabyte of "<a", "&", "&#" or an unclosed quoted value is
// kept as text. (These ran for minutes when every '<' or '&' searched the rest of the article.)
TEST(ImportLinear, UnclosedMarkupInALargeArticleStaysText) {
    auto repeat = [](std::string_view piece) {
        std::string text;
        while (text.size() < (1u << 20)) {
            text += piece;
        }
        return text;
    };
    const std::string shapes[] = {repeat("<a"), repeat("&"), repeat("&#"), repeat("<a \""), repeat("&amp")};
    for (const auto& text : shapes) {
        SCOPED_TRACE(text.substr(0, 8));
        for (char type : {'g', 'h'}) {
            EXPECT_TRUE(FlattenField(type, text) == text);
        }
        auto copy = text;
        EXPECT_EQ(DecodeNumericReferences(copy), 0u);
        EXPECT_TRUE(copy == text);
    }
}

TEST(ImportMeaning, CountsEveryReplacedCharacter) {
    Cp1250Writer writer;
    std::string out;
    writer.AppendText(out,
                      "☃ā\xFF"
                      "ā",
                      "first");
    writer.AppendText(out, "☃", "second");
    EXPECT_EQ(out, "?a?a?");
    EXPECT_EQ(writer.ReplacedCount(), 5u);
    ASSERT_EQ(writer.Replacements().size(), 3u);
    EXPECT_EQ(writer.Replacements().at(U'☃').count, 2u);
    EXPECT_EQ(writer.Replacements().at(U'☃').example, "first");
    EXPECT_EQ(writer.Replacements().at(U'ā').count, 2u);
    EXPECT_EQ(writer.Replacements().at(0xFFFD).with, "?"); // invalid UTF-8

    // Entities of no valid character are replaced like any other character.
    const auto text = FlattenField('g', "&#0;&#xD800;&#1114112;");
    EXPECT_EQ(writer.Meaning({text}, "w"), "???");
    EXPECT_EQ(writer.Replacements().at(0xFFFD).count, 4u);
}

// Letters the code page lacks as the nearest letter it has: IPA, Cyrillic by ISO 9, Greek by ISO 843; box drawing
// as ASCII; a stress mark never as the variant separator; U+0085 as the "…" it stood for in Windows-1252.
TEST(ImportMeaning, WritesTheNearestLetterTheCodePageHas) {
    const std::pair<const char*, const char*> cases[] = {
        {"/bɾˈɪŋ/ /ɹɒŋ/ /ɡɜːl/", "/br'in/ /ron/ /ge:l/"},
        {"ʤ ʧ ʃ ʒ ɲ ʎ", "dž č š ž ň ľ"},
        {"/ˌamerˈitsan/", "/%amer'itsan/"},
        {"чашка жёлтый щи объём", "čaška žëltyj si ob\"ëm"},
        {"ЖУК Щука Юг", "ŽUK Suka Ug"},
        {"Θεσσαλονίκη χάος ψυχή", "Thessaloníki cháos psychí"},
        {"┌─┐ │x│ └═┘ ╋", "+-+ |x| +-+ +"},
        {"Kot\u0085 {Fernseh\u0085}", "Kot… {Fernseh…}"},
    };
    for (const auto& [text, written] : cases) {
        SCOPED_TRACE(text);
        Cp1250Writer writer;
        EXPECT_EQ(writer.Meaning({text}, "w"), Cp(written));
        EXPECT_EQ(writer.Replacements().count(0xFFFD), 0u);
        for (const auto& [c, r] : writer.Replacements()) {
            EXPECT_NE(r.with, "?") << static_cast<unsigned>(c);
        }
    }
}

// Every rule must give text the code page holds and must never break the line format.
TEST(ImportMeaning, FoldRulesGiveWindows1250TextWithoutLineBreaksOrSeparators) {
    std::size_t rules = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const auto fold = FoldCharacter(c);
        if (!fold) {
            continue;
        }
        ++rules;
        SCOPED_TRACE(static_cast<unsigned>(c));
        EXPECT_EQ(UnicodeToCp1250(c), -1) << "a rule for a character the code page holds";
        for (char32_t r : *fold) {
            EXPECT_GE(UnicodeToCp1250(r), 0);
            EXPECT_TRUE(r != U'\r' && r != U'\n' && r != 0 && r != U'¤' && r != U',');
        }
    }
    EXPECT_GT(rules, 500u); // the table was found at all
    EXPECT_EQ(ComposeCharacter(U'u', 0x0308), U'ü');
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
        ASSERT_EQ(fields.size(), c.fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(fields[i].type, c.fields[i].first);
            EXPECT_EQ(fields[i].data, c.fields[i].second);
        }
    }
}

TEST(ImportFormat, ReadsIfoKeys) {
    const std::string head = "StarDict's dict ifo file\n";
    const auto info = ParseIfo("\xEF\xBB\xBFStarDict's dict ifo file\r\nversion=3.0.0\r\nbookname=Slovn\xC3\xADk \r\n"
                               "wordcount=18259\ridxfilesize=363102\nidxoffsetbits=64\nsametypesequence=tm\nx=y=z\n",
                               "f.ifo");
    EXPECT_EQ(info.version, "3.0.0");
    EXPECT_EQ(info.bookname, "Slovn\xC3\xADk");
    EXPECT_EQ(info.wordcount, 18259u);
    EXPECT_EQ(info.idxfilesize, 363102u);
    EXPECT_EQ(info.idxoffsetbits, 64);
    EXPECT_EQ(info.sametypesequence, "tm");
    EXPECT_EQ(
        ParseIfo(head + "version=2.4.2\nwordcount=0\nidxfilesize=0\nsametypesequence=\n", "f.ifo").sametypesequence,
        "");

    struct Broken {
        std::string text;
        std::string fault;
    };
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
    const auto e32 = ParseIdx("a\0"s + Be32(7) + Be32(3) + "bc\0"s + Be32(0xFFFFFFF0u) + Be32(1), 32, "x.idx");
    ASSERT_EQ(e32.size(), 2u);
    EXPECT_EQ(e32[1].word, "bc");
    EXPECT_EQ(e32[1].offset, 0xFFFFFFF0u);
    const auto e64 = ParseIdx("w\0"s + Be64(0x100000010ull) + Be32(5), 64, "x.idx");
    ASSERT_EQ(e64.size(), 1u);
    EXPECT_EQ(e64[0].offset, 0x100000010ull);
    EXPECT_EQ(e64[0].size, 5u);
    EXPECT_THROW(ParseIdx("w\0"s + Be32(0) + Be32(5), 64, "x.idx"), InputError);
}

// Every layout of compressed data gives the same bytes for any range, read in any order.
TEST(ImportData, ReadsRangesOfPlainGzipAndDictzipData) {
    const std::string text = "hello, dictionary: every range of these bytes reads the same";
    std::string bogusTable = Dictzip(text, 8);
    bogusTable[bogusTable.find("RA") + 2] += 2; // a table longer than its field: read as plain gzip
    struct Layout {
        const char* name;
        std::string bytes;
        bool compressed = true;
    };
    const Layout layouts[] = {
        {"plain", text, false},
        {"gzip", Gzip(text)},
        {"gzip members", Gzip(text.substr(0, 20)) + Gzip(text.substr(20))},
        {"gzip with zero padding, as gzip -d accepts", Gzip(text) + std::string(1000, '\0')},
        {"dictzip, chunks of 8", Dictzip(text, 8)},
        {"dictzip, one chunk", Dictzip(text, 1000)},
        {"dictzip, last chunk full", Dictzip(text, text.size() / 2)},
        {"dictzip with zero padding, read as gzip", Dictzip(text, 8) + std::string(3, '\0')},
        {"gzip with an inconsistent RA field", bogusTable},
    };
    const std::pair<std::uint64_t, std::uint64_t> ranges[] = {
        {40, 5}, {0, 3}, {6, 20}, {0, text.size()}, {text.size() - 1, 1}, {text.size(), 0}, {17, 0}, {9, 1}, {3, 40},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        auto data = MakeDictData(ByteSourceOf(layout.bytes), layout.compressed, "f.dz");
        for (const auto& [offset, length] : ranges) {
            SCOPED_TRACE(std::to_string(offset) + "+" + std::to_string(length));
            const auto bytes = data->Read(offset, length);
            ASSERT_TRUE(bytes.has_value());
            EXPECT_EQ(*bytes, text.substr(offset, length));
        }
        for (const auto& [offset, length] :
             {std::pair<std::uint64_t, std::uint64_t>{text.size(), 1}, {text.size() + 1, 0}, {1, UINT64_MAX}}) {
            EXPECT_FALSE(data->Read(offset, length).has_value()) << offset << "+" << length;
        }
        EXPECT_EQ(data->Size(), text.size());
    }
}

TEST(ImportData, RefusesBrokenCompressedData) {
    const std::string text = "hello, dictionary";
    const auto good = Gzip(text);
    auto flipped = good;
    flipped[good.size() - 6] ^= 0x55; // inside the CRC
    auto dictzip = Dictzip(text, 4);
    dictzip[dictzip.find("d.dict\0"s) + 7] = '\xFF'; // the first chunk starts a block of the reserved type
    struct Broken {
        const char* name;
        std::string bytes;
        std::string fault;
    };
    const Broken broken[] = {
        {"empty", "", "broken gzip stream (the file is empty)"},
        {"truncated", good.substr(0, good.size() - 5), "broken gzip stream (the file ends inside it)"},
        {"bad CRC", flipped, "broken gzip stream (incorrect data check)"},
        {"trailing garbage", good + "xx", "broken gzip stream (unexpected data after its end at byte "},
        {"garbage after zero padding", good + std::string(5, '\0') + "x", "unexpected data after its end"},
        {"not gzip", text, "broken gzip stream (incorrect header check)"},
        {"dictzip: a damaged chunk", dictzip, "broken dictzip chunk "},
        {"dictzip: chunks longer than the table says", Dictzip(text, 8, 4),
         "chunk 1 of 3 (it inflates to more than the 4 bytes of a chunk)"},
        {"dictzip: truncated, read as gzip", Dictzip(text, 4).substr(0, 40), "the file ends inside it"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        try {
            const auto data = MakeDictData(ByteSourceOf(b.bytes), true, "f.gz");
            data->Read(0, data->Size());
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("f.gz: broken ")) << e.what();
            EXPECT_NE(std::string(e.what()).find(b.fault), std::string::npos) << e.what();
        }
    }
}

// Compressed data is read only as far as the entries need: damage beyond the last byte asked for is never
// reached, which is what keeps a gzip bomb behind a small entry from being inflated.
TEST(ImportData, ReadsCompressedDataOnlyAsFarAsAsked) {
    const std::string text = "needed bytes" + std::string(1 << 20, 'z');
    const auto gzip = Gzip(text);
    auto dictzip = Dictzip(text, 4096);
    // The last chunk starts a deflate block of the reserved type: its size is the table's last entry.
    const auto table = dictzip.find("RA") + 4;
    const auto count =
        static_cast<unsigned char>(dictzip[table + 4]) + 256 * static_cast<unsigned char>(dictzip[table + 5]);
    const auto lastSize = static_cast<unsigned char>(dictzip[table + 6 + 2 * (count - 1)]) +
                          256 * static_cast<unsigned char>(dictzip[table + 7 + 2 * (count - 1)]);
    dictzip[dictzip.size() - 8 - lastSize] = '\xFF';
    const std::pair<const char*, std::string> cut[] = {
        {"gzip cut short", gzip.substr(0, gzip.size() / 2)},
        {"gzip with a broken end", gzip.substr(0, gzip.size() - 8) + "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"},
        {"dictzip with its last chunk broken", dictzip},
    };
    for (const auto& [name, bytes] : cut) {
        SCOPED_TRACE(name);
        auto data = MakeDictData(ByteSourceOf(bytes), true, "f.gz");
        const auto head = data->Read(0, 12);
        ASSERT_TRUE(head.has_value());
        EXPECT_EQ(*head, "needed bytes");
        EXPECT_THROW(data->Size(), InputError);
    }
}

// Corrupt inputs: one line naming the file and the fault, status 2, and no output, not even over an old file.
TEST(ImportTool, RefusesCorruptInputWithoutWritingAnything) {
    struct Case {
        const char* name;
        std::function<void(StarDict&)> before; // on the dictionary, before Build
        std::function<void(StarDict&)> damage; // on the built bytes
        std::string file;                      // the file the message names
        std::string fault;
        std::function<void(const fs::path&)> afterWrite = {};
    };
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
         "broken dictzip chunk 1 of ",
         [](const fs::path& dir) {
             auto bytes = ReadBytes(dir / "d.dict.dz");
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
        const auto names = dir.Names();

        const auto fresh = RunImport({ifo.string(), (*dir / "new.dat").string()}, *dir);
        EXPECT_EQ(fresh.exitCode, 2);
        EXPECT_EQ(fresh.out, "");
        EXPECT_TRUE(fresh.err.starts_with("lexidor-import: " + (*dir / c.file).string() + ": ")) << fresh.err;
        EXPECT_NE(fresh.err.find(c.fault), std::string::npos) << fresh.err;
        EXPECT_EQ(std::count(fresh.err.begin(), fresh.err.end(), '\n'), 1) << fresh.err;
        EXPECT_EQ(dir.Names(), names) << "an output or temporary file was left";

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
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"d.dict", "d.idx", "d.ifo", "folder.dat", "out.dat"}));
    }
    // The summary on success.
    const auto r = RunImport({"--force", ifo, target}, *dir);
    EXPECT_NE(r.out.find("3 entries written, 3 skipped, 2 characters replaced"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 x \"ā\" (U+0101) -> \"a\", e.g. in \"Māori\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 whose headword holds \"¤\", e.g. \"a¤b\" (entry 2)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("3 of type 'W' (sound)"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("synonyms"), std::string::npos) << r.out;

    // Synonyms are not imported, and the summary says so.
    WriteBytes(*dir / "d.syn", "alias\0"s + Be32(0));
    const auto withSyn = RunImport({"--force", ifo, target}, *dir);
    EXPECT_EQ(withSyn.exitCode, 0);
    EXPECT_NE(withSyn.out.find("Not read: the synonyms in " + (*dir / "d.syn").string()), std::string::npos)
        << withSyn.out;
}

#ifndef _WIN32
// Only regular files are read, as lexidor-find reads them: a named pipe would block, a device never end.
TEST(ImportTool, RefusesWhatIsNoRegularFileAtOnce) {
    TempDir dir;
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
    if (RunProgram("/usr/bin/strace", {"-o", "/dev/null", "true"}).exitCode != 0) {
        GTEST_SKIP() << "strace cannot trace here";
    }
    StarDict sd;
    sd.entries = SampleEntries();
    sd.Build();
    const auto ifo = sd.Write(*dir).string();
    const auto trace = *dir / "trace.txt";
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
        const auto renamed = text.find("out.dat\"");
        ASSERT_NE(renamed, std::string::npos) << text;
        EXPECT_NE(text.find("fsync(", renamed), std::string::npos) << text;
        EXPECT_NE(text.find("<" + (*dir).string() + ">) = 0", renamed), std::string::npos) << text;
    }
}
#endif

constexpr const char* kDebianDictionary = "/usr/share/stardict/dic/czech-cizi.ifo";

// Looks a word up the way the window lists it: first line with that word.
std::string MeaningOf(const Dictionary& d, std::string_view wordUtf8) {
    const auto word = Cp(wordUtf8);
    for (std::size_t i = 0; i < d.Count(); ++i) {
        if (EntryWord(d[i]) == word) {
            return std::string(EntryMeaning(d[i]));
        }
    }
    return "<missing>";
}

TEST(ImportDebianDictionary, ImportsEveryEntry) {
    if (!fs::exists(kDebianDictionary)) {
        GTEST_SKIP() << "stardict-czech is not installed";
    }
    std::string out;
    const auto summary = ImportStarDict(kDebianDictionary, out);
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
    EXPECT_EQ(MeaningForDisplay(EntryMeaning(d[3])), Cp("[á kontrárió]\r\nv protikladu\r\nprotiva"));
}

// The lexidor.dat the build put beside the programs is the import of the configured StarDict dictionary.
TEST(ImportDebianDictionary, BuildPlacedTheImportedDictionary) {
    if (!LEXIDOR_DICTIONARY_FROM_STARDICT) {
        GTEST_SKIP() << "this build uses the bundled sample";
    }
    std::string expected;
    ImportStarDict(LEXIDOR_STARDICT_IFO, expected);
    EXPECT_TRUE(ReadBytes(LEXIDOR_BUILT_DICTIONARY) == expected);
    if (std::string_view(LEXIDOR_STARDICT_IFO) == kDebianDictionary) {
        EXPECT_EQ(LoadDictionary(LEXIDOR_BUILT_DICTIONARY).Count(), 18259u);
    }
}

} // namespace
