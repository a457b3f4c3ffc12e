// The word search in four modes and the initial-letter folding.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "lexidor/dictionary.h"

namespace lexidor {

// Ascending line numbers of the last search's matches, without repeats.
using FoundList = std::vector<std::size_t>;

enum SearchMode : int {
    smWordStarts = 0,      // the upper-cased word begins with the query
    smWordContains = 1,    // the query occurs in the upper-cased word
    smMeaningContains = 2, // the query occurs in the upper-cased meaning
    smInitialLetter = 3,   // the line's base letter equals the query (one character)
};

// The letter a line is listed under: its first byte with the 30 Czech accented letters folded to their base
// letters and a..z upper-cased; any other byte unchanged. "čaj" -> 'C', "chata" -> 'C', "ärger" -> 'ä'.
// Throws std::invalid_argument for an empty line (it has no first character). Its table lives with the other
// letter folds, in fold.h.
char BaseLetter(std::string_view line);

// Replaces found with the numbers of the lines that match query in mode; any mode outside 0..3 matches nothing.
// The query is upper-cased (ASCII only) once and not trimmed; an empty query matches nothing. In the
// initial-letter mode an empty line inside the file (it has no first character) is passed over.
void SearchWords(const Dictionary& dictionary, std::string_view query, int mode, FoundList& found);
FoundList SearchWords(const Dictionary& dictionary, std::string_view query, int mode);

// Appends the numbers of the block's lines that match query in mode, by the rules of SearchWords. A search run
// block by block over the pieces of a file, with firstLine carried on, finds what SearchWords finds in the
// whole file. Any byte block whose spans keep the same lines works, e.g. a case-folded copy of the text.
void SearchLines(const LineBlock& block, std::string_view query, int mode, FoundList& found);

} // namespace lexidor
