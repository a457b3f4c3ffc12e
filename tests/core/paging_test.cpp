/*
 * Tests how a count of hits is cut into page ranges, how a range becomes text and is read back,
 * and how a command moves the selection among the ranges. The tables pair inputs with exact
 * results, and their loops trace the case so that a failure names it.
 */
#include <gtest/gtest.h>

#include "lexidor/paging.h"

#include <string>
#include <vector>

namespace lexidor {
namespace {

TEST(PageRanges, TextsForCountAndPageSize) {
    struct Case {
        std::size_t count, size;
        std::vector<std::string> texts;
    } cases[] = {
        {0, 30, {"0 - 0"}},
        {0, 10, {"0 - 0"}},
        {1, 30, {"1 - 1"}},
        {30, 30, {"1 - 30"}},
        {31, 30, {"1 - 30", "31 - 31"}},
        {75, 20, {"1 - 20", "21 - 40", "41 - 60", "61 - 75"}},
        {25, 10, {"1 - 10", "11 - 20", "21 - 25"}},
        {100, 50, {"1 - 50", "51 - 100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " found, page size " + std::to_string(c.size));
        // Fatal on a mismatch, so the loop below asks for no range beyond those that exist.
        ASSERT_EQ(PageRangeCount(c.count, c.size), c.texts.size());
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(PageRangeText(PageRangeAt(c.count, c.size, i)), c.texts[i]);
            // The text must read back as the same range, the "0 - 0" of an empty result included.
            EXPECT_EQ(ParsePageRange(c.texts[i]), PageRangeAt(c.count, c.size, i));
        }
    }
    EXPECT_EQ(PageRangeCount(1000000, 10), 100000u);
    // The last index is 99999, and its range starts at 99999 * 10 + 1 = 999991.
    EXPECT_EQ(PageRangeText(PageRangeAt(1000000, 10, 99999)), "999991 - 1000000");
}

TEST(PageRanges, ParsingFailsCleanlyOnTextsThatAreNoRange) {
    for (std::string_view bad : {"", "0-0", "1 -2", "a - 2", "1 - b", "1 - ", " - 2", "-1 - 2", "1 - 2x", "1  - 2"}) {
        EXPECT_FALSE(ParsePageRange(bad).has_value()) << bad;
    }
    // The first " - " splits.
    EXPECT_FALSE(ParsePageRange("1 - 2 - 3").has_value());
    // Leading zeros are accepted.
    EXPECT_EQ(ParsePageRange("007 - 10"), (PageRange{7, 10}));
}

TEST(PageCommands, MoveWithinTheRanges) {
    // Selections count from 0, so pcLast among 4 ranges gives 3. Moves stop at either end, an
    // unknown command keeps the selection, -1 stays -1 even under pcFirst, and a count of 0 gives
    // -1.
    struct Case {
        PageCommand command;
        long selected, count, expected;
    } cases[] = {
        {pcFirst, 2, 4, 0},        {pcLast, 0, 4, 3},          {pcLast, 0, 1, 0},    {pcPrevious, 3, 4, 2},
        {pcPrevious, 0, 4, 0},     {pcNext, 2, 4, 3},          {pcNext, 3, 4, 3},    {pcSelected, 2, 4, 2},
        {PageCommand{7}, 2, 4, 2}, {PageCommand{-1}, 1, 4, 1}, {pcFirst, -1, 4, -1}, {pcNext, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("command " + std::to_string(static_cast<int>(c.command)) + " from " + std::to_string(c.selected));
        EXPECT_EQ(MovePage(c.command, c.selected, c.count), c.expected);
    }
}

} // namespace
} // namespace lexidor
