// lexidor.dat -> the formats other dictionary programs read: StarDict, dictd and a tab-separated table. Each
// writer gives the bytes of its files; the tool puts them in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lexidor/dictionary.h"

namespace lexidor::exporter {

// One entry, in UTF-8. The meaning keeps the dictionary's "; " line breaks.
struct Entry {
    std::string word;
    std::string meaning;
};

// The entries of a dictionary in file order. A line without "¤" or with an empty word has no headword another
// program could look up: it is left out and counted.
//   {"čaj¤nápoj", "", "no separator", "¤x"} -> entries {"čaj", "nápoj"}; 3 left out, the first at line 2
struct ExportEntries {
    std::vector<Entry> entries;
    std::size_t leftOut = 0;
    std::size_t firstLeftOut = 0; // 1-based line number, when leftOut > 0
};
ExportEntries EntriesOf(const Dictionary& dictionary);

// A file to write: its name is the output's base name followed by suffix.
struct OutputFile {
    std::string suffix; // ".idx", ".dict.dz", ...
    std::string bytes;
};

// A meaning with its "; " line breaks (taken by the dictionary's own rule, scanning on after each pair) as LF:
// "a; b;  c;d" -> "a\nb\n c;d"
std::string MeaningLines(std::string_view meaning);

// StarDict's order of headwords: ASCII letters compared without case, then, for a tie, the bytes.
// ("Abc", "abd") < 0; ("ABC", "abc") < 0; ("a", "B") < 0; ("č", "d") > 0 (bytes beyond ASCII as they are)
int StarDictCompare(std::string_view a, std::string_view b) noexcept;

// StarDict 3.0.0: ".ifo", ".idx" (sorted by StarDictCompare, stable for equal words), ".dict.dz" (each
// article the meaning's lines, sametypesequence=m) and ".syn" (every variant of a headword that differs from the
// headword itself, pointing at its entry; "abúzus, abusus" -> "abúzus" and "abusus").
std::vector<OutputFile> StarDictFiles(const std::vector<Entry>& entries, std::string_view bookname);

// dictd's number digits (A-Z a-z 0-9 + /, most significant first): 0 -> "A", 64 -> "BA", 1688 -> "aY".
std::string DictdNumber(std::uint64_t value);

// The form dictd looks a word up by in a database of "00-database-utf8" and "00-database-allchars": lower case,
// every other character kept; a tab or line break (which would break the index line) becomes a blank. The lower
// case is that of every letter Windows-1250 holds, as the C library's towlower gives it.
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
// meaning's lines; then the meta entries).
std::vector<OutputFile> DictdFiles(const std::vector<Entry>& entries, const DictdInfo& info);

// "word<TAB>meaning" lines in UTF-8 with LF, the text escaped as in StarDict's tab files: "\" -> "\\", a tab ->
// "\t", and each "; " line break -> "\n". {"a\\b", "x; y\tz"} -> "a\\\\b\tx\\ny\\tz\n"
std::string TsvText(const std::vector<Entry>& entries);

} // namespace lexidor::exporter
