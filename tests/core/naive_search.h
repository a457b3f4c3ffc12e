// A deliberately naive word search, the reference that the fast SearchWords is checked against (unit tests,
// random dictionaries, the fuzzer, the benchmark). It copies every field, upper-cases the copy and calls
// std::string::find, and it carries its own fold table, so a fault in the fast scan or in core's table cannot
// hide behind a shared helper. Keep it slow and obvious.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lexidor/dictionary.h"
#include "lexidor/search.h"

namespace lexidor {

// A mode in a test's messages: its number.
inline std::ostream& operator<<(std::ostream& out, SearchMode mode) {
    return out << static_cast<int>(mode);
}

} // namespace lexidor

namespace lexidor::naive {

inline std::string UpperCopy(std::string_view text) {
    std::string copy(text);
    for (char& c : copy) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return copy;
}

inline std::string WordOf(std::string_view line) {
    const std::size_t at = line.find('\xA4');
    return at == std::string_view::npos ? std::string() : std::string(line.substr(0, at));
}

inline std::string MeaningOf(std::string_view line) {
    const std::size_t at = line.find('\xA4');
    return at == std::string_view::npos ? std::string(line) : std::string(line.substr(at + 1));
}

// The 30 Czech accented letters (Windows-1250 bytes) and the letter each is listed under.
struct FoldRow {
    unsigned char byte;
    char letter;
};
inline constexpr FoldRow kFoldRows[30] = {
    {0xC1, 'A'}, {0xE1, 'A'}, // Á á
    {0xC8, 'C'}, {0xE8, 'C'}, // Č č
    {0xCF, 'D'}, {0xEF, 'D'}, // Ď ď
    {0xC9, 'E'}, {0xE9, 'E'}, // É é
    {0xCC, 'E'}, {0xEC, 'E'}, // Ě ě
    {0xCD, 'I'}, {0xED, 'I'}, // Í í
    {0xD2, 'N'}, {0xF2, 'N'}, // Ň ň
    {0xD3, 'O'}, {0xF3, 'O'}, // Ó ó
    {0xD8, 'R'}, {0xF8, 'R'}, // Ř ř
    {0x8A, 'S'}, {0x9A, 'S'}, // Š š
    {0x8D, 'T'}, {0x9D, 'T'}, // Ť ť
    {0xDA, 'U'}, {0xFA, 'U'}, // Ú ú
    {0xD9, 'U'}, {0xF9, 'U'}, // Ů ů
    {0xDD, 'Y'}, {0xFD, 'Y'}, // Ý ý
    {0x8E, 'Z'}, {0x9E, 'Z'}, // Ž ž
};

// One-character text: the line's first byte folded by the table, else upper-cased (ASCII only).
inline std::string BaseLetterText(std::string_view line) {
    const auto first = static_cast<unsigned char>(line.at(0));
    for (const FoldRow& row : kFoldRows) {
        if (row.byte == first) {
            return std::string(1, row.letter);
        }
    }
    return UpperCopy(line.substr(0, 1));
}

// The modes first..last, numbers outside the enumerators included (they match nothing).
inline std::vector<SearchMode> Modes(int first, int last) {
    std::vector<SearchMode> modes;
    for (int mode = first; mode <= last; ++mode) {
        modes.push_back(static_cast<SearchMode>(mode));
    }
    return modes;
}

// The lines of text as a walk through its bytes finds them, each as (start, length): CR, LF and CR LF end a
// line, a last line without a break counts. "a\r\nb\rc" -> (0,1) (3,1) (5,1)
inline std::vector<std::pair<std::size_t, std::size_t>> WalkedLines(std::string_view text) {
    std::vector<std::pair<std::size_t, std::size_t>> walked;
    std::size_t p = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            walked.emplace_back(p, i - p);
            i += text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
            p = i + 1;
        }
    }
    if (p < text.size()) {
        walked.emplace_back(p, text.size() - p);
    }
    return walked;
}

inline FoundList SearchWords(const Dictionary& dictionary, std::string_view query, SearchMode mode) {
    FoundList found;
    const std::string q = UpperCopy(query);
    if (q.empty()) {
        return found;
    }
    for (std::size_t i = 0; i < dictionary.Count(); ++i) {
        const std::string line(dictionary.Line(i));
        bool match = false;
        switch (static_cast<int>(mode)) {
        case 0:
            match = UpperCopy(WordOf(line)).find(q) == 0;
            break;
        case 1:
            match = UpperCopy(WordOf(line)).find(q) != std::string::npos;
            break;
        case 2:
            match = UpperCopy(MeaningOf(line)).find(q) != std::string::npos;
            break;
        case 3:
            // An empty line inside the file has no first character and is passed over.
            match = !line.empty() && BaseLetterText(line) == q;
            break;
        default:
            break;
        }
        if (match) {
            found.push_back(i);
        }
    }
    return found;
}

} // namespace lexidor::naive
