#include "shared/flatten.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <utility>

#include "lexidor/cp1250.h"

namespace lexidor::import {

namespace {

struct FoldEntry {
    char32_t character;
    std::u32string_view with;
};
struct ComposeEntry {
    char32_t base;
    char32_t mark;
    char32_t composed;
};
struct EntityEntry {
    std::string_view name;
    char32_t character;
};

#include "entity_table.inc"
#include "fold_table.inc"

constexpr char32_t kInvalid = 0xFFFD;
// The furthest a reference's ';' may lie from its '&': "&#1114111;" and every entity name fit.
constexpr std::size_t kLongestReference = 12;

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsCombining(char32_t c) {
    return c >= 0x0300 && c <= 0x036F;
}

// U+0085, a C1 control that dictionaries hold as a Windows-1252 "…" read as Latin-1 ("Kot\u0085"): written as
// the "…" it stands for, not as a blank.
constexpr char32_t kEllipsisControl = 0x85;

// Characters that only space text apart: in a meaning they all become one blank.
bool IsBlank(char32_t c) {
    return c <= 0x20 || (c >= 0x7F && c <= 0xA0 && c != kEllipsisControl);
}

// ' ' to '~' and LF: the same bytes in UTF-8 and Windows-1250, and in every mode of the writer.
bool IsPlainAscii(char c) {
    return (c >= ' ' && c < 0x7F) || c == '\n';
}

bool IsC1OrNoBreak(char32_t c) {
    return ((c >= 0x80 && c <= 0x9F) || c == 0xA0) && c != kEllipsisControl;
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

std::string Utf8Of(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        AppendUtf8(out, c);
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

bool IsHeadwordBlank(char32_t character) noexcept {
    return character == ' ' || character == '\t' || IsC1OrNoBreak(character);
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

std::optional<std::u32string_view> FoldCharacter(char32_t character) noexcept {
    const auto it = std::lower_bound(std::begin(kFoldTable), std::end(kFoldTable), character,
                                     [](const FoldEntry& e, char32_t c) { return e.character < c; });
    if (it == std::end(kFoldTable) || it->character != character) {
        return std::nullopt;
    }
    return it->with;
}

char32_t ComposeCharacter(char32_t base, char32_t mark) noexcept {
    const auto it = std::lower_bound(std::begin(kComposeTable), std::end(kComposeTable), std::pair{base, mark},
                                     [](const ComposeEntry& e, const std::pair<char32_t, char32_t>& key) {
                                         return std::pair{e.base, e.mark} < key;
                                     });
    if (it == std::end(kComposeTable) || it->base != base || it->mark != mark) {
        return 0;
    }
    return it->composed;
}

void Cp1250Writer::NoteBlank(char32_t character, std::string_view where) {
    auto& entry = changed_[character];
    if (entry.count++ == 0) {
        entry.with = " ";
        entry.example = where;
    }
    ++changedTotal_;
}

void Cp1250Writer::Put(std::string& out, char32_t character, Mode mode, std::string_view where) {
    if (mode == Mode::Meaning && (character == '\n' || character == '\r')) {
        out += '\n';
        return;
    }
    const bool blank =
        mode == Mode::Meaning ? IsBlank(character) : mode == Mode::Headword && IsHeadwordBlank(character);
    if (blank) {
        if (character != ' ' && character != '\t') {
            NoteBlank(character, where);
        }
        altered_ = altered_ || character != ' ';
        out += ' ';
        return;
    }
    if (const int byte = UnicodeToCp1250(character); byte >= 0 && character != kInvalid) {
        out += static_cast<char>(byte);
        return;
    }
    altered_ = true;
    const auto fold = FoldCharacter(character);
    const std::u32string_view with = fold ? *fold : U"?";
    for (char32_t c : with) {
        out += static_cast<char>(UnicodeToCp1250(c));
    }
    auto& entry = replaced_[character];
    if (entry.count++ == 0) {
        entry.with = Utf8Of(with);
        entry.example = where;
    }
    ++total_;
}

void Cp1250Writer::Append(std::string& out, std::string_view utf8, Mode mode, std::string_view where) {
    char32_t pending = 0;
    bool havePending = false;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        if (IsPlainAscii(utf8[pos])) {
            // A run of plain ASCII is the same in Windows-1250 and holds no blank to count in any mode. Only its
            // last character waits, since a combining mark may follow it.
            std::size_t end = pos + 1;
            while (end < utf8.size() && IsPlainAscii(utf8[end])) {
                ++end;
            }
            if (havePending) {
                Put(out, pending, mode, where);
            }
            out.append(utf8.data() + pos, end - 1 - pos);
            pending = static_cast<unsigned char>(utf8[end - 1]);
            havePending = true;
            pos = end;
            continue;
        }
        bool valid = true;
        char32_t c = DecodeUtf8(utf8, pos, &valid);
        if (!valid) {
            c = kInvalid;
        }
        if (havePending && IsCombining(c)) {
            if (const char32_t composed = ComposeCharacter(pending, c)) {
                pending = composed;
                altered_ = true;
                continue;
            }
        }
        if (havePending) {
            Put(out, pending, mode, where);
        }
        pending = c;
        havePending = true;
    }
    if (havePending) {
        Put(out, pending, mode, where);
    }
}

void Cp1250Writer::AppendText(std::string& out, std::string_view utf8, std::string_view where) {
    Append(out, utf8, Mode::Text, where);
}

Cp1250Writer::HeadwordChanges Cp1250Writer::AppendHeadword(std::string& out, std::string_view utf8,
                                                           std::string_view where) {
    const auto start = out.size();
    altered_ = false;
    Append(out, utf8, Mode::Headword, where);
    // Collapse and trim the blanks in place.
    std::size_t to = start;
    bool blank = false;
    for (std::size_t from = start; from < out.size(); ++from) {
        if (out[from] == ' ') {
            blank = to > start;
            continue;
        }
        if (blank) {
            out[to++] = ' ';
            blank = false;
        }
        out[to++] = out[from];
    }
    HeadwordChanges changes;
    changes.trimmed = to != out.size();
    out.resize(to);
    changes.changed = changes.trimmed || altered_;
    return changes;
}

std::string Cp1250Writer::Meaning(const std::vector<std::string>& texts, std::string_view where) {
    std::string meaning;
    for (const auto& text : texts) {
        const std::size_t before = meaning.size();
        if (before > 0) {
            meaning += "; ";
        }
        if (AppendMeaning(meaning, text, where) == 0) {
            meaning.resize(before);
        }
    }
    return meaning;
}

std::size_t Cp1250Writer::AppendMeaning(std::string& out, std::string_view text, std::string_view where) {
    converted_.clear();
    Append(converted_, text, Mode::Meaning, where);
    // Lines end at '\n' (Put makes every line end one). Their blanks are collapsed and trimmed and the empty ones
    // dropped, in place (the text only gets shorter), with one '\n' left between lines; then the lines are
    // appended joined by "; ".
    char* const data = converted_.data();
    const std::size_t size = converted_.size();
    std::size_t to = 0;
    bool lineHasText = false;
    bool blank = false;
    for (std::size_t from = 0; from < size; ++from) {
        const char c = data[from];
        if (c == '\n') {
            lineHasText = blank = false;
        } else if (c == ' ') {
            blank = lineHasText;
        } else {
            if (!lineHasText) {
                if (to > 0) {
                    data[to++] = '\n';
                }
                lineHasText = true;
            } else if (blank) {
                data[to++] = ' ';
            }
            blank = false;
            data[to++] = c;
        }
    }
    const std::string_view lines(data, to);
    const std::size_t start = out.size();
    for (std::size_t pos = 0; pos < lines.size();) {
        const auto end = std::min(lines.find('\n', pos), lines.size());
        if (pos > 0) {
            out += "; ";
        }
        out.append(lines.substr(pos, end - pos));
        pos = end + 1;
    }
    return out.size() - start;
}

} // namespace lexidor::import
