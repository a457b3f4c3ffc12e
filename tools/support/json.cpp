#include "json.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "lexidor/cp1250.h"
#include "lexidor/text.h"

namespace lexidor::tools {

namespace {

// How JSON writes each byte of a UTF-8 string: quote, backslash and the controls below 0x20 escaped, the short
// forms where JSON has one and \u00xx (small hex digits) for the rest; every other byte as it is.
struct JsonEscapes {
    std::array<std::array<char, 6>, 32> control{};
    std::array<unsigned char, 32> length{};
};
constexpr JsonEscapes MakeJsonEscapes() {
    JsonEscapes table{};
    constexpr char kHex[] = "0123456789abcdef";
    for (unsigned c = 0; c < 32; ++c) {
        char shortForm = 0;
        switch (c) {
        case '\b':
            shortForm = 'b';
            break;
        case '\t':
            shortForm = 't';
            break;
        case '\n':
            shortForm = 'n';
            break;
        case '\f':
            shortForm = 'f';
            break;
        case '\r':
            shortForm = 'r';
            break;
        default:
            break;
        }
        if (shortForm != 0) {
            table.control[c] = {'\\', shortForm};
            table.length[c] = 2;
        } else {
            table.control[c] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
            table.length[c] = 6;
        }
    }
    return table;
}
constexpr JsonEscapes kJsonEscapes = MakeJsonEscapes();

// Whether Windows-1250 text holds a byte that JSON escapes (all of them ASCII, so the same bytes in UTF-8). Most
// fields hold none and are converted straight into the output. Eight bytes are tested at a time in a plain
// integer, by the exact tests for a byte below 0x20 and for a zero byte (after an xor with '"' or '\\'): no vector
// code of its own outside core.
bool NeedsJsonEscape(std::string_view cp1250) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    const auto hasZero = [](std::uint64_t v) { return ((v - kOnes) & ~v & kHighs) != 0; };
    std::size_t i = 0;
    for (; i + 8 <= cp1250.size(); i += 8) {
        std::uint64_t v = 0;
        std::memcpy(&v, cp1250.data() + i, 8);
        if (((v - kOnes * 0x20) & ~v & kHighs) != 0 || hasZero(v ^ (kOnes * '"')) || hasZero(v ^ (kOnes * '\\'))) {
            return true;
        }
    }
    for (; i < cp1250.size(); ++i) {
        const auto c = static_cast<unsigned char>(cp1250[i]);
        if (c < 0x20 || c == '"' || c == '\\') {
            return true;
        }
    }
    return false;
}

} // namespace

// "a\"b" -> "\"a\\\"b\"" (with the quotes around it). utf8 is valid UTF-8, as the code-page conversion gives.
void AppendJsonString(std::string& out, std::string_view utf8) {
    out += '"';
    std::size_t from = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        out.append(utf8.data() + from, i - from);
        if (c < 0x20) {
            out.append(kJsonEscapes.control[c].data(), kJsonEscapes.length[c]);
        } else {
            out += '\\';
            out += static_cast<char>(c);
        }
        from = i + 1;
    }
    out.append(utf8.data() + from, utf8.size() - from);
    out += '"';
}

// A Windows-1250 field as a JSON string; scratch keeps its storage from one field to the next.
void AppendJsonField(std::string& out, std::string_view cp1250, std::string& scratch) {
    if (!NeedsJsonEscape(cp1250)) {
        out += '"';
        AppendCp1250AsUtf8(out, cp1250);
        out += '"';
        return;
    }
    scratch.clear();
    AppendCp1250AsUtf8(scratch, cp1250);
    AppendJsonString(out, scratch);
}

void AppendJsonText(std::string& out, std::string_view bytes, std::string& scratch) {
    scratch.clear();
    for (std::size_t pos = 0; pos < bytes.size();) {
        AppendUtf8(scratch, DecodeUtf8(bytes, pos));
    }
    AppendJsonString(out, scratch);
}

void JsonWriter::Break(int depth) {
    out_ += '\n';
    out_.append(static_cast<std::size_t>(depth * indent_), ' ');
}

// A member of the container at depth_: after a key it follows the key; else it needs a comma after the member
// before, and a line of its own in a spread container.
void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (depth_ == 0) {
        return;
    }
    if (!empty_[depth_ - 1]) {
        out_ += ',';
    }
    empty_[depth_ - 1] = false;
    if (depth_ <= spread_) {
        Break(depth_);
    }
}

void JsonWriter::Open(char bracket) {
    BeforeValue();
    out_ += bracket;
    empty_[depth_++] = true;
}

void JsonWriter::Close(char bracket) {
    --depth_;
    if (!empty_[depth_] && depth_ < spread_) {
        Break(depth_);
    }
    out_ += bracket;
}

void JsonWriter::Key(std::string_view name) {
    BeforeValue();
    out_ += '"';
    out_.append(name);
    out_ += depth_ <= spread_ ? "\": " : "\":";
    afterKey_ = true;
}

void JsonWriter::Number(std::size_t value) {
    BeforeValue();
    AppendDecimal(out_, value);
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
}

void JsonWriter::String(std::string_view utf8) {
    BeforeValue();
    AppendJsonString(out_, utf8);
}

void JsonWriter::Text(std::string_view bytes) {
    BeforeValue();
    AppendJsonText(out_, bytes, scratch_);
}

void JsonWriter::Field(std::string_view cp1250) {
    BeforeValue();
    AppendJsonField(out_, cp1250, scratch_);
}

} // namespace lexidor::tools
