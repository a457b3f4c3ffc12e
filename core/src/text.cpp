#include "lexidor/text.h"

#include <charconv>
#include <limits>

namespace lexidor {

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(UpperAsciiByte(static_cast<unsigned char>(c)));
    }
    return out;
}

std::size_t Pos(std::string_view needle, std::string_view text) noexcept {
    if (needle.empty() || text.empty()) {
        return 0;
    }
    const std::size_t at = text.find(needle);
    return at == std::string_view::npos ? 0 : at + 1;
}

std::string DecimalText(std::size_t value) {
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
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return false;
    }
    value = parsed;
    return true;
}

} // namespace lexidor
