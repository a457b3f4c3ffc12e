/*
 * Converts between Windows-1250 bytes and Unicode text, and from Latin-1 to UTF-8. The upper half
 * of the code page stands once, in kHigh; the UTF-8 forms for the way out and the sorted table for
 * the way back are both made from it, so the two directions agree. UTF-8 input is read through
 * DecodeUtf8 alone, so the scan, the watch and the conversion accept the same sequences. Every
 * byte has a character, but not every character has a byte: conversions into the code page give up
 * at the first one without.
 */
#include "lexidor/cp1250.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "simd/dispatch.h"

namespace lexidor {

namespace {

// Bytes 0x80..0xFF. The code page leaves 0x81, 0x83, 0x88, 0x90 and 0x98 undefined; they keep their value as C1
// controls, as Windows itself does, so that no byte of a dictionary is lost on the way to the screen and back.
constexpr std::array<char16_t, 128> kHigh{
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// The UTF-8 form of every byte, padded to four bytes, and its length: worked out at compile time, so that the
// tools start without building it.
struct Utf8Forms {
    // Four bytes, though the longest form has three, so that AppendCp1250AsUtf8 can copy each with
    // one fixed-size memcpy.
    std::array<std::array<char, 4>, 256> bytes{};
    std::array<unsigned char, 256> length{};
};
// Three lengths are enough, since the entries of kHigh are 16-bit; the bytes past a form's length
// stay zero. 0x8A is U+0160: 0xC0 | 5 and 0x80 | 0x20 give C5 A0, length 2.
constexpr Utf8Forms MakeUtf8Forms() {
    Utf8Forms forms{};
    for (unsigned b = 0; b < 256; ++b) {
        const char32_t c = b < 0x80 ? b : kHigh[b - 0x80];
        auto& out = forms.bytes[b];
        if (c < 0x80) {
            out[0] = static_cast<char>(c);
            forms.length[b] = 1;
        } else if (c < 0x800) {
            out[0] = static_cast<char>(0xC0 | (c >> 6));
            out[1] = static_cast<char>(0x80 | (c & 0x3F));
            forms.length[b] = 2;
        } else {
            out[0] = static_cast<char>(0xE0 | (c >> 12));
            out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out[2] = static_cast<char>(0x80 | (c & 0x3F));
            forms.length[b] = 3;
        }
    }
    return forms;
}
constexpr Utf8Forms kUtf8Forms = MakeUtf8Forms();

// (character, byte) sorted by character, for the way back.
const std::array<std::pair<char16_t, unsigned char>, 128>& ReverseTable() {
    // Sorted once, at the first call; the language makes the initialization of a local static safe
    // when threads race for it.
    static const auto table = [] {
        std::array<std::pair<char16_t, unsigned char>, 128> rows{};
        for (unsigned i = 0; i < 128; ++i) {
            rows[i] = {kHigh[i], static_cast<unsigned char>(0x80 + i)};
        }
        // Pairs compare by character first, the order that the lower_bound in UnicodeToCp1250
        // relies on.
        std::sort(rows.begin(), rows.end());
        return rows;
    }();
    return table;
}

} // namespace

char32_t Cp1250ToUnicode(unsigned char byte) noexcept {
    return byte < 0x80 ? byte : kHigh[byte - 0x80];
}

// The byte as 0..255, or -1 when the code page has no such character. The undefined bytes come
// back as themselves (U+0081 -> 0x81), while U+0080 gives -1, because byte 0x80 is the euro sign.
int UnicodeToCp1250(char32_t character) noexcept {
    if (character < 0x80) {
        return static_cast<int>(character);
    }
    // Must come before the cast to 16 bits below: U+10160 would be cut to U+0160 and wrongly found
    // as 0x8A.
    if (character > 0xFFFF) {
        return -1;
    }
    const auto& table = ReverseTable();
    const auto key = static_cast<char16_t>(character);
    const auto it =
        std::lower_bound(table.begin(), table.end(), key,
                         [](const std::pair<char16_t, unsigned char>& row, char16_t c) { return row.first < c; });
    // lower_bound stops at the first row not below the key, which may be another character or the
    // end.
    return it != table.end() && it->first == key ? it->second : -1;
}

// pos must be inside text, as the lead byte is read unchecked. A good sequence moves pos past
// itself; a bad one moves it by a single byte and gives U+FFFD, so a caller can go on from the
// next byte and a loop always advances. Only valid tells such a failure from a U+FFFD that is
// really in the text.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos, bool* valid) noexcept {
    auto fail = [&] {
        ++pos;
        if (valid != nullptr) {
            *valid = false;
        }
        return char32_t{0xFFFD};
    };
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        if (valid != nullptr) {
            *valid = true;
        }
        return lead;
    }
    std::size_t length = 0;
    char32_t c = 0;
    // The smallest character that needs this length. C1 81 decodes to 0x41, which is below 0x80
    // and so is refused below.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
        return fail();
    }
    // Compared with what is left, so that a sequence cut off by the end of text fails before its
    // missing bytes are read.
    if (text.size() - pos < length) {
        return fail();
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[pos + k]);
        if ((next & 0xC0) != 0x80) {
            return fail();
        }
        c = (c << 6) | (next & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return fail(); // overlong forms, surrogates and values beyond Unicode
    }
    pos += length;
    if (valid != nullptr) {
        *valid = true;
    }
    return c;
}

// Stops at the first invalid sequence; firstMultiByte is set only by a valid one before it.
Utf8Scan ScanUtf8(std::string_view text) noexcept {
    Utf8Scan scan;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // ASCII eight bytes at a time: the bulk of a dictionary in either encoding.
        while (pos + 8 <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + pos, 8);
            // Tests the top bit of all eight bytes at once, so byte order does not matter. A word
            // with any such bit is left to the steps below, which take its ASCII bytes singly up
            // to the first other byte.
            if ((word & 0x8080808080808080ull) != 0) {
                break;
            }
            pos += 8;
        }
        if (pos >= text.size()) {
            break;
        }
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        bool valid = true;
        DecodeUtf8(text, pos, &valid);
        if (!valid) {
            scan.valid = false;
            scan.firstInvalid = start;
            break;
        }
        if (scan.firstMultiByte == Utf8Scan::npos) {
            scan.firstMultiByte = start;
        }
    }
    return scan;
}

// Gives the offset in stretch of the first multi-byte character of all the stretches, once; every
// other call gives npos. Later stretches are still scanned, since one invalid sequence ends the
// chance of UTF-8 for good. Each stretch is judged alone, so a character must not be split between
// two of them.
std::size_t Utf8Watch::Add(std::string_view stretch) noexcept {
    if (!possible_) {
        return npos;
    }
    const Utf8Scan scan = ScanUtf8(stretch);
    possible_ = scan.valid;
    if (!possible_ || size_ > 0 || scan.firstMultiByte == npos) {
        return npos;
    }
    // Decoded again only to learn its length: end moves from the first byte to just past the
    // character, 2 to 4 bytes on.
    std::size_t end = scan.firstMultiByte;
    DecodeUtf8(stretch, end);
    size_ = end - scan.firstMultiByte;
    std::memcpy(first_, stretch.data() + scan.firstMultiByte, size_);
    return scan.firstMultiByte;
}

// Picks the shortest form by size, with no check that c is a character: that is up to the caller.
// U+1F600 -> F0 9F 98 80.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendCp1250AsUtf8(std::string& out, std::string_view bytes) {
    // Every byte copies its four table bytes and moves on by its UTF-8 length (at most 3): no branch per byte,
    // and room for the last unused byte is made beforehand. The room is made a block at a time, so that a long
    // text (a line of 100 MB) costs what it converts to, not four times its bytes.
    constexpr std::size_t kBlock = std::size_t{1} << 16;
    // Every byte gives one byte at least: for a long text, room for that at once, and for the last block's four
    // bytes a byte, spares the copies of a string grown by doubling.
    if (bytes.size() > kBlock) {
        out.reserve(out.size() + bytes.size() + 3 * kBlock);
    }
    while (!bytes.empty()) {
        const std::string_view block = bytes.substr(0, kBlock);
        bytes.remove_prefix(block.size());
        const std::size_t start = out.size();
        out.resize(start + 4 * block.size());
        char* dst = out.data() + start;
        for (const char c : block) {
            const auto b = static_cast<unsigned char>(c);
            std::memcpy(dst, kUtf8Forms.bytes[b].data(), 4);
            dst += kUtf8Forms.length[b];
        }
        // Cuts off the room not used, so that the next block starts right after the last form. The
        // three bytes E8 61 6A get 12 bytes of room, fill 2 + 1 + 1 and leave 4.
        out.resize(static_cast<std::size_t>(dst - out.data()));
    }
}

std::string Cp1250ToUtf8(std::string_view bytes) {
    std::string out;
    AppendCp1250AsUtf8(out, bytes);
    return out;
}

// One unit for each byte, so an offset in the bytes is the same offset in the result.
std::u16string Cp1250ToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        out.push_back(static_cast<char16_t>(Cp1250ToUnicode(static_cast<unsigned char>(b))));
    }
    return out;
}

// All or nothing: no partial text is returned. The failure holds the byte offset where the
// offending sequence starts, and is left untouched on success. The result is never longer than
// utf8, so the one reserve is enough.
std::optional<std::string> Utf8ToCp1250(std::string_view utf8, Cp1250Failure* failure) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        bool valid = true;
        const char32_t c = DecodeUtf8(utf8, pos, &valid);
        const int byte = valid ? UnicodeToCp1250(c) : -1;
        if (byte < 0) {
            if (failure != nullptr) {
                *failure = {start, c, valid ? Cp1250Failure::kNoForm : Cp1250Failure::kInvalid};
            }
            return std::nullopt;
        }
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

std::optional<std::string> Utf16ToCp1250(std::u16string_view utf16, Cp1250Failure* failure) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t pos = 0; pos < utf16.size(); ++pos) {
        char32_t c = utf16[pos];
        bool valid = true;
        if (c >= 0xD800 && c <= 0xDBFF && pos + 1 < utf16.size() && utf16[pos + 1] >= 0xDC00 &&
            utf16[pos + 1] <= 0xDFFF) {
            // Joined only so that the failure can name the whole character: D83D DE00 -> U+1F600.
            // A pair is always above 0xFFFF and has no byte, so the function returns below and pos
            // need not skip the second unit.
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[pos + 1] - 0xDC00);
            valid = true;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            valid = false; // a lone surrogate
        }
        const int byte = valid ? UnicodeToCp1250(c) : -1;
        if (byte < 0) {
            if (failure != nullptr) {
                *failure = {pos, valid ? c : char32_t{0xFFFD},
                            valid ? Cp1250Failure::kNoForm : Cp1250Failure::kInvalid};
            }
            return std::nullopt;
        }
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string out;
    AppendLatin1AsUtf8(out, latin1);
    return out;
}

// A Latin-1 byte is its own Unicode number, so the bytes from 0x80 up need no table: E9 -> C3 A9.
// Each round takes a run of ASCII, possibly empty, and then one such byte if the text has not
// ended.
void AppendLatin1AsUtf8(std::string& out, std::string_view latin1) {
    out.reserve(out.size() + latin1.size());
    for (std::size_t pos = 0; pos < latin1.size();) {
        std::size_t end = pos;
        while (end < latin1.size() && static_cast<unsigned char>(latin1[end]) < 0x80) {
            ++end;
        }
        out.append(latin1.data() + pos, end - pos); // ASCII is the same in both
        if (end < latin1.size()) {
            AppendUtf8(out, static_cast<unsigned char>(latin1[end]));
            ++end;
        }
        pos = end;
    }
}

// The offset of the first undefined byte, or npos. To find the next one, call again with from one
// past the hit.
std::size_t NextUndefinedCp1250Byte(std::string_view text, std::size_t from) noexcept {
    std::size_t i = from;
    if (const std::size_t hit = detail::UndefinedCp1250InBlocks(text.data(), text.size(), i);
        hit != std::string_view::npos) {
        return hit;
    }
    // Goes on from i when the block search reports no hit. The five values must stay the ones that
    // kHigh keeps as C1 controls.
    for (; i < text.size(); ++i) {
        if (const auto byte = static_cast<unsigned char>(text[i]);
            byte == 0x81 || byte == 0x83 || byte == 0x88 || byte == 0x90 || byte == 0x98) {
            return i;
        }
    }
    return std::string_view::npos;
}

} // namespace lexidor
