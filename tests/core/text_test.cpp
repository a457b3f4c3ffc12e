#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexidor/text.h"
#include "test_text.h"

namespace lexidor {
namespace {

using test::Cp;

TEST(TextRules, UpperAsciiChangesOnlyAsciiLetters) {
    // č (0xE8), Č (0xC8), ä (0xE4), ¤ (0xA4) and everything outside a..z stay as they are.
    EXPECT_EQ(UpperAscii("abc xyz AZ az 09 @[`{"), "ABC XYZ AZ AZ 09 @[`{");
    EXPECT_EQ(UpperAscii(Cp("čajČä¤")), Cp("čAJČä¤"));
    EXPECT_EQ(UpperAscii(""), "");
}

TEST(TextRules, DecimalTextRoundTrips) {
    EXPECT_EQ(DecimalText(0), "0");
    EXPECT_EQ(DecimalText(57), "57");
    EXPECT_EQ(DecimalText(1000000), "1000000");
    for (std::string_view bad : {"", "-1", "+1", " 1", "1 ", "1a", "0x10", "99999999999999999999999"}) {
        std::size_t value = 7;
        EXPECT_FALSE(ParseDecimal(bad, value)) << bad;
        EXPECT_EQ(value, 7u);
    }
    std::size_t value = 0;
    ASSERT_TRUE(ParseDecimal("007", value));
    EXPECT_EQ(value, 7u);
    ASSERT_TRUE(ParseDecimal("123456", value));
    EXPECT_EQ(value, 123456u);
}

// The lines of input where each one counts (the queries of a batch): the dictionary's breaks, but a NUL is a
// byte like any other and empty lines at the end are lines too.
TEST(TextRules, SplitLinesKeepsEveryLine) {
    struct Case {
        std::string text;
        std::vector<std::string_view> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\rc\n\n", {"a", "b", "c", ""}},
        {"\n\r\n\r", {"", "", ""}},
        {"x\ty\r\n", {"x\ty"}},
        {std::string("a\0b\n\0", 5), {std::string_view("a\0b", 3), std::string_view("\0", 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(SplitLines(c.text), c.lines);
    }
}

} // namespace
} // namespace lexidor
