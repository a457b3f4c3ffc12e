// Windows-1250 <-> Unicode, for the edges only (window, tool arguments and output, import), and the Latin-1 of
// dictd's dictionaries: the one place of code-page conversions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lexidor {

// The Unicode character of a Windows-1250 byte: 0x8A -> U+0160 (Š), 0xA4 -> U+00A4 (¤). The five bytes the code
// page leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98) map to the C1 control of the same value, so every byte
// survives a round trip.
char32_t Cp1250ToUnicode(unsigned char byte) noexcept;
// The Windows-1250 byte of a character, or -1 when the code page has no form for it: U+0160 -> 0x8A, U+20AC ->
// 0x80, U+00E4 -> 0xE4, U+0101 (ā) -> -1.
int UnicodeToCp1250(char32_t character) noexcept;
// The offset of the first byte at or after from that the code page leaves undefined, or npos:
// "ab\x81" "c", from 0 -> 2; "\x81" "ab", from 1 -> npos.
std::size_t NextUndefinedCp1250Byte(std::string_view text, std::size_t from) noexcept;

std::string Cp1250ToUtf8(std::string_view bytes);
// Appends the UTF-8 form of Windows-1250 bytes to out: "\xE8" "aj" -> "čaj". Table-driven with no branch per byte;
// the converter for every bulk output (a million entries cost no string each).
void AppendCp1250AsUtf8(std::string& out, std::string_view bytes);
std::u16string Cp1250ToUtf16(std::string_view bytes);

// Where a conversion to Windows-1250 stopped and why: the offset (in code units of the input) of the first
// character that has no Windows-1250 form or is not valid UTF-8/UTF-16, and that character (U+FFFD when invalid).
struct Cp1250Failure {
    enum Reason { kNoForm, kInvalid };
    std::size_t offset = 0;
    char32_t character = 0;
    Reason reason = kNoForm; // "ā" -> kNoForm; "\xFF" or a lone surrogate -> kInvalid
};
// "čaj" (UTF-8) -> "\xE8" "aj"; nullopt with failure filled for "ā" or broken UTF-8. Never replaces silently.
std::optional<std::string> Utf8ToCp1250(std::string_view utf8, Cp1250Failure* failure = nullptr);
std::optional<std::string> Utf16ToCp1250(std::u16string_view utf16, Cp1250Failure* failure = nullptr);

// Latin-1 bytes as UTF-8, for dictd's dictionaries of no other encoding: "caf\xE9" -> "café".
std::string Latin1ToUtf8(std::string_view latin1);
// Latin1ToUtf8 appended to out.
void AppendLatin1AsUtf8(std::string& out, std::string_view latin1);

// Decodes one UTF-8 character at text[pos]; advances pos. Returns U+FFFD and advances one byte when invalid
// (and sets *valid to false). Shared by the converters and the import tool.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos, bool* valid = nullptr) noexcept;
void AppendUtf8(std::string& out, char32_t character);

// How a text reads as UTF-8, for telling a file in UTF-8 from one in Windows-1250. The scan stops at the first
// invalid sequence. "caj" -> valid, no multi-byte; "čaj" in UTF-8 -> valid, first multi-byte at 0;
// "\xE8" "aj" (Windows-1250) -> not valid, first invalid at 0.
struct Utf8Scan {
    static constexpr std::size_t npos = std::string_view::npos;
    bool valid = true;
    std::size_t firstMultiByte = npos; // offset of the first character of more than one byte
    std::size_t firstInvalid = npos;   // offset of the first invalid sequence
};
Utf8Scan ScanUtf8(std::string_view text) noexcept;

// ScanUtf8 over a text read in stretches that each end between two characters (after a line break, as a
// LineStream gives them): whether the whole text reads as UTF-8 with a character of more than one byte, as a file
// an editor saved in UTF-8 does. Once a byte breaks UTF-8 the rest goes unread, so a Windows-1250 dictionary
// costs a scan up to its first accented letter.
//   "caj\n", "čaj\n" (UTF-8) -> the second stretch's Add gives 0; LooksUtf8, FirstCharacter "č"
//   "caj\n", "\xE8" "aj\n" (Windows-1250) -> not Possible, not LooksUtf8
class Utf8Watch {
public:
    static constexpr std::size_t npos = Utf8Scan::npos;
    // The offset in stretch of the text's first character of more than one byte when it lies there, else npos.
    std::size_t Add(std::string_view stretch) noexcept;
    // Valid UTF-8 so far.
    bool Possible() const noexcept { return possible_; }
    bool LooksUtf8() const noexcept { return possible_ && size_ > 0; }
    // The text's first character of more than one byte, as its UTF-8 bytes; empty while there is none.
    std::string_view FirstCharacter() const noexcept { return {first_, size_}; }

private:
    bool possible_ = true;
    char first_[4] = {};
    std::size_t size_ = 0;
};

} // namespace lexidor
