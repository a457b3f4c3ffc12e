#include "shared/cp1250_writer.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#include "lexidor/cp1250.h"
#include "lexidor/text.h"

namespace lexidor::formats {

namespace {

struct StandInEntry {
    char32_t character;
    std::u32string_view with;
};
struct ComposeEntry {
    char32_t base;
    char32_t mark;
    char32_t composed;
};
#include "stand_in_table.inc"

constexpr char32_t kInvalid = 0xFFFD;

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
    // Bytes of a multi-byte sequence fail this test whether char is signed or not. Tab and CR fail
    // it too, and so reach Put.
    return (c >= ' ' && c < 0x7F) || c == '\n';
}

bool IsC1OrNoBreak(char32_t c) {
    return ((c >= 0x80 && c <= 0x9F) || c == 0xA0) && c != kEllipsisControl;
}

std::string Utf8Of(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        AppendUtf8(out, c);
    }
    return out;
}

} // namespace

bool IsHeadwordBlank(char32_t character) noexcept {
    return (character < 0x80 && IsBlank(static_cast<char>(character))) || IsC1OrNoBreak(character);
}

std::optional<std::u32string_view> StandInFor(char32_t character) noexcept {
    // The binary search needs kStandInTable sorted by character in ascending order; an entry out
    // of place may not be found.
    const auto it = std::lower_bound(std::begin(kStandInTable), std::end(kStandInTable), character,
                                     [](const StandInEntry& e, char32_t c) { return e.character < c; });
    if (it == std::end(kStandInTable) || it->character != character) {
        return std::nullopt;
    }
    return it->with;
}

char32_t ComposeCharacter(char32_t base, char32_t mark) noexcept {
    // kComposeTable must be sorted by base, then by mark, the order in which std::pair compares.
    const auto it = std::lower_bound(std::begin(kComposeTable), std::end(kComposeTable), std::pair{base, mark},
                                     [](const ComposeEntry& e, const std::pair<char32_t, char32_t>& key) {
                                         return std::pair{e.base, e.mark} < key;
                                     });
    if (it == std::end(kComposeTable) || it->base != base || it->mark != mark) {
        return 0;
    }
    return it->composed;
}

void Cp1250Writer::NoteExample(Replaced& entry, std::string_view where) {
    // A first occurrence is taken whatever its rank. On an equal rank the earlier example stays.
    if (entry.count++ == 0 || rank_ < entry.rank) {
        entry.example = where;
        entry.rank = rank_;
    }
}

void Cp1250Writer::NoteBlank(char32_t character, std::string_view where) {
    auto& entry = changed_[character];
    if (entry.count == 0) {
        entry.with = " ";
    }
    NoteExample(entry, where);
    ++changedTotal_;
}

void Cp1250Writer::Put(std::string& out, char32_t character, Mode mode, std::string_view where) {
    // CR LF gives two line ends here; the empty line between them is dropped by AppendMeaning.
    if (mode == Mode::Meaning && (character == '\n' || character == '\r')) {
        out += '\n';
        return;
    }
    // Text mode has no blanks of its own: no-break spaces and controls go on to the code page
    // lookup.
    const bool blank =
        mode == Mode::Meaning ? IsBlank(character) : mode == Mode::Headword && IsHeadwordBlank(character);
    if (blank) {
        if (character != ' ' && character != '\t') {
            NoteBlank(character, where);
        }
        // A tab is not counted as changed, yet it marks the text as altered.
        altered_ = altered_ || character != ' ';
        out += ' ';
        return;
    }
    // U+FFFD is kept from this path whatever the lookup gives, so that invalid input is always
    // counted as replaced.
    if (const int byte = UnicodeToCp1250(character); byte >= 0 && character != kInvalid) {
        out += static_cast<char>(byte);
        return;
    }
    altered_ = true;
    const auto standIn = StandInFor(character);
    const std::u32string_view with = standIn ? *standIn : U"?";
    for (char32_t c : with) {
        out += static_cast<char>(UnicodeToCp1250(c));
    }
    auto& entry = replaced_[character];
    // Must come before NoteExample, which raises the count this test relies on.
    if (entry.count == 0) {
        entry.with = Utf8Of(with);
    }
    NoteExample(entry, where);
    ++total_;
}

void Cp1250Writer::Append(std::string& out, std::string_view utf8, Mode mode, std::string_view where) {
    // One character is held back until the next is known: 'e' waits, U+0301 turns it into 'é', and
    // that waits in turn, since another mark may compose with it. A mark that does not compose
    // sends the held letter to Put and is then held as a character of its own.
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
            // For "abc" this copies "ab" and holds 'c'; for a run of one it copies nothing.
            out.append(utf8.data() + pos, end - 1 - pos);
            pending = static_cast<unsigned char>(utf8[end - 1]);
            havePending = true;
            pos = end;
            continue;
        }
        bool valid = true;
        // The loop ends only because decoding moves pos forward, on invalid bytes too.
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
    // out may already hold other text; only what lies from start on is tidied.
    const auto start = out.size();
    altered_ = false;
    Append(out, utf8, Mode::Headword, where);
    // Collapse and trim the blanks in place.
    std::size_t to = start;
    bool blank = false;
    for (std::size_t from = start; from < out.size(); ++from) {
        if (out[from] == ' ') {
            // Blanks before the first letter are never remembered, and those after the last are
            // never written, as a blank is written only once a letter follows.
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
    // Compared before the resize, which would make both equal. "a\tb" becomes "a b" at the same
    // length: not trimmed, but changed through altered_.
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
        // The separator is already written when a text proves empty, so it is taken back: {"a", "
        // ", "b"} gives "a; b".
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
                // The line end is written only when a later line has text, so empty lines leave no
                // trace: "a \n\n b" becomes "a\nb". The line end read before makes room for it, so
                // to never overtakes from.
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
        // Without a further '\n', find gives npos and min makes it the end of the text; pos then
        // passes the size and the loop stops.
        const auto end = std::min(lines.find('\n', pos), lines.size());
        if (pos > 0) {
            out += "; ";
        }
        out.append(lines.substr(pos, end - pos));
        pos = end + 1;
    }
    return out.size() - start;
}

} // namespace lexidor::formats
