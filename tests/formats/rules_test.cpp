// Each rule a format shares between its reader and its writer, written and read back through the two: dictd's
// numbers, the table's escapes, the StarDict .ifo's first line, the dictzip header. A rule changed on one side only
// fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dictd/dictd.h"
#include "shared/dictzip.h"
#include "stardict/stardict.h"
#include "stardict/stardict_writer.h"
#include "table/text_table.h"

namespace lexidor {
namespace {

TEST(FormatRules, DictdNumbersReadBackAsWritten) {
    // clang-format off
    const std::pair<std::uint64_t, std::string_view> numbers[] = {
        {0, "A"},     {1, "B"},     {25, "Z"},   {26, "a"},  {52, "0"}, {62, "+"},
        {63, "/"},    {64, "BA"},   {1688, "aY"}, {2712, "qY"}, {~std::uint64_t{0}, "P//////////"}};
    // clang-format on
    for (const auto& [value, digits] : numbers) {
        SCOPED_TRACE(digits);
        EXPECT_EQ(formats::EncodeDictdNumber(value), digits);
        std::uint64_t back = 1;
        ASSERT_TRUE(formats::DecodeDictdNumber(digits, back));
        EXPECT_EQ(back, value);
    }
    for (const std::string_view bad : {"", "A-B", "QAAAAAAAAAA" /* 2^64 */, "A A"}) {
        std::uint64_t value = 0;
        EXPECT_FALSE(formats::DecodeDictdNumber(bad, value)) << bad;
    }
}

TEST(FormatRules, TableFieldsReadBackAsWritten) {
    // A line break is written as "\n" and read as the line break the reader is given.
    const std::pair<std::string_view, std::string_view> fields[] = {
        {"plain", "plain"},
        {"a\\b", "a\\\\b"},
        {"tab\there", "tab\\there"},
        {"two\nlines", "two\\nlines"},
        {"\\n is no break", "\\\\n is no break"},
        {"\\\t\n\\", "\\\\\\t\\n\\\\"},
        {"", ""},
    };
    for (const auto& [text, escaped] : fields) {
        SCOPED_TRACE(escaped);
        std::string written;
        formats::AppendEscapedTabField(written, text);
        EXPECT_EQ(written, escaped);
        EXPECT_EQ(formats::UnescapeTabField(written, "\n"), text);
    }
}

TEST(FormatRules, TheIfoTheWriterMakesIsOneTheReaderTakes) {
    const std::vector<formats::Entry> entries = {{"čaj", "nápoj"}, {"abúzus, abusus", "zneužití"}};
    formats::EntryList list(entries);
    formats::MemoryFiles files;
    formats::WriteStarDict(list, "Můj\nslovník", files);
    std::map<std::string, std::string> bytes;
    for (const auto& file : files.files) {
        bytes[file.suffix] = file.bytes;
    }
    EXPECT_TRUE(bytes[".ifo"].starts_with(std::string(formats::kIfoMagic) + "\n"));
    const auto info = formats::ParseIfo(bytes[".ifo"], "x.ifo");
    EXPECT_EQ(info.bookname, "Můj slovník");
    EXPECT_EQ(info.wordcount, 2u);
    EXPECT_EQ(info.idxfilesize, bytes[".idx"].size());
    EXPECT_EQ(info.sametypesequence, "m");
}

TEST(FormatRules, DictzipHeadersReadBackAsWritten) {
    std::vector<std::uint32_t> many(dictzip::kMaxChunks);
    for (std::size_t i = 0; i < many.size(); ++i) {
        many[i] = static_cast<std::uint32_t>(i * 7919 % 65536);
    }
    const dictzip::ChunkTable tables[] = {{58315, {1}}, {8, {10, 0, 65535}}, {65535, {300, 301}}, {58315, many}};
    for (const auto& table : tables) {
        SCOPED_TRACE(table.sizes.size());
        const std::string header = dictzip::Header(table);
        ASSERT_EQ(header.size(), dictzip::HeaderSize(table.sizes.size()));
        EXPECT_EQ(header.substr(0, 10), std::string("\x1F\x8B\x08\x04\0\0\0\0\x02\x03", 10));
        const std::size_t xlen = static_cast<unsigned char>(header[10]) | static_cast<unsigned char>(header[11]) << 8;
        ASSERT_EQ(xlen, header.size() - dictzip::kExtraStart);
        EXPECT_EQ(dictzip::ParseExtraField(header.substr(dictzip::kExtraStart)), table);
        // Another subfield before it is passed over.
        EXPECT_EQ(dictzip::ParseExtraField(std::string("XY\x02\0ab", 6) + header.substr(dictzip::kExtraStart)), table);
    }
    // RA's own field of version 1 with two chunks of 300 bytes, changed one byte at a time.
    const std::string good = dictzip::Header({58315, {300, 300}}).substr(dictzip::kExtraStart);
    const std::pair<std::size_t, char> broken[] = {
        {4, '\x02'}, // version 2
        {6, '\0'},   // with {7, 0}: a chunk length of 0 below
        {8, '\x03'}, // three chunks listed, two sizes given
        {8, '\0'},   // no chunks
        {2, '\x40'}, // the subfield runs past the field
    };
    for (const auto& [at, byte] : broken) {
        SCOPED_TRACE(at);
        std::string extra = good;
        extra[at] = byte;
        if (at == 6) {
            extra[7] = '\0';
        }
        EXPECT_EQ(dictzip::ParseExtraField(extra), std::nullopt);
    }
    EXPECT_EQ(dictzip::ParseExtraField("XY\x02\0ab"), std::nullopt); // no RA at all
}

} // namespace
} // namespace lexidor
