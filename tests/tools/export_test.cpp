// lexidor-export: each format's files read back by hand and by the import's own readers, the dictzip chunks
// inflated one by one, and the round trip through the text table.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dictd/dictd.h"
#include "dictd/dictd_writer.h"
#include "dictd/dictzip_writer.h"
#include "export_tool.h"
#include "file_bytes.h"
#include "importer.h"
#include "inflate.h"
#include "lexidor/dictionary.h"
#include "output_file.h"
#include "shared/entries.h"
#include "stardict/stardict.h"
#include "stardict/stardict_writer.h"
#include "table/table_writer.h"
#include "temp_dir.h"
#include "test_text.h"

namespace lexidor::exporter {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::Cp;

using test::ReadBytes;
void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
// Each writer over entries in memory, its files made in memory.
std::vector<OutputFile> StarDictFiles(const std::vector<Entry>& entries, std::string_view bookname) {
    EntryList list(entries);
    MemoryFiles files;
    WriteStarDict(list, bookname, files);
    return std::move(files.files);
}
std::vector<OutputFile> DictdFiles(const std::vector<Entry>& entries, const DictdInfo& info) {
    EntryList list(entries);
    MemoryFiles files;
    WriteDictd(list, info, files);
    return std::move(files.files);
}
std::string TsvText(EntrySource& entries) {
    MemoryFiles files;
    WriteTsv(entries, files.Create(".tsv"));
    return std::move(files.files.front().bytes);
}
std::string TsvText(const std::vector<Entry>& entries) {
    EntryList list(entries);
    return TsvText(list);
}
// The entries of a lexidor.dat, all at once.
std::vector<Entry> EntriesOf(const fs::path& dat) {
    DatEntries source(dat);
    std::vector<Entry> entries;
    source.ForEach([&](const EntryView& entry) {
        entries.push_back({std::string(entry.word), std::string(entry.meaning)});
    });
    return entries;
}
std::string FileOf(const std::vector<OutputFile>& files, std::string_view suffix) {
    for (const auto& file : files) {
        if (file.suffix == suffix) {
            return file.bytes;
        }
    }
    ADD_FAILURE() << "no " << suffix;
    return "";
}
std::uint32_t Big32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return v;
}
unsigned Little16(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) |
           (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8);
}

TEST(ExportStarDict, OrderIsAsciiCaseInsensitiveThenBytes) {
    struct Case {
        std::string_view a, b;
        int sign;
    };
    const Case cases[] = {
        {"abc", "abd", -1},
        {"Abc", "abd", -1},
        {"abd", "ABC", 1},
        {"ABC", "abc", -1},
        {"abc", "abc", 0},
        {"a", "ab", -1},
        {"a", "B", -1},
        {"Z", "a", 1},
        {"a-", "ab", -1},
        {"\xC3\xA1", "b", 1},
        {"\xC3\x81", "\xC3\xA1", -1}, // beyond ASCII no case is folded: "Á" < "á" by bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + std::string(c.b));
        const int r = StarDictCompare(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        const int back = StarDictCompare(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
}

TEST(ExportStarDict, SortedIndexArticlesAndEveryVariant) {
    const std::vector<Entry> entries = {{"b", "1; 2"}, {"abúzus, abusus", "x"}, {"a", "y;  z"},
                                        {"B", "w"},    {"a-, an-", "p"},        {"b", "second b"}};
    const auto files = StarDictFiles(entries, "Můj slovník");
    ASSERT_EQ(files.size(), 4u);

    const std::string idx = FileOf(files, ".idx");
    EXPECT_EQ(FileOf(files, ".ifo"), "StarDict's dict ifo file\nversion=2.4.2\nbookname=Můj slovník\nwordcount=6\n"
                                     "synwordcount=4\nidxfilesize=" +
                                         std::to_string(idx.size()) + "\nsametypesequence=m\n");
    const auto parsed = import::ParseIdx(idx, 32, "x.idx");
    const std::string dict = test::InflateDictData(FileOf(files, ".dict.dz"), "x.dict.dz");
    std::vector<std::string> words, articles;
    for (const auto& e : parsed) {
        words.push_back(e.word);
        articles.push_back(dict.substr(e.offset, e.size));
    }
    // Equal words keep their file order ("b" then "second b").
    EXPECT_EQ(words, (std::vector<std::string>{"a", "a-, an-", "abúzus, abusus", "B", "b", "b"}));
    EXPECT_EQ(articles, (std::vector<std::string>{"y\n z", "p", "x", "w", "1\n2", "second b"}));

    // .syn: variant NUL, the 32-bit position of its entry in the .idx; sorted as the .idx is.
    const std::string syn = FileOf(files, ".syn");
    std::vector<std::pair<std::string, std::uint32_t>> synonyms;
    for (std::size_t at = 0; at < syn.size();) {
        const std::size_t end = syn.find('\0', at);
        ASSERT_NE(end, std::string::npos);
        synonyms.emplace_back(syn.substr(at, end - at), Big32(syn, end + 1));
        at = end + 5;
    }
    EXPECT_EQ(synonyms, (std::vector<std::pair<std::string, std::uint32_t>>{
                            {"a-", 1}, {"abusus", 2}, {"abúzus", 2}, {"an-", 1}}));

    // No variants: no .syn and no synwordcount.
    const auto plain = StarDictFiles({{"čaj", "nápoj"}}, "x");
    EXPECT_EQ(plain.size(), 3u);
    EXPECT_EQ(FileOf(plain, ".ifo").find("synwordcount"), std::string::npos);
}

TEST(ExportDictzip, EveryChunkInflatesAloneAndTheWholeIsGzip) {
    std::string text;
    for (int i = 0; text.size() < 2 * kDictzipChunk + 1000; ++i) {
        text += "slovo " + std::to_string(i * 7919 % 100003) + "; význam\n";
    }
    for (const std::string& input : {text, ""s, "abc"s}) {
        SCOPED_TRACE(input.size());
        const std::string dz = Dictzip(input);
        EXPECT_EQ(test::InflateDictData(dz, "x.dz"), input);

        ASSERT_EQ(dz.substr(0, 4), "\x1F\x8B\x08\x04"s); // gzip, deflate, an extra field
        const unsigned xlen = Little16(dz, 10);
        ASSERT_EQ(dz.substr(12, 2), "RA");
        ASSERT_EQ(Little16(dz, 14), xlen - 4);
        EXPECT_EQ(Little16(dz, 16), 1u);            // version
        EXPECT_EQ(Little16(dz, 18), kDictzipChunk); // chunk length
        const unsigned chunks = Little16(dz, 20);
        EXPECT_EQ(chunks, std::max<std::size_t>(1, (input.size() + kDictzipChunk - 1) / kDictzipChunk));
        ASSERT_EQ(xlen, 10 + 2 * chunks);
        std::size_t at = 12 + xlen;
        for (unsigned c = 0; c < chunks; ++c) {
            const unsigned size = Little16(dz, 22 + 2 * c);
            z_stream z{};
            ASSERT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
            std::string chunk = dz.substr(at, size);
            std::string out(kDictzipChunk, '\0');
            z.next_in = reinterpret_cast<Bytef*>(chunk.data());
            z.avail_in = size;
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            EXPECT_EQ(inflate(&z, Z_SYNC_FLUSH), Z_OK) << "chunk " << c;
            out.resize(z.total_out);
            inflateEnd(&z);
            EXPECT_EQ(out, input.substr(std::min<std::size_t>(c * kDictzipChunk, input.size()), kDictzipChunk))
                << "chunk " << c;
            at += size;
        }
    }
}

// The naive form of dictzip's body: one deflate stream over the whole text, fully flushed after each chunk, then
// finished. The writer compresses the chunks apart, on several cores, and must give these very bytes.
std::string OneStreamBody(std::string_view text, std::vector<std::size_t>& sizes) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string body;
    auto run = [&](std::string_view input, int flush) {
        std::string buffer(deflateBound(&z, static_cast<uLong>(input.size())) + 64, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        z.avail_in = static_cast<uInt>(input.size());
        int status = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = static_cast<uInt>(buffer.size());
            status = deflate(&z, flush);
            body.append(buffer.data(), buffer.size() - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    };
    std::size_t at = 0;
    do {
        const std::size_t before = body.size();
        run(text.substr(at, kDictzipChunk), Z_FULL_FLUSH);
        sizes.push_back(body.size() - before);
        at += kDictzipChunk;
    } while (at < text.size());
    run({}, Z_FINISH);
    deflateEnd(&z);
    return body;
}

TEST(ExportDictzip, ChunksCompressedApartGiveTheBytesOfOneStream) {
    std::string text;
    for (int i = 0; text.size() < 5 * kDictzipChunk + 77; ++i) {
        text += "slovo " + std::to_string(i * 7919 % 100003) + "; význam " + std::string(i % 13, 'x') + "\n";
    }
    for (const std::string& input : {text, text.substr(0, kDictzipChunk), ""s}) {
        SCOPED_TRACE(input.size());
        std::vector<std::size_t> sizes;
        const std::string body = OneStreamBody(input, sizes);
        const std::string dz = Dictzip(input);
        const std::size_t start = 12 + Little16(dz, 10);
        ASSERT_EQ(Little16(dz, 20), sizes.size());
        for (std::size_t c = 0; c < sizes.size(); ++c) {
            EXPECT_EQ(Little16(dz, 22 + 2 * c), sizes[c]) << "chunk " << c;
        }
        EXPECT_TRUE(dz.substr(start, dz.size() - start - 8) == body);
    }
}

// The streaming writer takes the text in pieces of any size and gives the bytes of the whole; a text that is not
// as long as told is an error, not a broken file.
TEST(ExportDictzip, ThePiecesGiveTheBytesOfTheWhole) {
    std::string text;
    for (int i = 0; text.size() < 3 * kDictzipChunk + 5; ++i) {
        text += "heslo " + std::to_string(i * 7919 % 100003) + "\n";
    }
    const std::string whole = Dictzip(text);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{4093}, kDictzipChunk, kDictzipChunk + 1}) {
        SCOPED_TRACE(piece);
        MemoryFiles files;
        DictzipWriter writer(files.Create(".dz"), text.size());
        for (std::size_t at = 0; at < text.size(); at += piece) {
            writer.Write(std::string_view(text).substr(at, piece));
        }
        writer.Finish();
        EXPECT_TRUE(files.files.front().bytes == whole);
    }
    for (const std::uint64_t told : {text.size() - 1, text.size() + 1, text.size() + kDictzipChunk}) {
        SCOPED_TRACE(told);
        MemoryFiles files;
        EXPECT_THROW(
            {
                DictzipWriter writer(files.Create(".dz"), told);
                writer.Write(text);
                writer.Finish();
            },
            std::runtime_error);
    }
    MemoryFiles files;
    EXPECT_THROW(DictzipWriter(files.Create(".dz"), std::uint64_t{kDictzipChunk} * 40000), std::length_error);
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

TEST(ExportDictd, NumbersAndLookupKeys) {
    const std::pair<std::uint64_t, std::string_view> numbers[] = {
        {0, "A"}, {1, "B"}, {63, "/"}, {64, "BA"}, {1688, "aY"}, {2712, "qY"}, {~std::uint64_t{0}, "P//////////"}};
    for (const auto& [value, digits] : numbers) {
        EXPECT_EQ(import::EncodeDictdNumber(value), digits);
        std::uint64_t back = 0;
        EXPECT_TRUE(import::DecodeDictdNumber(digits, back));
        EXPECT_EQ(back, value);
    }
    const std::pair<std::string_view, std::string_view> keys[] = {
        {"Abúzus", "abúzus"}, {"ŠKODA", "škoda"}, {"ŁÓDŹ", "łódź"}, {"ĽŔĎŤŇĚŮŰŐ", "ľŕďťňěůűő"},
        {"Ÿ", "ÿ"},           {"ß×", "ß×"},       {"a\tb", "a b"},  {"-émie", "-émie"}};
    for (const auto& [word, key] : keys) {
        EXPECT_EQ(DictdKey(word), key) << word;
    }
}

TEST(ExportDictd, IndexSortedByKeyWithALinePerVariant) {
    const std::vector<Entry> entries = {{"Zebra", "pruhovaný kůň"}, {"abúzus, Abusus", "x; y"}, {"a, A", "písmeno"}};
    const auto files = DictdFiles(entries, {"Můj", "info text", "https://example.org/"});
    ASSERT_EQ(files.size(), 2u);
    const std::string index = FileOf(files, ".index");
    const std::string dict = test::InflateDictData(FileOf(files, ".dict.dz"), "x.dict.dz");

    import::DictdTextLines lines(index);
    import::DictdEntry entry;
    std::vector<std::string> keys;
    std::map<std::string, std::string> article;
    for (import::DictdIndex walk(lines, "x.index"); walk.Next(entry);) {
        keys.emplace_back(entry.word);
        article[std::string(entry.word)] = dict.substr(entry.offset, entry.length);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"00-database-allchars", "00-database-info", "00-database-short",
                                              "00-database-url", "00-database-utf8", "a", "a, a", "abusus", "abúzus",
                                              "abúzus, abusus", "zebra"}));
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(article["abúzus, abusus"], "abúzus, Abusus\nx\ny\n");
    EXPECT_EQ(article["abusus"], article["abúzus, abusus"]);
    EXPECT_EQ(article["abúzus"], article["abúzus, abusus"]);
    EXPECT_EQ(article["a"], "a, A\npísmeno\n"); // "a" and "A" share one key: one line
    EXPECT_EQ(article["00-database-short"], "00-database-short\nMůj\n");
    EXPECT_EQ(article["00-database-url"], "00-database-url\nhttps://example.org/\n");

    // The import reads it back with its meta entries.
    import::DictdTextLines again(index);
    std::string out;
    const auto data = import::MakeDictData(import::ByteSourceOf(dict), false, "x.dict");
    const auto summary = import::ImportDictdData({"x.index", "x.dict"}, again, *data, out);
    EXPECT_EQ(summary.bookname, "Můj");
    EXPECT_EQ(summary.url, "https://example.org/");
}

TEST(ExportTsv, EscapesBackslashTabAndLineBreaks) {
    EXPECT_EQ(TsvText({{"a\\b", "x; y\tz"}, {"č", "; ;  a;b"}, {"w\tx", ""}}), "a\\\\b\tx\\ny\\tz\n"
                                                                               "č\t\\n\\n a;b\n"
                                                                               "w\\tx\t\n");
}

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

// lexidor.dat -> TSV -> lexidor-import, in process.
std::string TsvRoundTrip(const fs::path& dat, const fs::path& dir) {
    DatEntries entries(dat);
    WriteBytes(dir / "out.tsv", TsvText(entries));
    EXPECT_EQ(entries.LeftOut(), 0u);
    std::string back;
    const auto summary = import::ImportTextTable(dir / "out.tsv", back);
    EXPECT_EQ(summary.replacedCount, 0u);
    EXPECT_EQ(summary.SkippedCount(), 0u);
    return back;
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

} // namespace
} // namespace lexidor::exporter
