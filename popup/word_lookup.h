// The popup's lookup: one word in every dictionary asked, as lexidor-find -m word -f finds it (each spelling
// variant whole, capitals and accents forgiven), and the near words when no dictionary has it. Qt-free.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lexidor::popup {

struct FoundEntry {
    std::size_t dictionary; // its index in the list asked
    std::size_t line;       // 0-based
    std::string word;       // Windows-1250, as written
    std::string meaning;
};

struct DictionaryProblem {
    std::size_t dictionary;
    std::string reason; // "Permission denied", "Line 8 is longer than ..."
};

struct WordLookup {
    std::vector<FoundEntry> entries;    // dictionary by dictionary in the order asked, each in line order
    std::vector<std::string> nearWords; // when entries is empty: up to 5, nearest first, each once
    std::vector<DictionaryProblem> problems;
};

// The further words a word may stand for, such as the dictionary forms of an inflected one ("domy" -> "dům"),
// all in Windows-1250; the word itself is always looked for. Empty: only the word.
using WordForms = std::function<std::vector<std::string>(std::string_view word)>;

// Looks word (Windows-1250) up in each dictionary in turn. One that cannot be read (missing, not a regular file,
// a read that fails) is told in problems, and the others still answer.
//   "ABECEDA" over {"abeceda¤seznam písmen"} -> entry "abeceda" (line 0)
//   "abuzus" over {"abúzus, abusus¤zneužívání"} -> that entry;  "abecedx" -> no entry, near word "abeceda"
WordLookup LookUpWord(const std::vector<std::filesystem::path>& dictionaries, std::string_view word,
                      const WordForms& forms = {});

} // namespace lexidor::popup
