#include "json.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>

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
// fields hold none and are converted straight into the output.
bool NeedsJsonEscape(std::string_view cp1250) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i controlsEnd = _mm_set1_epi8(0x1F);
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    for (; i + 16 <= cp1250.size(); i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cp1250.data() + i));
        const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(block, controlsEnd), controlsEnd); // byte <= 0x1F
        const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash));
        if (_mm_movemask_epi8(_mm_or_si128(control, special)) != 0) {
            return true;
        }
    }
#endif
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
