/*
 * Converts ASCII letters to upper case, numbers to decimal digits and back, and a text to its
 * lines; AppendDecimal and DecimalText both fill a stack buffer through WriteDecimal.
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

static_assert(kMostDigits == std::numeric_limits<std::size_t>::digits10 + 1);

// Room for kMostDigits characters must start at the given place. No NUL is written, so only the
// returned end tells the length.
char* WriteDecimal(char* at, std::size_t value) noexcept {
    return std::to_chars(at, at + kMostDigits, value).ptr;
}

void AppendDecimal(std::string& out, std::size_t value) {
    char digits[kMostDigits];
    out.append(digits, WriteDecimal(digits, value));
}

std::string DecimalText(std::size_t value) {
    char digits[kMostDigits];
    return {digits, WriteDecimal(digits, value)};
}

bool ParseDecimal(std::string_view text, std::size_t& value) noexcept {
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return false;
    }
    std::size_t parsed = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // "12x" stops at the x and a number too big for size_t sets ec; both return false and leave
    // value as it was.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return false;
    }
    value = parsed;
    return true;
}

// The views point into text, which must outlive them.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    CutLines(text.data(), text.size(), false,
             [&](std::size_t offset, std::size_t length) { lines.push_back(text.substr(offset, length)); });
    return lines;
}

} // namespace lexidor
