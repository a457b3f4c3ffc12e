#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "lexidor/cp1250.h"
#include "lexidor/fold.h"
#include "lexidor/search.h"
#include "naive_search.h"
#include "search_parts.h"
#include "test_text.h"

#if !defined(_WIN32)
#include "iconv_bytes.h"
#include <clocale>
#include <cwctype>
#include <locale.h>
#endif

namespace lexidor {
namespace {

using test::Cp;

#if !defined(_WIN32)
// The system decides what each byte is: a letter (iswalpha in C.UTF-8) whose transliteration to ASCII is one
// letter folds to that letter's capital; every other byte stays. The micro sign is the one letter kept apart:
// glibc writes it as "u", but it is the Greek mu, which has no Latin base letter.
TEST(FoldByte, AgreesWithTheSystemsTransliterationForAll256Bytes) {
    const locale_t utf8 = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (utf8 == static_cast<locale_t>(nullptr)) {
        GTEST_SKIP() << "no C.UTF-8 locale";
    }
    const locale_t previous = uselocale(utf8); // iconv's transliteration follows the thread's LC_CTYPE
    const lexidor::test::IconvBytes converter("ASCII//TRANSLIT");
    ASSERT_TRUE(converter.Opened());
    int folded = 0;
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char32_t character = Cp1250ToUnicode(static_cast<unsigned char>(byte));
        const std::optional<std::string> transliterated = converter.Convert(static_cast<unsigned char>(byte));
        const bool converted = transliterated.has_value();
        const std::string ascii = transliterated.value_or("");
        const bool letter = iswalpha_l(static_cast<wint_t>(character), utf8) != 0 && character != U'\u00B5';
        unsigned char expected = static_cast<unsigned char>(byte);
        if (letter && converted && ascii.size() == 1 && std::isalpha(static_cast<unsigned char>(ascii[0]))) {
            expected = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(ascii[0])));
        }
        SCOPED_TRACE(Cp1250ToUtf8(std::string(1, static_cast<char>(byte))) + " -> \"" + ascii + "\"");
        EXPECT_EQ(FoldByte(static_cast<unsigned char>(byte)), expected) << "byte " << byte;
        folded += expected != byte ? 1 : 0;
    }
    // a..z and the 80 Latin letters with diacritics: a transliteration that gave up ("?") would show here.
    EXPECT_EQ(folded, 26 + 80);
    uselocale(previous);
    freelocale(utf8);
}
#endif

TEST(FoldByte, FoldsLettersOnlyAndKeepsTheLineRules) {
    EXPECT_EQ(FoldText(Cp("Cizí REŽIM, strašný Łódź; Ärger, Ősz, Ţară")),
              Cp("CIZI REZIM, STRASNY LODZ; ARGER, OSZ, TARA"));
    // ß, µ, ×, ÷, the diacritics standing alone, digits and the separator stay; so do the bytes that end a line.
    const std::string kept = Cp("ß µ × ÷ ˇ ˘ ˛ ´ ¸ ˝ ˙ ¤ 0 9 - § @ [") + std::string("\r\n\0\t", 4);
    EXPECT_EQ(FoldText(kept), kept);
    std::string inPlace = Cp("čaj¤Nápoj");
    FoldText(inPlace, inPlace.data());
    EXPECT_EQ(inPlace, Cp("CAJ¤NAPOJ"));
}

// The text fold takes a vector path over whole blocks and a byte path for the rest: every byte, at every place
// of a block and in every tail length, folds as FoldByte says, also in place.
// The letter a query of the letter mode names is the one the letter bar lists its words under: for every single
// byte, a letter A-Z exactly when BaseLetter gives one.
TEST(ListedLetter, IsTheBaseLetterOfOneCharacterWhenThatIsALetterOfTheBar) {
    struct Case {
        std::string query;
        std::optional<char> letter;
    } cases[] = {
        {"c", 'C'},
        {"C", 'C'},
        {Cp("č"), 'C'},
        {Cp("Č"), 'C'},
        {Cp("ů"), 'U'},
        {Cp("Ř"), 'R'},
        {Cp("ý"), 'Y'},
        {Cp("ä"), std::nullopt}, // a letter of the code page, but not one the window lists under a letter
        {Cp("ł"), std::nullopt},
        {"1", std::nullopt},
        {"", std::nullopt},
        {"ch", std::nullopt},
        {Cp("čá"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Cp1250ToUtf8(c.query));
        EXPECT_EQ(ListedLetter(c.query), c.letter);
    }
    for (unsigned b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const char base = BaseLetter(std::string_view(&byte, 1));
        EXPECT_EQ(ListedLetter(std::string_view(&byte, 1)).has_value(), base >= 'A' && base <= 'Z') << b;
    }
}

TEST(FoldText, FoldsEveryByteAsFoldByteAtEveryPlaceAndLength) {
    std::mt19937 random(256);
    for (std::size_t length = 0; length < 80; ++length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) {
            text += static_cast<char>(random() % 4 == 0 ? 'a' + random() % 26 : random() % 256);
        }
        std::string expected = text;
        for (char& c : expected) {
            c = static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
        }
        SCOPED_TRACE(length);
        EXPECT_EQ(FoldText(text), expected);
        FoldText(text, text.data());
        EXPECT_EQ(text, expected);
    }
}

// The initial-letter fold and the forgiving fold are one table: the naive reference (its own list of the 30
// Czech letters) agrees with BaseLetter on every byte, and every letter BaseLetter folds, FoldByte folds alike.
TEST(BaseLetter, AgreesWithTheNaiveReferenceAndTheForgivingFoldOnAll256Bytes) {
    int czech = 0;
    for (unsigned byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const std::string line = std::string(1, static_cast<char>(byte)) + "rest";
        const char base = BaseLetter(line);
        EXPECT_EQ(std::string(1, base), naive::BaseLetterText(line));
        const auto folded = static_cast<unsigned char>(base);
        if (byte < 0x80 || folded != byte) {
            EXPECT_EQ(folded, FoldByte(static_cast<unsigned char>(byte)));
        }
        czech += byte >= 0x80 && folded != byte ? 1 : 0;
    }
    EXPECT_EQ(czech, 30);
}

TEST(SearchFolded, ForgivesCaseAndAccentsInTheWordAndMeaningModes) {
    const Dictionary dictionary = Dictionary::FromBytes(Cp("režim¤řád dne\r\n"       // 0
                                                           "REZIM¤velkými\r\n"       // 1
                                                           "Režimní¤podle řádu\r\n"  // 2
                                                           "bez slova režim\r\n"     // 3: no separator
                                                           "\r\n"                    // 4
                                                           "strašný¤hrozný; Režim\n" // 5
                                                           "dobrý¤ŘÁD"));            // 6
    struct Case {
        const char* query;
        SearchMode mode;
        FoundList lines;
    } cases[] = {
        {"rezim", smWordStarts, {0, 1, 2}},    {"ŘEŽIM", smWordStarts, {0, 1, 2}},
        {"zimn", smWordContains, {2}},         {"STRAS", smWordContains, {5}},
        {"rad", smMeaningContains, {0, 2, 6}}, {"rezim", smMeaningContains, {3, 5}},
        {"m¤r", smMeaningContains, {}},        {"", smWordStarts, {}},
        {"R", smInitialLetter, {0, 1, 2}},     {"Ř", smInitialLetter, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " in mode " + std::to_string(static_cast<int>(c.mode)));
        EXPECT_EQ(SearchFolded(dictionary, Cp(c.query), c.mode), c.lines);
    }
}

// Random lines over a few bytes, line breaks of every kind among them, and several megabytes in all, so that many
// blocks and a line longer than a block are searched: the same lines as the naive search over a folded copy.
TEST(SearchFolded, AgreesWithTheNaiveSearchOverAFoldedCopyAcrossBlocks) {
    std::mt19937 random(1250);
    const std::string letters = Cp("aAáÁcčČrřŘ ¤");
    auto randomBytes = [&](std::size_t count) {
        std::string bytes;
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned pick = random() % 64;
            bytes += pick == 0 ? '\r' : pick == 1 ? '\n' : letters[pick % letters.size()];
        }
        return bytes;
    };
    std::string text = randomBytes(std::size_t{9} << 18);            // 2.25 MiB
    text += std::string(std::size_t{3} << 19, 'a') + Cp("¤čár\r\n"); // one line of 1.5 MiB
    text += randomBytes(100000);
    const Dictionary dictionary = Dictionary::FromBytes(text);
    const Dictionary folded = Dictionary::FromBytes(FoldText(text));
    for (const char* query : {"čá", "CAR", "¤ca", "ř r"}) {
        for (const SearchMode mode : naive::Modes(0, 2)) {
            SCOPED_TRACE(std::string(query) + " in mode " + std::to_string(static_cast<int>(mode)));
            const FoundList expected = naive::SearchWords(folded, FoldText(Cp(query)), mode);
            EXPECT_EQ(SearchFolded(dictionary, Cp(query), mode), expected);
            if (mode == smMeaningContains || std::string_view(query).find("¤") == std::string_view::npos) {
                EXPECT_FALSE(expected.empty()); // words hold no separator; every other case has matches
            }
        }
    }
}

} // namespace
} // namespace lexidor
