#include "shared/flatten.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "lexidor/cp1250.h"

namespace lexidor::formats {

namespace {

struct EntityEntry {
    std::string_view name;
    char32_t character;
};

#include "entity_table.inc"

constexpr char32_t kInvalid = 0xFFFD;
// The furthest a reference's ';' may lie from its '&': "&#1114111;" and every entity name fit.
constexpr std::size_t kLongestReference = 12;

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsCharacter(std::uint32_t value) {
    return value != 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
}

// The number of a numeric reference without its '&' and ';': "#8211" -> 8211, "#x2013" -> 0x2013 (any value
// above U+10FFFF comes back as 0x110000); nullopt when body is no numeric reference ("#", "#x", "#12a", "amp").
std::optional<std::uint32_t> NumericReference(std::string_view body) {
    if (body.size() < 2 || body[0] != '#') {
        return std::nullopt;
    }
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const auto digits = body.substr(hex ? 2 : 1);
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && Lower(c) >= 'a' && Lower(c) <= 'f') {
            digit = Lower(c) - 'a' + 10;
        }
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        if (value > 0x10FFFF) {
            value = 0x110000; // stays out of range however many digits follow
        }
    }
    return value;
}

// "&amp;" at text[pos] -> '&', pos past the ';'. nullopt (pos unchanged) when it is no known entity.
std::optional<char32_t> Entity(std::string_view text, std::size_t& pos) {
    // Only the next dozen bytes are looked at: a longer name is no entity, and "&" after "&" without a ";" must not
    // send every one of them to the end of the text.
    const auto semicolon = text.substr(0, pos + kLongestReference + 1).find(';', pos + 1);
    if (semicolon == std::string_view::npos) {
        return std::nullopt;
    }
    const auto body = text.substr(pos + 1, semicolon - pos - 1);
    if (const auto number = NumericReference(body)) {
        pos = semicolon + 1;
        return IsCharacter(*number) ? static_cast<char32_t>(*number) : kInvalid;
    }
    if (!body.empty() && body[0] == '#') {
        return std::nullopt;
    }
    if (body == "apos") { // XML's, not in HTML 4
        pos = semicolon + 1;
        return U'\'';
    }
    const auto it = std::lower_bound(std::begin(kEntityTable), std::end(kEntityTable), body,
                                     [](const EntityEntry& e, std::string_view name) { return e.name < name; });
    if (it == std::end(kEntityTable) || it->name != body) {
        return std::nullopt;
    }
    pos = semicolon + 1;
    return it->character;
}

// HTML elements that stand on lines of their own.
bool BreaksLine(std::string_view name) {
    static constexpr std::array<std::string_view, 24> kBlocks = {
        "address", "article", "blockquote", "br",     "dd", "div", "dl", "dt", "footer", "h1",      "h2",    "h3",
        "h4",      "h5",      "h6",         "header", "hr", "li",  "ol", "p",  "pre",    "section", "table", "tr"};
    return std::find(kBlocks.begin(), kBlocks.end(), name) != kBlocks.end() || name == "ul";
}

// Index just past the '>' that closes the tag opened at text[pos], skipping '>' inside quoted values; npos when
// the tag never closes.
std::size_t TagEnd(std::string_view text, std::size_t pos) {
    char quote = 0;
    for (std::size_t i = pos + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// TagEnd for the tags of one text, asked in ascending order, in linear time overall. A tag that closes is
// skipped whole, so scanning forward costs each byte once; but a '<' that never closes ("<a<a<a...") would scan
// to the end again for every '<' after it. So the first scan that reaches the end instead works out, in one pass
// from the end back, where the tag at every later '<' closes.
class TagEnds {
public:
    explicit TagEnds(std::string_view text) : text_(text) {}

    std::size_t At(std::size_t pos) {
        if (!known_.empty() && pos >= known_.front().first) {
            while (next_ < known_.size() && known_[next_].first < pos) {
                ++next_;
            }
            if (next_ < known_.size() && known_[next_].first == pos) {
                return known_[next_].second;
            }
        }
        const auto end = TagEnd(text_, pos);
        if (end == std::string_view::npos && known_.empty()) {
            Learn(pos);
        }
        return end;
    }

private:
    // Where the scan from each position in each state (outside quotes, inside "...", inside '...') finds its '>',
    // carried from the end of the text back to pos; recorded at every '<'.
    void Learn(std::size_t pos) {
        constexpr auto kNone = std::string_view::npos;
        std::size_t outside = kNone, inDouble = kNone, inSingle = kNone; // for the scan from k + 1
        for (std::size_t k = text_.size(); k-- > pos;) {
            const char c = text_[k];
            if (c == '<') {
                known_.emplace_back(k, outside);
            }
            const std::size_t wasOutside = outside;
            if (c == '>') {
                outside = k + 1;
            } else if (c == '"') {
                outside = inDouble;
            } else if (c == '\'') {
                outside = inSingle;
            }
            if (c == '"') {
                inDouble = wasOutside;
            }
            if (c == '\'') {
                inSingle = wasOutside;
            }
        }
        std::reverse(known_.begin(), known_.end());
        next_ = 0;
    }

    std::string_view text_;
    std::vector<std::pair<std::size_t, std::size_t>> known_; // ('<' position, TagEnd there), ascending
    std::size_t next_ = 0;
};

std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from) {
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && Lower(text[i + k]) == needle[k]) {
            ++k;
        }
        if (k == needle.size()) {
            return i;
        }
    }
    return std::string_view::npos;
}

std::string FlattenMarkup(std::string_view in, bool html) {
    std::string out;
    out.reserve(in.size());
    int pre = 0;
    TagEnds tagEnds(in);
    std::size_t i = 0;
    while (i < in.size()) {
        const char c = in[i];
        if (c == '<' && in.substr(i, 4) == "<!--") {
            const auto end = in.find("-->", i + 4);
            i = end == std::string_view::npos ? in.size() : end + 3;
            continue;
        }
        if (c == '<' && i + 1 < in.size() &&
            (IsAsciiLetter(in[i + 1]) || in[i + 1] == '/' || in[i + 1] == '!' || in[i + 1] == '?')) {
            const auto end = tagEnds.At(i);
            if (end != std::string_view::npos) {
                std::size_t n = i + 1;
                const bool closing = in[n] == '/';
                if (closing) {
                    ++n;
                }
                std::string name;
                while (n < end && (IsAsciiLetter(in[n]) || (in[n] >= '0' && in[n] <= '9'))) {
                    name += Lower(in[n++]);
                }
                i = end;
                if (html && !closing && (name == "script" || name == "style")) {
                    const auto close = FindNoCase(in, "</" + name, i);
                    const auto after = close == std::string_view::npos ? std::string_view::npos : tagEnds.At(close);
                    i = after == std::string_view::npos ? in.size() : after;
                    continue;
                }
                if (html && name == "pre") {
                    pre = std::max(0, pre + (closing ? -1 : 1));
                }
                if (name == "br" || (html && BreaksLine(name))) {
                    out += '\n';
                }
                continue;
            }
        }
        if (c == '&') {
            std::size_t pos = i;
            if (const auto character = Entity(in, pos)) {
                AppendUtf8(out, *character);
                i = pos;
                continue;
            }
        }
        // In HTML outside <pre> a line break in the source is only a blank.
        out += (html && pre == 0 && (c == '\n' || c == '\r')) ? ' ' : c;
        ++i;
    }
    return out;
}

} // namespace

bool IsTextField(char type) noexcept {
    return type == 'm' || type == 't' || type == 'y' || type == 'g' || type == 'h' || type == 'x';
}

bool IsMarkupField(char type) noexcept {
    return type == 'g' || type == 'h' || type == 'x';
}

std::string FlattenField(char type, std::string_view utf8) {
    switch (type) {
    case 'g':
    case 'x':
        return FlattenMarkup(utf8, false);
    case 'h':
        return FlattenMarkup(utf8, true);
    default:
        return std::string(utf8);
    }
}

std::size_t DecodeNumericReferences(std::string& utf8) {
    if (utf8.find("&#") == std::string::npos) {
        return 0;
    }
    std::string out;
    out.reserve(utf8.size());
    std::size_t decoded = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (utf8.compare(i, 2, "&#") == 0) {
            const auto semicolon = std::string_view(utf8).substr(0, i + kLongestReference + 1).find(';', i + 2);
            if (semicolon != std::string::npos) {
                const auto number = NumericReference(std::string_view(utf8).substr(i + 1, semicolon - i - 1));
                if (number && IsCharacter(*number)) {
                    AppendUtf8(out, static_cast<char32_t>(*number));
                    ++decoded;
                    i = semicolon + 1;
                    continue;
                }
            }
        }
        out += utf8[i++];
    }
    utf8 = std::move(out);
    return decoded;
}

} // namespace lexidor::formats
