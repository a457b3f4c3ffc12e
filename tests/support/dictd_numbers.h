#pragma once

#include <cstdint>
#include <string>

namespace lexidor::test {

// dictd's base-64 digits written the plain way, as the reference for the reader and the writer:
// 0 -> "A", 63 -> "/", 64 -> "BA".
inline std::string Base64(std::uint64_t value) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string digits;
    do {
        digits.insert(digits.begin(), kDigits[value % 64]);
        value /= 64;
    } while (value != 0);
    return digits;
}

} // namespace lexidor::test
