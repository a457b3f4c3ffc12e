// Numbers as the dictionary formats store them: StarDict's big-endian offsets and sizes, gzip's and dictzip's
// little-endian fields. The only place the formats turn numbers into bytes and back.
//   AppendBig(out, 0x0102, 4) -> "\x00\x00\x01\x02";   AppendLittle(out, 0x0102, 2) -> "\x02\x01"
//   ReadBig("\x00\x00\x01\x02") -> 0x0102;              ReadLittle("\x02\x01") -> 0x0102
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lexidor::formats {

// The low bytes of value, most significant first.
inline void AppendBig(std::string& out, std::uint64_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

// The low bytes of value, least significant first.
inline void AppendLittle(std::string& out, std::uint64_t value, int bytes) {
    for (int shift = 0; shift < 8 * bytes; shift += 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

// bytes (at most 8) as one number, the first the most significant.
inline std::uint64_t ReadBig(std::string_view bytes) {
    std::uint64_t value = 0;
    for (const char c : bytes) {
        value = (value << 8) | static_cast<unsigned char>(c);
    }
    return value;
}

// bytes (at most 8) as one number, the first the least significant.
inline std::uint64_t ReadLittle(std::string_view bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    }
    return value;
}

} // namespace lexidor::formats
