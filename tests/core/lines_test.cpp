// The line primitives, called directly: the cutter with complete and with unfinished text, the line that holds an
// offset, and the first separator in a stretch.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "lexidor/lines.h"
#include "test_text.h"

namespace lexidor::detail {
namespace {

using Cut = std::vector<std::pair<std::size_t, std::size_t>>; // (offset, length) per line

std::pair<Cut, std::size_t> CutAll(std::string_view text, bool more) {
    Cut lines;
    const std::size_t rest = CutLines(text.data(), text.size(), more, [&](std::size_t offset, std::size_t length) {
        lines.emplace_back(offset, length);
    });
    return {lines, rest};
}

TEST(CutLines, CutsByEachBreakAndSaysWhereTheRestBegins) {
    struct Case {
        const char* name;
        std::string text;
        bool more;
        Cut lines;
        std::size_t rest;
    } cases[] = {
        {"nothing", "", false, {}, 0},
        {"nothing, more to come", "", true, {}, 0},
        {"CR LF, LF, LF CR, last line without a break", "a\r\nb\n\rc", false, {{0, 1}, {3, 1}, {5, 0}, {6, 1}}, 7},
        {"the same with more to come keeps the last line", "a\r\nb\n\rc", true, {{0, 1}, {3, 1}, {5, 0}}, 6},
        {"lone CR", "ab\rc\r", false, {{0, 2}, {3, 1}}, 5},
        {"a CR at the end may begin a CR LF", "a\r\nb\r", true, {{0, 1}}, 3},
        {"complete text: the CR at the end ends the line", "a\r\nb\r", false, {{0, 1}, {3, 1}}, 5},
        {"CR CR LF ends a line and an empty one", "a\r\r\nb", false, {{0, 1}, {2, 0}, {4, 1}}, 5},
        {"CR CR at the end, more to come: the second CR waits", "a\r\r", true, {{0, 1}}, 2},
        {"LF at the end is a whole break", "a\nb\n", true, {{0, 1}, {2, 1}}, 4},
        {"trailing empty lines are the caller's", "a\n\n\n", false, {{0, 1}, {2, 0}, {3, 0}}, 4},
        {"blanks, separator and NUL are ordinary bytes", std::string("\xA4 x\0y\n", 6), false, {{0, 5}}, 6},
        {"lines across the 16-byte blocks",
         "0123456789abcde\r\n0123456789abcdef\r\nx",
         false,
         {{0, 15}, {17, 16}, {35, 1}},
         36},
        {"a CR LF split by the 16-byte block edge", "0123456789abcde\r\nx", true, {{0, 15}}, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [lines, rest] = CutAll(c.text, c.more);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(CutLines, CuttingInPiecesGivesTheWholeCut) {
    // Any split point, with the rest carried over to the next piece, gives the lines of one complete cut.
    const std::string text = test::Cp("čaj¤nápoj\r\n\r\nab\n\rcd\r\r\nef¤\rgh\r\n\n");
    const Cut whole = CutAll(text, false).first;
    for (std::size_t split = 0; split <= text.size(); ++split) {
        SCOPED_TRACE(split);
        Cut pieces;
        const std::size_t rest = CutLines(text.data(), split, true, [&](std::size_t offset, std::size_t length) {
            pieces.emplace_back(offset, length);
        });
        ASSERT_LE(rest, split);
        CutLines(text.data() + rest, text.size() - rest, false,
                 [&](std::size_t offset, std::size_t length) { pieces.emplace_back(rest + offset, length); });
        EXPECT_EQ(pieces, whole);
    }
}

// The count of line ends agrees with the cutter wherever the text is cut after a complete break, at every
// place of a 16-byte block and past the 255 blocks after which the lanes are summed; with nul it stops at the
// first NUL.
TEST(CountLineEnds, AgreesWithTheCutterAndStopsAtANul) {
    std::mt19937 random(1612);
    const std::string alphabet = "ab\r\n\r\n\xA4";
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const std::size_t size = round < 100 ? random() % 64 : 4000 + random() % 300;
        for (std::size_t i = 0; i < size; ++i) {
            text += alphabet[random() % alphabet.size()];
        }
        std::size_t cut = 0;
        const std::size_t rest = CutLines(text.data(), text.size(), true, [&](std::size_t, std::size_t) { ++cut; });
        SCOPED_TRACE(round);
        ASSERT_EQ(CountLineEnds(text.data(), rest), cut);
        std::size_t nul = 0;
        EXPECT_EQ(CountLineEnds(text.data(), rest, &nul), cut);
        EXPECT_EQ(nul, rest);
        if (rest > 0) {
            // A NUL put on some byte: the count is that of the text before it.
            const std::size_t at = random() % rest;
            std::string withNul = text.substr(0, rest);
            withNul[at] = '\0';
            const std::size_t before = CountLineEnds(withNul.data(), at);
            EXPECT_EQ(CountLineEnds(withNul.data(), withNul.size(), &nul), before);
            EXPECT_EQ(nul, at);
        }
    }
    EXPECT_EQ(CountLineEnds("a\r\nb\n\rc", 7), 3u);
}

TEST(SeparatorIn, FindsTheFirstSeparatorInShortAndLongStretches) {
    const std::string shortText = test::Cp("ab¤c¤");
    const std::string longText = std::string(40, 'x') + test::Cp("¤y¤");
    struct Case {
        const std::string* text;
        std::size_t from, to;
        std::ptrdiff_t found; // offset, or -1 for none
    } cases[] = {
        {&shortText, 0, shortText.size(), 2},
        {&shortText, 3, shortText.size(), 4},
        {&shortText, 0, 2, -1},
        {&shortText, 2, 2, -1},
        {&longText, 0, longText.size(), 40},
        {&longText, 0, 40, -1},
        {&longText, 41, longText.size(), 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to) + " of " + std::to_string(c.text->size()));
        const char* base = c.text->data();
        const char* hit = SeparatorIn(base + c.from, base + c.to);
        EXPECT_EQ(hit == nullptr ? -1 : hit - base, c.found);
    }
}

} // namespace
} // namespace lexidor::detail
