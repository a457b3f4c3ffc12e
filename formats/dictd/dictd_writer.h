// The dictd writer: a dictionary's entries as a dictd database (.index and .dict.dz).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/entries.h"

namespace lexidor::formats {

// The form dictd looks a word up by in a database of "00-database-utf8" and "00-database-allchars": lower case,
// every other character kept; a tab or line break (which would break the index line) becomes a blank. The lower
// case is the reader's (DictdLowerCase), which covers every letter Windows-1250 holds.
// "Abúzus" -> "abúzus", "ŠKODA" -> "škoda", "Łódź" -> "łódź"
std::string DictdKey(std::string_view utf8);

// The texts of dictd's meta entries.
struct DictdInfo {
    std::string shortName; // 00-database-short: the title clients list
    std::string info;      // 00-database-info
    std::string url;       // 00-database-url
};

// dictd: ".index" (one line per headword and one per variant of it, each pointing at the entry's article,
// sorted by the bytes of DictdKey) and ".dict.dz" (the articles: the headword on the first line, then the
// meaning's lines; then the meta entries). Holds the index; the articles are read again in order as they are
// compressed. progress counts the articles written. With forms, the index also has a line for each form of an
// entry whose key is none of its own.
void WriteDictd(EntrySource& entries, const DictdInfo& info, OutputFiles& out, const Progress& progress = {},
                const WordForms& forms = {});

} // namespace lexidor::formats
