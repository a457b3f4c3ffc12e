// The StarDict writer: a dictionary's entries as the files StarDict's readers take.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shared/entries.h"

namespace lexidor::formats {

// StarDict's order of headwords: ASCII letters compared without case, then, for a tie, the bytes.
// ("Abc", "abd") < 0; ("ABC", "abc") < 0; ("a", "B") < 0; ("č", "d") > 0 (bytes beyond ASCII as they are)
int StarDictCompare(std::string_view a, std::string_view b) noexcept;

// StarDict, its .ifo of version 2.4.2 (QStarDict lists no other; 32-bit offsets, as written, are the same in
// 3.0.0): ".ifo", ".idx" (sorted by StarDictCompare, stable for equal words), ".dict.dz" (each
// article the meaning's lines, sametypesequence=m) and ".syn" (every variant of a headword that differs from the
// headword itself, pointing at its entry; "abúzus, abusus" -> "abúzus" and "abusus"). Holds the headwords and
// the articles' sizes; the articles are read again in the .idx's order as they are compressed. progress counts the
// articles written. With forms, the .syn also points each form that is not a variant of the entry at it.
void WriteStarDict(EntrySource& entries, std::string_view bookname, OutputFiles& out, const Progress& progress = {},
                   const WordForms& forms = {});

} // namespace lexidor::formats
