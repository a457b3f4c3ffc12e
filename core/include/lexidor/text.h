// Text rules shared by the whole program. All text inside core is Windows-1250 bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lexidor {

// Only a..z change: "čaj Ab" -> "čAJ AB" (accented letters stay as they are).
constexpr unsigned char UpperAsciiByte(unsigned char c) noexcept {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}
std::string UpperAscii(std::string_view text);

// 57 -> "57": no sign, no leading zeros, no grouping.
std::string DecimalText(std::size_t value);

// "57" -> 57. Digits only (no sign, no blanks, no empty text), fitting in size_t; false otherwise.
bool ParseDecimal(std::string_view text, std::size_t& value) noexcept;

} // namespace lexidor
