// StarDict: the reader's .ifo keys, .idx offsets and article fields, the writer's order, index, articles and
// variants read back by the reader, and the round trip of the real dictionary through both.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "byte_order.h"
#include "file_bytes.h"
#include "inflate.h"
#include "lexidor/dictionary.h"
#include "shared/entries.h"
#include "stardict/stardict.h"
#include "stardict/stardict_reader.h"
#include "stardict/stardict_writer.h"
#include "temp_dir.h"
#include "written_files.h"

namespace lexidor::formats {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::Be32;
using test::Be64;
using test::Big32;
using test::FileOf;
using test::ReadBytes;
using test::StarDictFiles;
using test::WriteBytes;

// Tests the StarDict format from both ends. Hand-built byte strings go to SplitFields, ParseIfo
// and ParseIdx, which checks the parsing without the writer. The writer's files are then taken
// apart with ParseIdx and a walk over the .syn, and last are put in a temporary directory and read
// back by StarDictReader. The tests share no state, and each loop over a table of cases sets a
// trace, so that a failure names its case.
TEST(ImportFormat, SplitsArticlesIntoFields) {
    struct Case {
        const char* name;
        // Empty means that each field in the article carries its own type character in front.
        std::string sametypesequence;
        std::string article;
        std::vector<std::pair<char, std::string>> fields; // empty with error set: throws
        bool error = false;
    };
    // In "Wm" the upper-case field begins with a 32-bit big-endian size: Be32(3) takes "bin", and
    // "text" is left for the last field, which needs no NUL. The s suffix keeps NULs inside a
    // literal; without it the string would end at the first one.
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
        // Stops the test on a wrong count, as the loop below indexes both lists with the same i.
        ASSERT_EQ(fields.size(), c.fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(fields[i].type, c.fields[i].first);
            EXPECT_EQ(fields[i].data, c.fields[i].second);
        }
    }
}

TEST(ImportFormat, ReadsIfoKeys) {
    const std::string head = "StarDict's dict ifo file\n";
    // One text mixes a byte order mark, CR LF, a lone CR and LF as line ends, a trailing blank
    // that the book name loses, and an unknown key whose value holds a second "=".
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
    // Each text has one thing wrong and is otherwise complete, so the expected fault can only come
    // from that. A wordcount of -1 must be refused, not wrapped to a huge unsigned number.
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
            // Reached only when nothing was thrown; an exception of another type leaves the test
            // and fails it too.
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("f.ifo: ")) << e.what();
            EXPECT_NE(std::string(e.what()).find(b.fault), std::string::npos) << e.what();
        }
    }
}

TEST(ImportFormat, ReadsIdxOffsetsOfBothWidths) {
    // An entry is the word, a NUL, the offset and the size. 0xFFFFFFF0 has its top bit set, so an
    // offset taken through a signed 32-bit number would come out wrong.
    const auto e32 = ParseIdx("a\0"s + Be32(7) + Be32(3) + "bc\0"s + Be32(0xFFFFFFF0u) + Be32(1), 32, "x.idx");
    ASSERT_EQ(e32.size(), 2u);
    EXPECT_EQ(e32[1].word, "bc");
    EXPECT_EQ(e32[1].offset, 0xFFFFFFF0u);
    // The offset needs 33 bits: cut to 32 it would read as 0x10. The size stays 32 bits wide in
    // both forms.
    const auto e64 = ParseIdx("w\0"s + Be64(0x100000010ull) + Be32(5), 64, "x.idx");
    ASSERT_EQ(e64.size(), 1u);
    EXPECT_EQ(e64[0].offset, 0x100000010ull);
    EXPECT_EQ(e64[0].size, 5u);
    // With 64-bit offsets 12 bytes must follow the NUL, and only 8 do.
    EXPECT_THROW(ParseIdx("w\0"s + Be32(0) + Be32(5), 64, "x.idx"), InputError);
}

TEST(ExportStarDict, OrderIsAsciiCaseInsensitiveThenBytes) {
    struct Case {
        std::string_view a, b;
        int sign;
    };
    // Folding decides first: "a" comes before "B" although its byte is greater. Words equal when
    // folded fall back to bytes, so "ABC" (0x41) precedes "abc" (0x61). "á" begins with 0xC3 and
    // follows "b" only if bytes compare as unsigned.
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
        // Swapping the arguments must turn the sign round, or a sort using this order would be
        // undefined.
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
    const auto parsed = ParseIdx(idx, 32, "x.idx");
    // The .idx offsets count in the uncompressed data, so the articles can be cut out only after
    // inflating.
    const std::string dict = test::InflateDictData(FileOf(files, ".dict.dz"), "x.dict.dz");
    std::vector<std::string> words, articles;
    for (const auto& e : parsed) {
        words.push_back(e.word);
        articles.push_back(dict.substr(e.offset, e.size));
    }
    // Equal words keep their file order ("b" then "second b").
    EXPECT_EQ(words, (std::vector<std::string>{"a", "a-, an-", "abúzus, abusus", "B", "b", "b"}));
    // A semicolon with one blank becomes a line break. In "y;  z" the second blank stays, which
    // gives "y\n z".
    EXPECT_EQ(articles, (std::vector<std::string>{"y\n z", "p", "x", "w", "1\n2", "second b"}));

    // .syn: variant NUL, the 32-bit position of its entry in the .idx; sorted as the .idx is.
    const std::string syn = FileOf(files, ".syn");
    std::vector<std::pair<std::string, std::uint32_t>> synonyms;
    for (std::size_t at = 0; at < syn.size();) {
        const std::size_t end = syn.find('\0', at);
        ASSERT_NE(end, std::string::npos);
        synonyms.emplace_back(syn.substr(at, end - at), Big32(syn, end + 1));
        // Passes the NUL and the four bytes of the position.
        at = end + 5;
    }
    // "abúzus, abusus" is entry 2 counted from 0, so both its variants carry 2. "abusus" comes
    // first because "u" (0x75) is less than 0xC3, the first byte of "ú".
    EXPECT_EQ(synonyms, (std::vector<std::pair<std::string, std::uint32_t>>{
                            {"a-", 1}, {"abusus", 2}, {"abúzus", 2}, {"an-", 1}}));

    // With forms, each once beside the variants, sorted as the .idx is; the other entries as they were.
    const auto withForms = StarDictFiles(entries, "Můj slovník", test::TestForms);
    // Forms go to the .syn alone, so the positions it refers to do not move.
    EXPECT_EQ(FileOf(withForms, ".idx"), idx);
    const std::string formSyn = FileOf(withForms, ".syn");
    synonyms.clear();
    for (std::size_t at = 0; at < formSyn.size();) {
        const std::size_t end = formSyn.find('\0', at);
        ASSERT_NE(end, std::string::npos);
        synonyms.emplace_back(formSyn.substr(at, end - at), Big32(formSyn, end + 1));
        at = end + 5;
    }
    // "Abúzy" stands after "abúzus" in spite of its capital: folded, they first differ at "y"
    // against "u".
    EXPECT_EQ(synonyms, (std::vector<std::pair<std::string, std::uint32_t>>{
                            {"a-", 1}, {"abusus", 2}, {"abúzu", 2}, {"abúzus", 2}, {"Abúzy", 2}, {"an-", 1}}));
    EXPECT_NE(FileOf(withForms, ".ifo").find("synwordcount=6\n"), std::string::npos);

    // No variants: no .syn and no synwordcount.
    const auto plain = StarDictFiles({{"čaj", "nápoj"}}, "x");
    EXPECT_EQ(plain.size(), 3u);
    EXPECT_EQ(FileOf(plain, ".ifo").find("synwordcount"), std::string::npos);
}

TEST(StarDictReader, GivesTheEntriesTheWriterTook) {
    // The writer's files, the last .idx entry written twice as some dictionaries have it.
    test::TempDir dir;
    const std::vector<Entry> entries = {{"b", "1; 2"}, {"abúzus, abusus", "x"}, {"a", "y"}};
    for (const auto& file : StarDictFiles(entries, "x")) {
        WriteBytes(*dir / ("x" + file.suffix), file.bytes);
    }
    std::string idx = ReadBytes(*dir / "x.idx");
    // Ten bytes: one for the word, one for the NUL and four each for offset and size. Both copies
    // thus point to the same article.
    idx += idx.substr(idx.size() - 10); // "b" NUL, its offset and size
    WriteBytes(*dir / "x.idx", idx);
    std::string ifo = ReadBytes(*dir / "x.ifo");
    ifo.replace(ifo.find("wordcount=3"), 11, "wordcount=4");
    const auto size = ifo.find("idxfilesize=") + 12;
    // The digits up to the line end are replaced whatever their number; here 44 becomes 54.
    ifo.replace(size, ifo.find('\n', size) - size, std::to_string(idx.size()));
    WriteBytes(*dir / "x.ifo", ifo);

    auto reader = std::make_unique<StarDictReader>(*dir / "x.ifo");
    // The repeated entry counts too.
    EXPECT_EQ(reader->Count(), 4u);
    std::vector<std::string> read;
    reader->ForEach([&](const StarDictEntry& entry) {
        std::string line =
            std::to_string(entry.number) + " " + std::string(entry.headword) + (entry.repeat ? " again" : "");
        for (const auto& field : entry.fields) {
            line += " " + std::string(1, field.type) + ":" + std::string(field.data);
        }
        read.push_back(line);
    });
    // Numbers start at 1. The repeated entry keeps its own number but comes without fields, so its
    // article is not given twice.
    EXPECT_EQ(read, (std::vector<std::string>{"1 a m:y", "2 abúzus, abusus m:x", "3 b m:1\n2", "4 b again"}));

    // An .idx that says more than the .dict holds is refused when its entry is reached. (The reader holds its
    // .dict open, which Windows would not let the test replace.)
    reader.reset();
    WriteBytes(*dir / "x.dict.dz", "");
    // Opening and walking stand in one expression, so an InputError from either satisfies the
    // check.
    EXPECT_THROW(StarDictReader(*dir / "x.ifo").ForEach([](const StarDictEntry&) {}), InputError);
}

} // namespace
} // namespace lexidor::formats
