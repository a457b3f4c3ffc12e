// Text rules shared by the whole program. All text inside core is Windows-1250 bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lexidor {

// A blank, as every rule on words and lines counts one: a space or a tab. ' ' -> true, '\r' -> false
constexpr bool IsBlank(char c) noexcept {
    return c == ' ' || c == '\t';
}

// Only a..z change: "čaj Ab" -> "čAJ AB" (accented letters stay as they are).
constexpr unsigned char UpperAsciiByte(unsigned char c) noexcept {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}
std::string UpperAscii(std::string_view text);

// 57 -> "57": no sign, no leading zeros, no grouping.
std::string DecimalText(std::size_t value);
// The same appended to out.
void AppendDecimal(std::string& out, std::size_t value);
// The digits of the largest std::size_t.
inline constexpr std::size_t kMostDigits = 20;
// The same written at at, which has room for kMostDigits bytes; returns the end of the digits.
char* WriteDecimal(char* at, std::size_t value) noexcept;

// "57" -> 57. Digits only (no sign, no blanks, no empty text), fitting in size_t; false otherwise.
bool ParseDecimal(std::string_view text, std::size_t& value) noexcept;

// Every line of text by the dictionary's line rules (CR LF, lone CR and lone LF each end one), for input where each
// line counts: unlike in a dictionary, a NUL is an ordinary byte and empty lines at the end are kept.
//   "a\r\nb\rc\n\n" -> {"a", "b", "c", ""};  "a" -> {"a"};  "a\n" -> {"a"};  "" -> {}
std::vector<std::string_view> SplitLines(std::string_view text);

} // namespace lexidor
