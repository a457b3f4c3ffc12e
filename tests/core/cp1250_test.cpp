#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexidor/cp1250.h"

#if !defined(_WIN32)
#include "iconv_bytes.h"
#endif

namespace lexidor {
namespace {

#if !defined(_WIN32)
// The test below holds this list to iconv in both directions: each byte iconv refuses must be in
// it, and each byte iconv converts must not.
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
    const lexidor::test::IconvBytes converter("UTF-8");
    ASSERT_TRUE(converter.Opened());
    // The counter is wider than a byte on purpose: an unsigned char would wrap from 255 to 0 and
    // the loop would never end.
    for (unsigned byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const std::optional<std::string> utf8 = converter.Convert(static_cast<unsigned char>(byte));
        if (!utf8) {
            // Undefined in the code page: ours keeps the byte as the C1 control of the same value.
            EXPECT_TRUE(IsUndefined(byte));
            EXPECT_EQ(Cp1250ToUnicode(static_cast<unsigned char>(byte)), byte);
        } else {
            EXPECT_FALSE(IsUndefined(byte));
            EXPECT_EQ(Cp1250ToUtf8(std::string(1, static_cast<char>(byte))), *utf8);
        }
    }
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

TEST(Cp1250, BulkConversionAppendsWhatTheCharacterTableGives) {
    // Every byte, over and over: a text longer than the blocks the conversion makes room for.
    std::string all;
    std::string expected = "kept ";
    for (unsigned n = 0; n < 300 * 256 + 7; ++n) {
        const auto byte = static_cast<unsigned char>(n);
        all.push_back(static_cast<char>(byte));
        AppendUtf8(expected, Cp1250ToUnicode(byte));
    }
    std::string out = "kept ";
    AppendCp1250AsUtf8(out, all);
    EXPECT_EQ(out, expected);
    AppendCp1250AsUtf8(out, "");
    EXPECT_EQ(out, expected);
}

// Latin-1 is the first 256 characters of Unicode: each byte is the character of its own value.
TEST(Latin1, EveryByteIsTheCharacterOfItsValue) {
    std::string all;
    std::string expected = "kept ";
    for (unsigned byte = 0; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
        AppendUtf8(expected, static_cast<char32_t>(byte));
    }
    all += "caf\xE9 \xA4"; // ASCII runs between the others
    expected += "café ¤";
    std::string out = "kept ";
    AppendLatin1AsUtf8(out, all);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(Latin1ToUtf8(all), expected.substr(5));
    EXPECT_EQ(Latin1ToUtf8(""), "");
}

TEST(Cp1250, CharactersWithoutAFormAreReportedNotReplaced) {
    constexpr auto kNoForm = Cp1250Failure::kNoForm;
    constexpr auto kInvalid = Cp1250Failure::kInvalid;
    struct Case {
        std::string utf8;
        // Counted in bytes of the UTF-8 input, not in characters: the euro sign takes three bytes,
        // so the emoji after it is at 3.
        std::size_t offset;
        // The character itself when it is well formed but has no byte, U+FFFD when the bytes form
        // no character.
        char32_t character;
        Cp1250Failure::Reason reason;
    } cases[] = {
        {"abāc", 2, 0x0101, kNoForm},          {"€\U0001F600", 3, 0x1F600, kNoForm}, // € converts, the emoji does not
        {"x\xC3", 1, 0xFFFD, kInvalid},                                              // cut-off sequence
        {"\xC0\xAF", 0, 0xFFFD, kInvalid},                                           // overlong form
        {"\xED\xA0\x80", 0, 0xFFFD, kInvalid},                                       // surrogate
        {"\xC2\x80", 0, 0x80, kNoForm}, // U+0080 has no byte (0x80 is the euro sign)
        {"č\xFF", 2, 0xFFFD, kInvalid}, // a byte that never starts UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        // A fresh object for each case, so that values left by the case before cannot satisfy the
        // checks.
        Cp1250Failure failure;
        EXPECT_FALSE(Utf8ToCp1250(c.utf8, &failure).has_value());
        EXPECT_EQ(failure.offset, c.offset);
        EXPECT_EQ(failure.character, c.character);
        EXPECT_EQ(failure.reason, c.reason);
    }
    Cp1250Failure failure;
    EXPECT_FALSE(Utf16ToCp1250(u"a\xD800", &failure).has_value()); // lone surrogate
    // For UTF-16 the offset counts 16-bit units: "a" is one unit, so the surrogate is at 1.
    EXPECT_EQ(failure.offset, 1u);
    EXPECT_EQ(failure.reason, kInvalid);
    // The emoji is a valid surrogate pair, so it is reported as one whole character. The reason
    // changes from kInvalid to kNoForm in the reused object, so the second failure must have
    // overwritten the first.
    EXPECT_FALSE(Utf16ToCp1250(u"\U0001F600", &failure).has_value());
    EXPECT_EQ(failure.character, 0x1F600u);
    EXPECT_EQ(failure.reason, kNoForm);
}

// The literals are cut after the hex escapes because such an escape takes in every hex digit that
// follows; in "\x8Daj" the "a" would become part of the number. The nine UTF-8 bytes of the first
// text become six.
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
    // -1 lies outside the range of bytes, so it cannot be mistaken for a converted character.
    EXPECT_EQ(UnicodeToCp1250(0x0101), -1);
}

} // namespace
} // namespace lexidor

namespace lexidor {
namespace {

// firstMultiByte is the place of a well-formed sequence, not of the first byte beyond ASCII, so it
// stays npos for the Windows-1250 word. firstInvalid is where the broken sequence starts: after
// seven letters the cut-off one gives 7, not the end of the text. In the mixed case two bytes and
// ten letters put the stray byte at 12.
TEST(Cp1250, ScanUtf8TellsUtf8FromWindows1250) {
    struct Case {
        std::string text;
        bool valid;
        std::size_t firstMultiByte, firstInvalid;
    };
    constexpr auto npos = Utf8Scan::npos;
    const Case cases[] = {
        {"", true, npos, npos},
        {"plain ASCII, longer than eight bytes", true, npos, npos},
        {"abcdefgh\xC4\x8D"
         "aj",
         true, 8, npos},             // "čaj" after a whole word of ASCII
        {"\xC2\xA4", true, 0, npos}, // "¤"
        {"abc\xE8"
         "aj",
         false, npos, 3}, // "čaj" in Windows-1250
        {"\xC4\x8D"
         "abcdefghij\x9A",
         false, 0, 12},                          // valid first, a lone continuation byte later
        {"\xC0\xAF", false, npos, 0},            // an overlong form
        {"\xED\xA0\x80", false, npos, 0},        // a surrogate
        {"abcdefg\xF0\x9F\x98", false, npos, 7}, // cut short at the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Utf8Scan scan = ScanUtf8(c.text);
        EXPECT_EQ(scan.valid, c.valid);
        EXPECT_EQ(scan.firstMultiByte, c.firstMultiByte);
        EXPECT_EQ(scan.firstInvalid, c.firstInvalid);
    }
}

// Text read in stretches: UTF-8 only when every stretch is, with a character of more than one byte somewhere; the
// stretch that holds the first such character says where.
TEST(Cp1250, Utf8WatchTellsUtf8AcrossStretches) {
    // Add counts within the stretch it is given: the second stretch of the first case gives 1,
    // although four bytes came before it. A bad stretch settles the answer for good, so valid
    // UTF-8 after it is no longer reported, while a character found earlier is kept.
    constexpr auto npos = Utf8Watch::npos;
    struct Case {
        const char* what;
        std::vector<std::string> stretches;
        std::vector<std::size_t> firsts; // what each Add gives
        bool utf8;
        std::string first;
    } cases[] = {
        {"UTF-8 in the second stretch",
         {"caj\n", "x\xC4\x8D"
                   "aj\n"},
         {npos, 1},
         true,
         "\xC4\x8D"},
        {"ASCII only", {"caj\n", "ab\n"}, {npos, npos}, false, ""},
        {"Windows-1250 after UTF-8",
         {"\xC4\x8D\n", "\xE8"
                        "aj\n"},
         {0, npos},
         false,
         "\xC4\x8D"},
        {"Windows-1250 first, UTF-8 after",
         {"\xE8"
          "aj\n",
          "\xC4\x8D\n"},
         {npos, npos},
         false,
         ""},
        {"no text", {}, {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The watch carries its state from one Add to the next, so each case needs its own and
        // must pass the stretches in order.
        Utf8Watch watch;
        std::vector<std::size_t> firsts;
        for (const std::string& stretch : c.stretches) {
            firsts.push_back(watch.Add(stretch));
        }
        EXPECT_EQ(firsts, c.firsts);
        EXPECT_EQ(watch.LooksUtf8(), c.utf8);
        EXPECT_EQ(std::string(watch.FirstCharacter()), c.first);
    }
}

} // namespace
} // namespace lexidor
