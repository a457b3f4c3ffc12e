// lexidor.dat -> the entries every writer of another format takes: UTF-8 words and meanings, and the files a
// writer gives back for the tool to put in place.
#pragma once

#include <cstddef>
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

// The one-line form of a text for a header value (an .ifo line, a dictd meta entry): line breaks become blanks.
// "a\nb" -> "a b"
std::string OneLine(std::string_view text);

} // namespace lexidor::exporter
