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
    std::vector<std::string> formOf;    // the headwords whose entries were found as the word's inflected forms
    std::vector<std::string> nearWords; // when entries is empty: up to 5, nearest first, each once
    std::vector<DictionaryProblem> problems;
};

// A line whose headword the word is an inflected form of.
struct FormEntry {
    std::size_t line;     // 0-based
    std::string text;     // the whole line, Windows-1250
    std::string headword; // the spelling the word is a form of
};
// The second try in a dictionary that does not have the word itself: the lines of the dictionary file whose
// headwords the word (Windows-1250) is an inflected form of, most likely first ("abstrakcemi" -> the line of
// "abstrakce"). Empty: no second try. It may throw LoadError as a read of the file does.
using InflectedForms =
    std::function<std::vector<FormEntry>(const std::filesystem::path& dictionary, std::string_view word)>;

// Looks word (Windows-1250) up in each dictionary in turn, then, in each that lacks it, its inflected forms. One
// that cannot be read (missing, not a regular file, a read that fails) is told in problems, and the others still
// answer.
//   "ABECEDA" over {"abeceda¤seznam písmen"} -> entry "abeceda" (line 0)
//   "abuzus" over {"abúzus, abusus¤zneužívání"} -> that entry;  "abecedx" -> no entry, near word "abeceda"
//   "abstrakcemi" over {"abstrakce¤odtažení"}, with forms -> that entry, formOf {"abstrakce"}
WordLookup LookUpWord(const std::vector<std::filesystem::path>& dictionaries, std::string_view word,
                      const InflectedForms& forms = {});

} // namespace lexidor::popup
