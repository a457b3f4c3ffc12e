// UTF-8 to Windows-1250 with the import's one replacement policy: the nearest letter the code page has for every
// other character, counted for the import's summary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexidor::formats {

// What Windows-1250 gets in place of a character it cannot hold: "ā" -> "a", "ǘ" -> "ü", "ﬁ" -> "fi",
// "‐" -> "-", U+200B -> "" (nothing). nullopt when there is no rule; such a character becomes "?".
std::optional<std::u32string_view> StandInFor(char32_t character) noexcept;
// Base letter + combining mark -> composed letter: ('e', U+0301) -> 'é'; 0 when they do not compose.
char32_t ComposeCharacter(char32_t base, char32_t mark) noexcept;

// The characters a headword loses at its ends and has collapsed between its words: blank, tab, no-break space, C1
// controls.
bool IsHeadwordBlank(char32_t character) noexcept;

// Converts UTF-8 to Windows-1250 with one replacement policy for every text of an import, and keeps count.
class Cp1250Writer {
public:
    struct Replaced {
        std::size_t count = 0;
        std::string with;       // the replacement, UTF-8 ("" when the character is dropped)
        std::string example;    // the headword of the first entry where it occurred, UTF-8
        std::uint64_t rank = 0; // the example's rank (SetExampleRank)
    };

    // The rank of what is converted next, for the examples: an occurrence takes the example over only when its
    // rank is lower than the one kept, so that texts converted out of the order they are written in still give
    // the first entry of that order. Ranks 3, 1, 2 keep the example of rank 1; all ranks are 0 unless set, and
    // then the first occurrence is kept.
    void SetExampleRank(std::uint64_t rank) noexcept { rank_ = rank; }

    // Appends the Windows-1250 form of utf8 to out; where names the entry for the examples.
    // "Māori" -> "Maori" (one ā replaced). Invalid UTF-8 counts as U+FFFD and becomes "?".
    void AppendText(std::string& out, std::string_view utf8, std::string_view where);

    // AppendText for a headword, which a reader types: tabs, no-break spaces and C1 controls become blanks (the
    // last two counted in Changed), and the blanks are collapsed and trimmed.
    // " aber\u00A0 dalli " -> "aber dalli" {trimmed, changed}; "Māori" -> "Maori" {changed}; "dům" -> "dům" {}.
    struct HeadwordChanges {
        bool trimmed = false; // blanks were dropped at the ends or between words
        bool changed = false; // the text differs in any way from the UTF-8 it came from
    };
    HeadwordChanges AppendHeadword(std::string& out, std::string_view utf8, std::string_view where);

    // The meaning of an entry: the fields' texts (as from FlattenField) taken as lines, each line's blanks and
    // control characters collapsed to single blanks and trimmed, empty lines dropped, the rest joined by "; ".
    // {"  a\tb \n\n c", "d"} -> "a b; c; d"
    std::string Meaning(const std::vector<std::string>& texts, std::string_view where);
    // The meaning of one text appended to out; returns the number of bytes appended (0 when the text holds
    // nothing but blanks). "  a\tb \n\n c" -> "a b; c" (6).
    std::size_t AppendMeaning(std::string& out, std::string_view text, std::string_view where);

    // Replaced characters by code point (U+FFFD for invalid UTF-8).
    const std::map<char32_t, Replaced>& Replacements() const noexcept { return replaced_; }
    std::size_t ReplacedCount() const noexcept { return total_; }

    // Characters the code page holds that became blanks all the same: no-break spaces and control characters
    // other than tab, CR and LF, by code point.
    const std::map<char32_t, Replaced>& Changed() const noexcept { return changed_; }
    std::size_t ChangedCount() const noexcept { return changedTotal_; }

private:
    enum class Mode { Text, Headword, Meaning };
    void Put(std::string& out, char32_t character, Mode mode, std::string_view where);
    void Append(std::string& out, std::string_view utf8, Mode mode, std::string_view where);
    void NoteBlank(char32_t character, std::string_view where);

    void NoteExample(Replaced& entry, std::string_view where);

    std::map<char32_t, Replaced> replaced_;
    std::size_t total_ = 0;
    std::uint64_t rank_ = 0;
    std::map<char32_t, Replaced> changed_;
    std::size_t changedTotal_ = 0;
    bool altered_ = false;  // a character was replaced, made a blank (other than a blank) or composed
    std::string converted_; // a meaning's text in Windows-1250 before its lines are joined, kept for its room
};

} // namespace lexidor::formats
