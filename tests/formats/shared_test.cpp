// What the formats share: reading plain, gzip and dictzip data by ranges, markup flattened to text, the
// Windows-1250 writer and its stand-in rules, and a lexidor.dat's entries read in any order.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "file_bytes.h"
#include "gzip_fixture.h"
#include "lexidor/cp1250.h"
#include "lexidor/input_file.h"
#include "lexidor/platform.h"
#include "shared/cp1250_writer.h"
#include "shared/dict_data.h"
#include "shared/dictzip_writer.h"
#include "shared/entries.h"
#include "shared/flatten.h"
#include "shared/input.h"
#include "stardict/stardict.h"
#include "temp_dir.h"
#include "test_text.h"

namespace lexidor::formats {
namespace {

using namespace std::string_literals;
using test::Cp;
using test::Dictzip;
using test::Gzip;
using test::WriteBytes;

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
        {"dictzip whose last chunk ends the stream", Dictzip(text, 8, 0, test::StreamEnd::InLastChunk)},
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
    dictzip[dictzip.size() - 8 - 2 - lastSize] = '\xFF'; // before the stream's end (2 bytes) and the trailer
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

// A file that tells how much of it was read.
class CountingSource : public ByteSource {
public:
    explicit CountingSource(std::string_view bytes) : source_(ByteSourceOf(bytes)) {}
    std::size_t ReadAt(std::uint64_t offset, char* into, std::size_t size) override {
        const auto got = source_->ReadAt(offset, into, size);
        read_ += got;
        return got;
    }
    std::uint64_t Size() const override { return source_->Size(); }
    std::uint64_t read_ = 0;

private:
    std::unique_ptr<ByteSource> source_;
};

// A dictzip file as dictzip and our writer make it, its stream ended after the last chunk, is read by its chunk
// table: the entry at the end costs the header and its own chunk, however much the rest inflates to.
TEST(ImportData, ReadsADictzipEntryFromItsChunkAlone) {
    std::string text;
    for (int i = 0; text.size() < 20 * kDictzipChunk; ++i) {
        text += "entry " + std::to_string(i * 7919 % 100003) + " of many, ";
    }
    text += "the entry at the end";
    const std::pair<const char*, std::string> files[] = {
        {"dictzip's layout", Dictzip(text, kDictzipChunk)},
        {"our writer's", formats::Dictzip(text)},
        {"its last chunk ending the stream", Dictzip(text, kDictzipChunk, 0, test::StreamEnd::InLastChunk)},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        auto source = std::make_unique<CountingSource>(bytes);
        CountingSource& counted = *source;
        auto data = MakeDictData(std::move(source), true, "f.dz");
        const std::uint64_t at = text.size() - 20;
        const auto entry = data->Read(at, 20);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(*entry, text.substr(at));
        // The header with its table, the chunk and what lies around it; a stream would read every byte first.
        const std::size_t chunks = (text.size() + kDictzipChunk - 1) / kDictzipChunk;
        EXPECT_LT(counted.read_, 1000 + 2 * chunks + bytes.size() / chunks * 3) << bytes.size();
    }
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
TEST(ImportMeaning, StandInRulesGiveWindows1250TextWithoutLineBreaksOrSeparators) {
    std::size_t rules = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const auto standIn = StandInFor(c);
        if (!standIn) {
            continue;
        }
        ++rules;
        SCOPED_TRACE(static_cast<unsigned>(c));
        EXPECT_EQ(UnicodeToCp1250(c), -1) << "a rule for a character the code page holds";
        for (char32_t r : *standIn) {
            EXPECT_GE(UnicodeToCp1250(r), 0);
            EXPECT_TRUE(r != U'\r' && r != U'\n' && r != 0 && r != U'¤' && r != U',');
        }
    }
    EXPECT_GT(rules, 500u); // the table was found at all
    EXPECT_EQ(ComposeCharacter(U'u', 0x0308), U'ü');
    EXPECT_EQ(ComposeCharacter(U'ü', 0x0301), U'ǘ');
    EXPECT_EQ(ComposeCharacter(U'x', 0x0301), 0u);
}

// A lexidor.dat's entries read again by number, in any order, are those the pass in file order gave: lines that
// lie across the blocks the file is read again in, lines far apart, the same line twice.
TEST(ExportEntries, ReadAgainInAnyOrderAsTheyCame) {
    test::TempDir dir;
    std::string bytes = Cp("¤no word\r\n\r\n");
    for (int i = 0; i < 3000; ++i) {
        bytes +=
            Cp("slovo" + std::to_string(i) + "¤význam " + std::string(static_cast<std::size_t>(i * 37 % 301), 'x')) +
            (i % 3 == 0 ? "\n" : "\r\n");
        if (i % 1000 == 7) {
            bytes += Cp("dlouhé" + std::to_string(i) + "¤") + std::string(70000, 'y') + "\r\n"; // longer than a block
        }
    }
    bytes += "no separator\r\n";
    WriteBytes(*dir / "in.dat", bytes);

    DatEntries source(*dir / "in.dat");
    std::vector<Entry> inOrder;
    source.ForEach([&](const EntryView& entry) {
        inOrder.push_back({std::string(entry.word), std::string(entry.meaning)});
    });
    ASSERT_EQ(source.Count(), 3003u);
    ASSERT_EQ(inOrder.size(), 3003u);
    EXPECT_EQ(source.LeftOut(), 3u);
    EXPECT_EQ(source.FirstLeftOut(), 1u);
    EXPECT_EQ(inOrder[0].word, "slovo0");
    EXPECT_EQ(inOrder[8].meaning, std::string(70000, 'y'));

    std::vector<std::size_t> order(inOrder.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = order.size() - 1 - i; // backwards, then by big strides
    }
    for (std::size_t i = 0; i < inOrder.size(); ++i) {
        order.push_back(i * 1009 % inOrder.size());
    }
    for (const std::size_t i : order) {
        const EntryView entry = source.At(i);
        ASSERT_EQ(entry.word, inOrder[i].word) << i;
        ASSERT_EQ(entry.meaning, inOrder[i].meaning) << i;
    }
}

#ifndef _WIN32 // a file open for reading there cannot be cut short
// The second reading of an export that finds the file cut short since the first (another program's doing) says
// so, as every reader does, for a line across the blocks it reads again in and for one inside a block.
TEST(ExportEntries, AFileCutShortBeforeItIsReadAgainIsAClearError) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    const std::string bytes =
        Cp("slovo¤význam\r\n") + "long\xA4" + std::string(70000, 'y') + "\r\n" + Cp("konec¤x\r\n");
    const fs::path path = *dir / "in.dat";
    WriteBytes(path, bytes);
    DatEntries source(path);
    source.ForEach([](const EntryView&) {});
    ASSERT_EQ(source.Count(), 3u);
    fs::resize_file(path, 100);
    for (const std::size_t i : {std::size_t{1}, std::size_t{2}}) {
        SCOPED_TRACE(i);
        try {
            (void)source.At(i);
            ADD_FAILURE() << "a line past the file's end was read";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.what(), "Cannot open file \"" + PathToUtf8(fs::absolute(path)) + "\". " + kFileBecameShorter);
        }
    }
}
#endif

} // namespace
} // namespace lexidor::formats
