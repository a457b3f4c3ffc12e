#include "lexidor/search.h"

#include <array>

#include "lexidor/text.h"

#include "lines.h"
#include "needle.h"

namespace lexidor {

namespace {

using detail::FoldedNeedle;
using detail::LineAt;
using detail::SeparatorIn;

bool HasLineBreakOrNul(std::string_view query) noexcept {
    return query.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

void SearchWordStarts(const LineBlock& block, const FoldedNeedle& needle, FoundList& found) {
    const char* base = block.text.data();
    for (std::size_t i = 0; i < block.spans.size(); ++i) {
        const std::string_view line(base + block.spans[i].offset, block.spans[i].length);
        // The query holds no separator, so a line that begins with it begins with the word as well, provided the
        // line has a separator at all (without one the word is empty).
        if (line.size() > needle.size() && needle.MatchesAt(line.data()) &&
            line.find(kSeparator, needle.size()) != std::string_view::npos) {
            found.push_back(block.firstLine + i);
        }
    }
}

// The word-contains and meaning-contains modes search the whole text at once and map each hit to its line. A
// query without CR, LF and NUL can only match inside one line, since lines are separated by CR and LF alone.
// The two modes share the scan and differ only in which hits count; see the two entry points below.
enum class Field { kWord, kMeaning };

template <Field field> void SearchField(const LineBlock& block, const FoldedNeedle& needle, FoundList& found) {
    const auto spans = block.spans;
    if (spans.empty()) {
        return;
    }
    const char* base = block.text.data();
    const char* end = base + block.text.size();
    const char* from = base;
    std::size_t line = 0;
    while (const char* hit = needle.Find(from, end)) {
        line = LineAt(spans, line, static_cast<std::size_t>(hit - base));
        if (line >= spans.size()) {
            return;
        }
        const char* lineStart = base + spans[line].offset;
        const char* lineEnd = lineStart + spans[line].length;
        const char* nextLine = line + 1 < spans.size() ? base + spans[line + 1].offset : end;
        if constexpr (field == Field::kMeaning) {
            // The meaning starts after the first separator, or is the whole line when there is none.
            if (SeparatorIn(lineStart, hit) == nullptr) {
                if (const char* separator = SeparatorIn(hit, lineEnd)) {
                    from = separator + 1; // the hit lies in the word; look on from the meaning of the same line
                    continue;
                }
            }
            found.push_back(block.firstLine + line);
        } else if (SeparatorIn(lineStart, hit + needle.size()) == nullptr && SeparatorIn(hit, lineEnd) != nullptr) {
            found.push_back(block.firstLine + line); // the hit ends before the first separator, and there is one
        }
        // One match per line is enough, and in the word search a later hit on this line lies further right, so it
        // cannot be inside the word when this one is not.
        from = nextLine;
        if (++line >= spans.size()) {
            return;
        }
    }
}

void SearchWordContains(const LineBlock& block, const FoldedNeedle& needle, FoundList& found) {
    SearchField<Field::kWord>(block, needle, found);
}

void SearchMeaningContains(const LineBlock& block, const FoldedNeedle& needle, FoundList& found) {
    SearchField<Field::kMeaning>(block, needle, found);
}

void SearchInitialLetter(const LineBlock& block, std::string_view query, FoundList& found) {
    if (query.size() != 1) {
        return; // a base letter always has exactly one character
    }
    const auto wanted = static_cast<unsigned char>(query.front());
    std::array<bool, 256> listed{};
    for (unsigned i = 0; i < 256; ++i) {
        const char first = static_cast<char>(i);
        listed[i] = static_cast<unsigned char>(BaseLetter(std::string_view(&first, 1))) == wanted;
    }
    const char* base = block.text.data();
    for (std::size_t i = 0; i < block.spans.size(); ++i) {
        // An empty line inside the file has no first character; it is passed over and the scan goes on.
        if (block.spans[i].length != 0 && listed[static_cast<unsigned char>(base[block.spans[i].offset])]) {
            found.push_back(block.firstLine + i);
        }
    }
}

} // namespace

void SearchLines(const LineBlock& block, std::string_view query, int mode, FoundList& found) {
    const std::string upper = UpperAscii(query);
    if (upper.empty() || block.spans.empty()) {
        return;
    }
    switch (mode) {
    case smWordStarts:
    case smWordContains:
        // Words hold no separator and no line holds CR, LF or NUL.
        if (upper.find(kSeparator) != std::string::npos || HasLineBreakOrNul(upper)) {
            return;
        }
        if (mode == smWordStarts) {
            SearchWordStarts(block, FoldedNeedle(upper), found);
        } else {
            SearchWordContains(block, FoldedNeedle(upper), found);
        }
        return;
    case smMeaningContains:
        if (HasLineBreakOrNul(upper)) {
            return;
        }
        SearchMeaningContains(block, FoldedNeedle(upper), found);
        return;
    case smInitialLetter:
        SearchInitialLetter(block, upper, found);
        return;
    default:
        return; // any other mode matches nothing
    }
}

void SearchWords(const Dictionary& dictionary, std::string_view query, int mode, FoundList& found) {
    found.clear();
    SearchLines(dictionary.Lines(), query, mode, found);
}

FoundList SearchWords(const Dictionary& dictionary, std::string_view query, int mode) {
    FoundList found;
    SearchWords(dictionary, query, mode, found);
    return found;
}

} // namespace lexidor
