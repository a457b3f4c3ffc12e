#include "headwords.h"

#include <cstdio>
#include <utility>

#include "lexidor/dictionary.h" // kSeparatorUtf8

namespace lexidor::import {

void Note(ImportSummary::Examples& examples, std::string example) {
    NoteWith(examples, [&] { return std::move(example); });
}

// Why a headword cannot be written (it would break the line format); nullopt when it can. A headword of blanks
// alone is empty too, unless the word is taken as written (a text table's), when only no text at all is empty.
std::optional<SkipReason> CheckHeadword(std::string_view word, bool asWritten) {
    // A first byte of ASCII other than a blank settles it at once.
    const auto first = static_cast<unsigned char>(word.empty() ? 0 : word[0]);
    bool blank = word.empty() || (!asWritten && (first <= ' ' || first >= 0x80));
    for (std::size_t pos = 0; pos < word.size() && blank;) {
        blank = IsHeadwordBlank(DecodeUtf8(word, pos));
    }
    if (blank) {
        return SkipReason::EmptyHeadword;
    }
    if (word.find(kSeparatorUtf8) != std::string_view::npos) {
        return SkipReason::SeparatorInHeadword;
    }
    // A NUL ends the text of a dictionary when it is read, so it would cut off every entry after it.
    if (word.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        return SkipReason::LineBreakInHeadword;
    }
    return std::nullopt;
}

// Writes a headword that passed CheckHeadword into headword (emptied first) and notes what changed it.
void MakeHeadword(Cp1250Writer& writer, std::string& headword, std::string_view utf8, std::string_view shown,
                  ImportSummary& summary, EqualHeadwords& equal) {
    headword.clear();
    auto changes = writer.AppendHeadword(headword, utf8, shown);
    if (changes.trimmed) {
        NoteWith(summary.trimmed, [&] { return Quoted(utf8); });
    }
    // A list of spellings that ends in a comma ("alfa,", "barva, barvička,") has lost nothing after it: the comma
    // goes, with the blank before it. A comma alone is the headword itself.
    if (headword.size() > 1 && headword.back() == ',') {
        std::size_t end = headword.size() - 1;
        while (end > 0 && headword[end - 1] == ' ') {
            --end;
        }
        if (end > 0) {
            headword.resize(end);
            changes.changed = true;
            NoteWith(summary.trailingComma, [&] { return Quoted(utf8) + " -> " + Quoted(Cp1250ToUtf8(headword)); });
        }
    }
    equal.Add(headword, utf8, changes.changed);
}

void TakeWriterCounts(const Cp1250Writer& writer, ImportSummary& summary) {
    summary.replaced = writer.Replacements();
    summary.replacedCount = writer.ReplacedCount();
    summary.changed = writer.Changed();
    summary.changedCount = writer.ChangedCount();
}

} // namespace lexidor::import
