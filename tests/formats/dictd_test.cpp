// dictd: its numbers, search forms, head lines and meta entries, the reader's articles, the numeric references left
// in StarDict text; the writer's index and numbers read back by the reader, and dictzip's chunks.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "byte_order.h"
#include "dictd/dictd.h"
#include "dictd/dictd_reader.h"
#include "dictd/dictd_writer.h"
#include "dictd_numbers.h"
#include "file_bytes.h"
#include "found.h"
#include "gzip_fixture.h"
#include "inflate.h"
#include "lexidor/dictionary.h"
#include "lexidor/search.h"
#include "shared/dictzip_writer.h"
#include "shared/flatten.h"
#include "test_text.h"
#include "written_files.h"

namespace {

namespace fs = std::filesystem;
using namespace lexidor;
using namespace lexidor::formats;
using lexidor::test::Cp;
using lexidor::test::Dictzip;
using lexidor::test::Gzip;
using lexidor::test::WriteBytes;
using namespace std::string_literals;

using lexidor::test::Base64;

TEST(DictdFormat, ReadsBase64Numbers) {
    const std::pair<const char*, std::uint64_t> good[] = {
        {"A", 0},
        {"B", 1},
        {"Z", 25},
        {"a", 26},
        {"z", 51},
        {"0", 52},
        {"9", 61},
        {"+", 62},
        {"/", 63},
        {"BA", 64},
        {"qY", 42 * 64 + 24},
        {"AAAAAAAAAAAAAAAAAAAB", 1}, // leading zeros do not count against the 64 bits
        {"P//////////", UINT64_MAX}, // 4 + 10 * 6 bits
        {"BAAAAAAAAA", std::uint64_t{1} << 54},
    };
    for (const auto& [digits, expected] : good) {
        SCOPED_TRACE(digits);
        std::uint64_t value = 12345;
        EXPECT_TRUE(DecodeDictdNumber(digits, value));
        EXPECT_EQ(value, expected);
        EXPECT_EQ(Base64(expected),
                  std::string(digits).substr(std::string(digits).find_first_not_of('A') == std::string::npos
                                                 ? std::string(digits).size() - 1
                                                 : std::string(digits).find_first_not_of('A')));
    }
    for (const char* bad : {"", "Q//////////", "BAAAAAAAAAAA", "A=", "-1", "A B", "é"}) {
        SCOPED_TRACE(bad);
        std::uint64_t value = 0;
        EXPECT_FALSE(DecodeDictdNumber(bad, value));
    }
}

TEST(DictdFormat, MakesSearchFormsAsTheIndexHoldsThem) {
    const std::pair<const char*, const char*> forms[] = {
        {"New York City", "new york city"},
        {"a ball-park figure", "a ballpark figure"},
        {"… aber dalli!", "aber dalli"},
        {"Bring die Kabel nicht durcheinander, wenn du den Fernseher verrückst.",
         "bring die kabel nicht durcheinander wenn du den fernseher verrückst"},
        {"  ČESKÝ\t\u00A0 Ráj ", "český ráj"},
        {"Fernseh\u0085", "fernseh"},
        {"Москва ΣΩ", "москва σω"},
        {"a blackout (TV)", "a blackout tv"},
        {"-", ""},
        {"x × y", "x y"},
    };
    for (const auto& [text, form] : forms) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DictdSearchForm(text), form);
    }
    for (const char* key : {"new york city", " vielleicht ", "český ráj", "москва", "", "6 am"}) {
        EXPECT_TRUE(IsDictdSearchForm(key)) << key;
    }
    for (const char* key : {"Aard-vark", "Ae", "a-b", "Москва", "x.y"}) {
        EXPECT_FALSE(IsDictdSearchForm(key)) << key;
    }
}

TEST(DictdFormat, CutsTheHeadLineThatRepeatsTheKey) {
    struct Case {
        std::string article, key;
        bool repeats;
        std::string headword, rest, body;
    };
    const Case cases[] = {
        // proper noun and part of speech
        {"New York City <n>\n [jmén] New York\n", "new york city", true, "New York City", "<n>", " [jmén] New York\n"},
        // capitalised noun with its pronunciation
        {"Antennenfernsehen /ˈantən/\nterrestrial television\n", "antennenfernsehen", true, "Antennenfernsehen",
         "/ˈantən/", "terrestrial television\n"},
        // a sentence: its punctuation is part of the headword, up to the last word of the key
        {"Bring die Kabel nicht durcheinander, wenn du den Fernseher verrückst. /bɾˈɪŋ/\nDon't\n",
         "bring die kabel nicht durcheinander wenn du den fernseher verrückst", true,
         "Bring die Kabel nicht durcheinander, wenn du den Fernseher verrückst.", "/bɾˈɪŋ/", "Don't\n"},
        // a key of blanks at the ends for the signs around the words
        {"… aber dalli! /ˌɑːbɜ/\nhurry up\n", " aber dalli", true, "… aber dalli!", "/ˌɑːbɜ/", "hurry up\n"},
        // the text cut off by the dictionary itself, the key with a blank where the cut is
        {"Consultative Group for International Agricultural ***\n [eko] CGIAR\n",
         "consultative group for international agricultural ", true,
         "Consultative Group for International Agricultural ***", "", " [eko] CGIAR\n"},
        {"House  <v> \r\nubytovat", "house", true, "House", "<v>", "ubytovat"},
        {"A\nA\n", "a", true, "A", "", "A\n"},
        {"  dům\nhouse\n", "dům", true, "dům", "", "house\n"},
        {"house", "house", true, "house", "", ""},
        {"- <n>\npomlčka\n", "", true, "-", "<n>", "pomlčka\n"},
        // a C1 control after the headword does not hide the line
        {"Fernseh\u0096 /fˈɛɾnzeː/ <adj>\ntelevisual\n", "fernseh", true, "Fernseh", "\u0096 /fˈɛɾnzeː/ <adj>",
         "televisual\n"},
        // U+0085 is the "…" of Windows-1252 read as Latin-1: part of the headword
        {"Kot\u0085\nexcrement\n", "kot", true, "Kot\u0085", "", "excrement\n"},
        {"house \0\t\0\nx"s, "house", true, "house", "\0\t\0"s, "x"},
        // a key written with capitals and signs (GCIDE) is compared by its search form too
        {"Aardvark \\Aard\"vark\\, n.\nearth-pig\n", "Aard-vark", true, "Aardvark", "\\Aard\"vark\\, n.",
         "earth-pig\n"},
        // no repeat: another word, a start of one, or a word that only begins like the key
        {"housekeeper\nhospodyně\n", "house", false, "", "", "housekeeper\nhospodyně\n"},
        {"Ampere /ˈampərə/ (A /ˈɑː/) <n>\nampere\n", "a", false, "", "", "Ampere /ˈampərə/ (A /ˈɑː/) <n>\nampere\n"},
        {"Abide \\A*bide\"\\, v. i.\nwait\n", "Abid", false, "", "", "Abide \\A*bide\"\\, v. i.\nwait\n"},
        {"Akut-Zeichen (´) <n>\nacute\n", "", false, "", "", "Akut-Zeichen (´) <n>\nacute\n"},
        {"ho\n", "house", false, "", "", "ho\n"},
        {"", "house", false, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.article);
        const auto cut = SplitDictdArticle(c.article, c.key);
        EXPECT_EQ(cut.repeatsKey, c.repeats);
        EXPECT_EQ(cut.headword, c.headword);
        EXPECT_EQ(cut.rest, c.rest);
        EXPECT_EQ(cut.body, c.body);
    }
}

TEST(DictdFormat, TheReaderGroupsTheKeysOfEachArticle) {
    // The writer's files, UTF-8 with meta entries; then an index of Latin-1 whose keys of one article stand apart.
    const auto files =
        test::DictdFiles({{"Zebra", "kůň"}, {"abúzus, Abusus", "x"}}, {"Můj  slovník", "info", "https://x/"});
    const std::string dict = test::InflateDictData(test::FileOf(files, ".dict.dz"), "x.dict.dz");
    const std::string latin1Index = "caf\xE9\tA\tF\nhouse\tF\tF\nCaf\xE9\tA\tF\n";
    const std::string latin1Dict = "caf\xE9\nhome\n";
    struct Case {
        std::string index, dict, shortName;
        std::vector<std::string> articles; // each article's keys with their lines, and its text
    };
    const std::vector<Case> cases = {
        {test::FileOf(files, ".index"),
         dict,
         "Můj slovník",
         {"abusus@6 abúzus@7 abúzus, abusus@8 = abúzus, Abusus\nx\n", "zebra@9 = Zebra\nkůň\n"}},
        {latin1Index, latin1Dict, "", {"café@1 Café@3 = café\n", "house@2 = home\n"}},
    };
    for (const auto& c : cases) {
        DictdTextLines lines(c.index);
        const auto data = MakeDictData(ByteSourceOf(c.dict), false, "x.dict");
        const DictdPaths paths{"x.index", "x.dict"};
        DictdReader reader(paths, lines, *data);
        EXPECT_EQ(reader.ShortName(), c.shortName);
        std::vector<std::string> articles;
        for (std::size_t a = 0; a < reader.Articles(); ++a) {
            if (reader.IsMetaPlace(a)) {
                continue;
            }
            std::string article;
            for (std::size_t k = 0; k < reader.KeyCount(a); ++k) {
                article += reader.Key(a, k) + "@" + std::to_string(reader.Line(a, k)) + " ";
            }
            articles.push_back(article + "= " + std::string(reader.Text(a)));
        }
        EXPECT_EQ(articles, c.articles) << c.index;
    }
}

TEST(DictdFormat, TheReaderGivesTheArticlesInTheOrderOfTheData) {
    // The index names "b" (offset 5) first, "a" (offset 0) second; "c" lies last in both.
    DictdTextLines lines("b\tF\tF\na\tA\tF\nc\tK\tF\n");
    const std::string dict = "aaaaabbbbbccccc";
    const auto data = MakeDictData(ByteSourceOf(dict), false, "x.dict");
    const DictdPaths paths{"x.index", "x.dict"};
    DictdReader reader(paths, lines, *data);
    ASSERT_EQ(reader.Articles(), 3u);
    std::string keys, texts;
    for (std::size_t i = 0; i < reader.Articles(); ++i) {
        const std::size_t a = reader.InDataOrder(i);
        keys += reader.Key(a, 0);
        texts += std::string(reader.Text(a)) + " ";
    }
    EXPECT_EQ(keys, "abc");
    EXPECT_EQ(texts, "aaaaa bbbbb ccccc ");
    EXPECT_EQ(reader.Key(0, 0), "b"); // the articles themselves keep the order of the index
}

TEST(DictdFormat, NamesMetaEntries) {
    EXPECT_TRUE(IsDictdMetaEntry("00databaseshort"));
    EXPECT_TRUE(IsDictdMetaEntry("00-database-url"));
    EXPECT_FALSE(IsDictdMetaEntry("00"));
    EXPECT_FALSE(IsDictdMetaEntry("000database"));
    EXPECT_EQ(DictdMetaName("00-database-utf8"), "utf8");
    EXPECT_EQ(DictdMetaName("00databaseutf8"), "utf8");
    EXPECT_EQ(DictdMetaName("00-database-short"), "short");
}

// Each case is a whole dictionary: its entries in index order and the lexidor.dat it must give.
// What the import does to headwords, each rule on a dictionary of its own, with what the summary counts.
// An index key may be empty (FreeDict writes some); the summary counts it but gives no example that shows nothing.
// Dictionaries that list a word under several keys, and articles whose first line writes more than a key: each
// article once, under the headword its first line writes, the keys it does not write as variants; nothing of the
// line lost; equal headwords one line wherever they stand. Each case a small copy of what GCIDE, FOLDOC, Jargon,
// the Devil's Dictionary, FreeDict and the export of our own dictionary hold.
// dictd passes over empty lines and lines of blanks in an index; so does the import, counting them in the line
// numbers of its messages.
// The data file is read only as far as the index asks: a compressed tail that no entry reaches is never
// inflated, however large or broken it is, and zero padding after the gzip stream is accepted as gzip -d does.
// A fault gives one line naming the file and what is wrong with it.
TEST(NumericReferences, AreDecodedWhenTheyNameACharacter) {
    struct Case {
        std::string in, out;
        std::size_t decoded;
    };
    const Case cases[] = {
        {"Alláh&#8217;u&#8217;Abhá", "Alláh’u’Abhá", 2},
        {"a &#x2013; b &#X2014; c", "a – b — c", 2},
        {"&#65;&#x42;", "AB", 2},
        {"&#0; &#xD800; &#1114112; &#x110000;", "&#0; &#xD800; &#1114112; &#x110000;", 0},
        {"&#; &#x; &#12a; &#12 &amp; &#", "&#; &#x; &#12a; &#12 &amp; &#", 0},
        {"&#&#233;", "&#é", 1},
        {"no references", "no references", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        std::string text = c.in;
        EXPECT_EQ(DecodeNumericReferences(text), c.decoded);
        EXPECT_EQ(text, c.out);
    }
}

// Double-escaped StarDict data: the markup is decoded once, then what is left as "&#N;" too, in headwords and
// markup fields; plain text fields keep their text.
// The build's lexidor.dat, imported from the Debian StarDict dictionary, shows no character reference.
TEST(NumericReferences, NoneLeftInTheBuiltDictionary) {
    if (!LEXIDOR_DICTIONARY_FROM_STARDICT) {
        GTEST_SKIP() << "this build uses the bundled sample";
    }
    const auto dictionary = LoadDictionary(LEXIDOR_BUILT_DICTIONARY);
    EXPECT_GT(dictionary.Count(), 0u);
    EXPECT_TRUE(test::Found(dictionary, "&#", smWordContains).empty());
    EXPECT_TRUE(test::Found(dictionary, "&#", smMeaningContains).empty());
}

} // namespace

// The writer's side: dictd's numbers and lookup keys, its index read back by the reader, and dictzip's chunks.
namespace lexidor::formats {
namespace {

using namespace std::string_literals;
using test::DictdFiles;
using test::FileOf;
using test::Little16;

TEST(ExportDictd, NumbersAndLookupKeys) {
    const std::pair<std::uint64_t, std::string_view> numbers[] = {
        {0, "A"}, {1, "B"}, {63, "/"}, {64, "BA"}, {1688, "aY"}, {2712, "qY"}, {~std::uint64_t{0}, "P//////////"}};
    for (const auto& [value, digits] : numbers) {
        EXPECT_EQ(EncodeDictdNumber(value), digits);
        std::uint64_t back = 0;
        EXPECT_TRUE(DecodeDictdNumber(digits, back));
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

    DictdTextLines lines(index);
    DictdEntry entry;
    std::vector<std::string> keys;
    std::map<std::string, std::string> article;
    for (DictdIndex walk(lines, "x.index"); walk.Next(entry);) {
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

    // With forms, a line for each key the entry lacks, pointing at its article.
    const auto withForms = DictdFiles(entries, {"Můj", "info text", "https://example.org/"}, test::TestForms);
    const std::string formDict = test::InflateDictData(FileOf(withForms, ".dict.dz"), "x.dict.dz");
    const std::string formIndex = FileOf(withForms, ".index");
    DictdTextLines formLines(formIndex);
    std::vector<std::string> formKeys;
    std::map<std::string, std::string> formArticle;
    for (DictdIndex walk(formLines, "x.index"); walk.Next(entry);) {
        formKeys.emplace_back(entry.word);
        formArticle[std::string(entry.word)] = formDict.substr(entry.offset, entry.length);
    }
    EXPECT_EQ(formKeys, (std::vector<std::string>{"00-database-allchars", "00-database-info", "00-database-short",
                                                  "00-database-url", "00-database-utf8", "a", "a, a", "abusus", "abúzu",
                                                  "abúzus", "abúzus, abusus", "abúzy", "zebra"}));
    EXPECT_EQ(formArticle["abúzu"], article["abúzus, abusus"]);
    EXPECT_EQ(formArticle["abúzy"], article["abúzus, abusus"]);
    EXPECT_EQ(formArticle["zebra"], article["zebra"]);

    // The reader reads it back with its meta entries.
    DictdTextLines again(index);
    const auto data = MakeDictData(ByteSourceOf(dict), false, "x.dict");
    const DictdPaths paths{"x.index", "x.dict"};
    const DictdReader reader(paths, again, *data);
    EXPECT_EQ(reader.ShortName(), "Můj");
    EXPECT_EQ(reader.Url(), "https://example.org/");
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

} // namespace
} // namespace lexidor::formats
