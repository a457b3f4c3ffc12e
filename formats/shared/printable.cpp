/*
 * Copies runs of printable ASCII whole and decodes only what interrupts them, one character at a
 * time, so that each is either escaped or encoded again.
 */
#include "printable.h"

#include <cstdio>

#include "lexidor/cp1250.h"

namespace lexidor::formats {

void AppendPrintable(std::string& out, std::string_view utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t end = pos;
        while (end < utf8.size() && utf8[end] >= 0x20 && utf8[end] < 0x7F) {
            ++end;
        }
        out.append(utf8.data() + pos, end - pos); // printable ASCII as it is
        pos = end;
        if (pos == utf8.size()) {
            break;
        }
        const char32_t c = DecodeUtf8(utf8, pos);
        // Tests the decoded character, not its bytes, so a C1 control stored in two bytes gives
        // one escape: C2 85 -> "\x85".
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
            out += hex;
        } else {
            AppendUtf8(out, c);
        }
    }
}

std::string Printable(std::string_view utf8) {
    std::string out;
    AppendPrintable(out, utf8);
    return out;
}

std::string Quoted(std::string_view utf8) {
    return "\"" + Printable(utf8) + "\"";
}

} // namespace lexidor::formats
