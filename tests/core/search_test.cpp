/*
 * Checks BaseLetter and SearchWords in two ways: against answers written out by hand, and against
 * naive::SearchWords, a second search that must return the same lines for the same dictionary,
 * query and mode. The hand-written table runs both searches over one shared dictionary, which ties
 * the reference itself to known answers. The later tests can then rely on that reference for
 * random text and for lines of steadily growing length, where nobody could list the results.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "found.h"
#include "lexidor/search.h"
#include "naive_search.h"
#include "search_parts.h"
#include "test_text.h"

namespace lexidor {
namespace {

using test::Cp;

TEST(BaseLetter, UpperCasesAsciiAndLeavesEveryOtherByte) {
    // Counting in int keeps the arithmetic plain: for 'c' it is 99 - 97 + 65 = 67, which is 'C'.
    // The small letter and its capital must both give that value.
    for (int c = 'a'; c <= 'z'; ++c) {
        EXPECT_EQ(BaseLetter(std::string(1, static_cast<char>(c))), c - 'a' + 'A');
        EXPECT_EQ(BaseLetter(std::string(1, static_cast<char>(c - 'a' + 'A'))), c - 'a' + 'A');
    }
    // Slovak and German letters, other diacritics, digits, blanks and the separator come back unchanged.
    for (int c : {0xC4, 0xE4, 0xD4, 0xF4, 0xBC, 0xBE, 0xC5, 0xE5, 0xC0, 0xE0, 0xD6, 0xF6, 0xDC,
                  0xFC, 0xDF, 0xB9, 0xB3, 0xF5, 0xBA, 0x30, 0x39, 0x20, 0x09, 0xA4, 0x2D}) {
        // The added "x" shows that only the first byte counts. The cast to unsigned char is needed
        // because a signed char would turn 0xC4 into -60, which never equals the 196 held in c.
        EXPECT_EQ(static_cast<unsigned char>(BaseLetter(std::string(1, static_cast<char>(c)) + "x")), c) << c;
    }
    EXPECT_EQ(BaseLetter("chata"), 'C');
    // An empty string has no first letter, so the call must throw instead of returning some byte.
    EXPECT_THROW(BaseLetter(""), std::invalid_argument);
}

// One small dictionary for the mode table; the comment after each line gives its number.
const Dictionary& Fixture() {
    // Built once, on the first call, and then shared. The expected lists in the mode table are
    // positions in this text counted from 0, so a line inserted in the middle shifts every later
    // number; add new lines at the end.
    static const Dictionary dictionary = Dictionary::FromBytes(Cp("Abeceda¤sled písmen; azbuka\r\n"  // 0
                                                                  "abakus¤počitadlo\r\n"             // 1
                                                                  "čaj¤nápoj z čajového keře\r\n"    // 2
                                                                  "Čajovna¤podnik\r\n"               // 3
                                                                  "chaos¤zmatek; neuspořádanost\r\n" // 4
                                                                  "cena¤hodnota\r\n"                 // 5
                                                                  "bez oddělovače abc\r\n"           // 6 no separator
                                                                  "¤abc jen význam\r\n" // 7 begins with the separator
                                                                  "\r\n"                // 8 empty line inside the file
                                                                  "měč¤dva¤oddíly abc\r\n" // 9 two separators
                                                                  "ärger¤zlost\r\n"        // 10 ä
                                                                  "abakus¤počitadlo\r\n"   // 11 same as 1
                                                                  "x abc¤y\r\n"            // 12 blank inside the word
                                                                  "ídéa¤myšlenka\r\n"));   // 13 í
    return dictionary;
}

TEST(SearchWords, ModesMatchAsTheyShould) {
    struct Case {
        const char* name;
        std::string query;
        SearchMode mode;
        // Compared as a whole list, so the line numbers must stand in ascending order and without
        // repeats.
        FoundList found;
    } cases[] = {
        {"starts, case of ASCII ignored", "ab", smWordStarts, {0, 1, 11}},
        {"starts, capitals", "AB", smWordStarts, {0, 1, 11}},
        {"starts, c does not find č", "c", smWordStarts, {4, 5}},
        {"starts, č finds only small č", Cp("č"), smWordStarts, {2}},
        {"starts, Č finds only capital Č", Cp("Č"), smWordStarts, {3}},
        {"starts, trailing blank is kept", "x ", smWordStarts, {12}},
        {"starts, a line without separator has no word", "bez", smWordStarts, {}},
        {"starts, separator never matches", Cp("abakus¤"), smWordStarts, {}},
        {"contains, inside the word", "ak", smWordContains, {1, 11}},
        {"contains, not in the meaning", "abc", smWordContains, {12}},
        {"contains, both čaj and Čajovna hold aj", "aj", smWordContains, {2, 3}},
        {"contains, č finds only small č", Cp("č"), smWordContains, {2, 9}},
        {"meaning, whole line without separator", "abc", smMeaningContains, {6, 7, 9}},
        {"meaning, searched as stored with its ; ", "n; a", smMeaningContains, {0}},
        {"meaning, separator finds a second one", Cp("¤"), smMeaningContains, {9}},
        {"meaning, accents exact", Cp("čaj"), smMeaningContains, {2}},
        {"letter C folds č, Č and ch", "C", smInitialLetter, {2, 3, 4, 5}},
        {"letter small c as well", "c", smInitialLetter, {2, 3, 4, 5}},
        {"letter I folds í", "I", smInitialLetter, {13}},
        {"letter A does not fold ä", "A", smInitialLetter, {0, 1, 11}},
        {"letter ä is its own", Cp("ä"), smInitialLetter, {10}},
        {"letter, two characters find nothing", "AB", smInitialLetter, {}},
        {"letter, the separator", Cp("¤"), smInitialLetter, {7}},
        {"empty query, starts", "", smWordStarts, {}},
        {"empty query, meaning", "", smMeaningContains, {}},
        {"empty query, letter", "", smInitialLetter, {}},
        {"mode -1", "a", SearchMode{-1}, {}},
        {"mode 4", "a", SearchMode{4}, {}},
        {"line break in the query", "a\r\nb", smMeaningContains, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FoundList found{999}; // a previous result is always replaced
        SearchWords(Fixture(), c.query, c.mode, found);
        EXPECT_EQ(found, c.found);
        // Holds the naive search to the same hand-written answer, so an error common to both
        // searches cannot pass unnoticed.
        EXPECT_EQ(found, naive::SearchWords(Fixture(), c.query, c.mode));
    }
}

TEST(SearchWords, EmptyDictionaryFindsNothing) {
    const Dictionary empty = Dictionary::FromBytes("\r\n");
    // A one-letter query is valid in the letter mode too, so an empty result comes from the
    // dictionary and not from a refused query.
    for (const SearchMode mode : naive::Modes(0, 3)) {
        EXPECT_TRUE(test::Found(empty, "A", mode).empty()) << mode;
    }
}

// Random dictionaries from a small alphabet, rich in the bytes that matter: separators, line breaks, letters in
// both cases, Czech letters that fold and one that does not.
TEST(SearchWords, AgreesWithTheNaiveSearchOnRandomDictionaries) {
    const std::string alphabet = Cp("aAbBcC ¤¤\r\n;čČäá");
    // The fixed seed makes each run draw the same texts, so a failing round can be repeated. An
    // extra draw anywhere changes everything after it.
    std::mt19937 random(20261214);
    auto text = [&](std::size_t maxLength) {
        // The remainder runs from 0 to maxLength inclusive, so empty dictionaries and empty
        // queries turn up as well.
        std::string out(random() % (maxLength + 1), ' ');
        for (char& ch : out) {
            ch = alphabet[random() % alphabet.size()];
        }
        return out;
    };
    for (int round = 0; round < 400; ++round) {
        const Dictionary dictionary = Dictionary::FromBytes(text(300));
        for (int q = 0; q < 10; ++q) {
            // The first five queries have at most 2 characters and often hit; the other five may
            // have up to 5, which reaches longer matches and queries with line breaks inside.
            const std::string query = text(q < 5 ? 2 : 5);
            // The range goes beyond the valid modes on both sides, so the two searches must also
            // agree on modes they do not know.
            for (const SearchMode mode : naive::Modes(-1, 4)) {
                ASSERT_EQ(test::Found(dictionary, query, mode), naive::SearchWords(dictionary, query, mode))
                    << "mode " << mode << " query \"" << query << "\" round " << round;
            }
        }
    }
}

TEST(SearchWords, FindsMatchesAcrossTheFastPathsBlockEdges) {
    // Lines of every length around the 16-byte blocks, with the hit at the very end of the text.
    std::string bytes;
    // Each line takes 2 * length + 5 bytes, so both the separator and the closing "Qz" keep moving
    // relative to the blocks.
    for (int length = 0; length < 40; ++length) {
        bytes += std::string(static_cast<std::size_t>(length), 'x') + Cp("¤") +
                 std::string(static_cast<std::size_t>(length), 'y') + "Qz\r\n";
    }
    // The last line has no line break, which puts its hit in the final two bytes of the text.
    const Dictionary dictionary = Dictionary::FromBytes(bytes + Cp("w¤qZ"));
    for (const char* query : {"qz", "yqz", "xxxxxxxxxxxxxxxxx", "Z", "y"}) {
        for (const SearchMode mode : naive::Modes(0, 3)) {
            EXPECT_EQ(test::Found(dictionary, query, mode), naive::SearchWords(dictionary, query, mode))
                << query << " mode " << mode;
        }
    }
    // 40 lines from the loop, which end in "Qz", plus the last one with "qZ" make 41. The fixed
    // number would expose hits that both searches miss.
    EXPECT_EQ(test::Found(dictionary, "qz", smMeaningContains).size(), 41u);
}

} // namespace
} // namespace lexidor
