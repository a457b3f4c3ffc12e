// Windows-1250 bytes through the system's iconv, one at a time, for the tests that hold our tables against it.
#pragma once

#if !defined(_WIN32)
#include <iconv.h>

#include <cstddef>
#include <optional>
#include <string>

namespace lexidor::test {

class IconvBytes {
public:
    // to: iconv's name of the target, e.g. "UTF-8" or "ASCII//TRANSLIT".
    explicit IconvBytes(const char* to) : converter_(iconv_open(to, "WINDOWS-1250")) {}
    ~IconvBytes() {
        if (Opened()) {
            iconv_close(converter_);
        }
    }
    IconvBytes(const IconvBytes&) = delete;
    IconvBytes& operator=(const IconvBytes&) = delete;

    bool Opened() const { return converter_ != reinterpret_cast<iconv_t>(-1); }

    // 0x8A -> "Š" (to UTF-8); nullopt when iconv refuses the byte. The state is reset after every byte.
    std::optional<std::string> Convert(unsigned char byte) const {
        char in = static_cast<char>(byte);
        char out[8] = {};
        char* inPtr = &in;
        char* outPtr = out;
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        const bool converted = iconv(converter_, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
        iconv(converter_, nullptr, nullptr, nullptr, nullptr);
        if (!converted) {
            return std::nullopt;
        }
        return std::string(out, outPtr);
    }

private:
    iconv_t converter_;
};

} // namespace lexidor::test
#endif
