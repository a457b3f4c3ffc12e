/*
 * Stateless text helpers: ASCII upper-casing, conversion between numbers and decimal digits, and
 * line splitting.
 */
#include "lexidor/text.h"

#include <charconv>
#include <limits>

#include "lexidor/lines.h"

namespace lexidor {

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(UpperAsciiByte(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string DecimalText(std::size_t value) {
    // digits10 is 19 for a 64-bit size_t, but its largest value has 20 digits; the 21 characters
    // leave room, so to_chars cannot fail here.
    char digits[std::numeric_limits<std::size_t>::digits10 + 2];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    return {digits, result.ptr};
}

bool ParseDecimal(std::string_view text, std::size_t& value) noexcept {
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return false;
    }
    std::size_t parsed = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Overflow shows in ec, trailing text in ptr: "12x" stops at the x and is refused with value
    // left untouched.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return false;
    }
    value = parsed;
    return true;
}

// The views point into text, whose characters must outlive them.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    CutLines(text.data(), text.size(), false,
             [&](std::size_t offset, std::size_t length) { lines.push_back(text.substr(offset, length)); });
    return lines;
}

} // namespace lexidor
