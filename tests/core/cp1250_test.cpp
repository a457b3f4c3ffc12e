#include <gtest/gtest.h>

#include <string>

#include "lexidor/cp1250.h"

#if !defined(_WIN32)
#include <iconv.h>
#endif

namespace lexidor {
namespace {

#if !defined(_WIN32)
constexpr unsigned char kUndefined[] = {0x81, 0x83, 0x88, 0x90, 0x98};

bool IsUndefined(unsigned byte) {
    for (unsigned char u : kUndefined) {
        if (u == byte) {
            return true;
        }
    }
    return false;
}

// The system's own converter decides what each byte means.
TEST(Cp1250, TableAgreesWithTheSystemsIconvForAll256Bytes) {
    iconv_t converter = iconv_open("UTF-8", "WINDOWS-1250");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    for (unsigned byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        char in = static_cast<char>(byte);
        char out[8] = {};
        char* inPtr = &in;
        char* outPtr = out;
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        const std::size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
        if (result == static_cast<std::size_t>(-1)) {
            // Undefined in the code page: ours keeps the byte as the C1 control of the same value.
            EXPECT_TRUE(IsUndefined(byte));
            EXPECT_EQ(Cp1250ToUnicode(static_cast<unsigned char>(byte)), byte);
        } else {
            EXPECT_FALSE(IsUndefined(byte));
            EXPECT_EQ(Cp1250ToUtf8(std::string(1, in)), std::string(out, outPtr));
        }
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(converter);
}
#endif

TEST(Cp1250, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (unsigned byte = 0; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    EXPECT_EQ(Utf8ToCp1250(Cp1250ToUtf8(all)), all);
    EXPECT_EQ(Utf16ToCp1250(Cp1250ToUtf16(all)), all);
}

TEST(Cp1250, CharactersWithoutAFormAreReportedNotReplaced) {
    struct Case {
        std::string utf8;
        std::size_t offset;
        char32_t character;
    } cases[] = {
        {"ab\xC4\x81"
         "c",
         2, 0x0101},                                  // ā
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", 3, 0x1F600}, // € converts, the emoji does not
        {"x\xC3", 1, 0xFFFD},                         // cut-off sequence
        {"\xC0\xAF", 0, 0xFFFD},                      // overlong form
        {"\xED\xA0\x80", 0, 0xFFFD},                  // surrogate
        {"\xC2\x80", 0, 0x80},                        // U+0080 has no byte (0x80 is the euro sign)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        Cp1250Failure failure;
        EXPECT_FALSE(Utf8ToCp1250(c.utf8, &failure).has_value());
        EXPECT_EQ(failure.offset, c.offset);
        EXPECT_EQ(failure.character, c.character);
    }
    Cp1250Failure failure;
    EXPECT_FALSE(Utf16ToCp1250(u"a\xD800", &failure).has_value()); // lone surrogate
    EXPECT_EQ(failure.offset, 1u);
    EXPECT_FALSE(Utf16ToCp1250(u"\U0001F600", &failure).has_value());
    EXPECT_EQ(failure.character, 0x1F600u);
}

TEST(Cp1250, CzechTextConverts) {
    EXPECT_EQ(Utf8ToCp1250("\xC4\x8D"
                           "aj \xC5\xA0"
                           "\xC2\xA4"),
              "\xE8"
              "aj \x8A\xA4");
    EXPECT_EQ(Cp1250ToUtf16("\xE8"
                            "aj\x8A"),
              u"čajŠ");
    EXPECT_EQ(UnicodeToCp1250(0x20AC), 0x80);
    EXPECT_EQ(UnicodeToCp1250(0x00E4), 0xE4);
    EXPECT_EQ(UnicodeToCp1250(0x0101), -1);
}

} // namespace
} // namespace lexidor
