#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "lexidor/cp1250.h"
#include "lexidor/fold.h"
#include "lexidor/search.h"
#include "naive_search.h"
#include "test_text.h"

#if !defined(_WIN32)
#include <clocale>
#include <cwctype>
#include <iconv.h>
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
    iconv_t converter = iconv_open("ASCII//TRANSLIT", "WINDOWS-1250");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    int folded = 0;
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char32_t character = Cp1250ToUnicode(static_cast<unsigned char>(byte));
        char in = static_cast<char>(byte);
        char out[8] = {};
        char* inPtr = &in;
        char* outPtr = out;
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        const bool converted = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        const std::string ascii(out, outPtr);
        const bool letter = iswalpha_l(static_cast<wint_t>(character), utf8) != 0 && character != U'\u00B5';
        unsigned char expected = static_cast<unsigned char>(byte);
        if (letter && converted && ascii.size() == 1 && std::isalpha(static_cast<unsigned char>(ascii[0]))) {
            expected = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(ascii[0])));
        }
        SCOPED_TRACE(Cp1250ToUtf8(std::string(1, in)) + " -> \"" + ascii + "\"");
        EXPECT_EQ(FoldByte(static_cast<unsigned char>(byte)), expected) << "byte " << byte;
        folded += expected != byte ? 1 : 0;
    }
    // a..z and the 80 Latin letters with diacritics: a transliteration that gave up ("?") would show here.
    EXPECT_EQ(folded, 26 + 80);
    iconv_close(converter);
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

} // namespace
} // namespace lexidor
