// Each rule a format shares between its reader and its writer, written and read back through the two: dictd's
// numbers, the table's escapes, the StarDict .ifo's first line. A rule changed on one side only fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dictd/dictd.h"
#include "stardict/stardict.h"
#include "stardict/stardict_writer.h"
#include "table/text_table.h"

namespace lexidor {
namespace {

TEST(FormatRules, DictdNumbersReadBackAsWritten) {
    const std::pair<std::uint64_t, std::string_view> numbers[] = {
        {0, "A"},     {1, "B"},     {25, "Z"},   {26, "a"},  {52, "0"}, {62, "+"},
        {63, "/"},    {64, "BA"},   {1688, "aY"}, {2712, "qY"}, {~std::uint64_t{0}, "P//////////"}};
    for (const auto& [value, digits] : numbers) {
        SCOPED_TRACE(digits);
        EXPECT_EQ(import::EncodeDictdNumber(value), digits);
        std::uint64_t back = 1;
        ASSERT_TRUE(import::DecodeDictdNumber(digits, back));
        EXPECT_EQ(back, value);
    }
    for (const std::string_view bad : {"", "A-B", "QAAAAAAAAAA" /* 2^64 */, "A A"}) {
        std::uint64_t value = 0;
        EXPECT_FALSE(import::DecodeDictdNumber(bad, value)) << bad;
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
        import::AppendEscapedTabField(written, text);
        EXPECT_EQ(written, escaped);
        EXPECT_EQ(import::UnescapeTabField(written, "\n"), text);
    }
}

TEST(FormatRules, TheIfoTheWriterMakesIsOneTheReaderTakes) {
    const std::vector<exporter::Entry> entries = {{"čaj", "nápoj"}, {"abúzus, abusus", "zneužití"}};
    exporter::EntryList list(entries);
    exporter::MemoryFiles files;
    exporter::WriteStarDict(list, "Můj\nslovník", files);
    std::map<std::string, std::string> bytes;
    for (const auto& file : files.files) {
        bytes[file.suffix] = file.bytes;
    }
    EXPECT_TRUE(bytes[".ifo"].starts_with(std::string(import::kIfoMagic) + "\n"));
    const auto info = import::ParseIfo(bytes[".ifo"], "x.ifo");
    EXPECT_EQ(info.bookname, "Můj slovník");
    EXPECT_EQ(info.wordcount, 2u);
    EXPECT_EQ(info.idxfilesize, bytes[".idx"].size());
    EXPECT_EQ(info.sametypesequence, "m");
}

} // namespace
} // namespace lexidor
