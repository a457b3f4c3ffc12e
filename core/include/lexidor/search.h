// The word search in four modes and the initial-letter folding.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lexidor/dictionary.h"

namespace lexidor {

// Ascending line numbers of the last search's matches, without repeats.
using FoundList = std::vector<std::size_t>;

// A scoped enum: a mode is never taken for a number by mistake; the window's combo box index becomes one by a cast,
// and a value outside these matches nothing. Its names are used unqualified, as the window's code has them.
enum class SearchMode : int {
    smWordStarts = 0,      // the upper-cased word begins with the query
    smWordContains = 1,    // the query occurs in the upper-cased word
    smMeaningContains = 2, // the query occurs in the upper-cased meaning
    smInitialLetter = 3,   // the line's base letter equals the query (one character)
    // A spelling variant of the word equals the query ("abusus" finds "abúzus, abusus"). The tools answer it through
    // the Searcher (searcher.h); the window's SearchWords matches nothing in it.
    smWordVariant = 4,
};
using enum SearchMode;

// The letter a line is listed under: its first byte with the 30 Czech accented letters folded to their base
// letters and a..z upper-cased; any other byte unchanged. "čaj" -> 'C', "chata" -> 'C', "ärger" -> 'ä'.
// Throws std::invalid_argument for an empty line (it has no first character). Its table lives with the other
// letter folds, in fold.h.
char BaseLetter(std::string_view line);

namespace detail {
class FoldedNeedle;
} // namespace detail

// A query prepared once for any number of searches in one mode (the stretches of a file, the blocks of a
// dictionary): its text as given (Windows-1250), the mode, whether case and accents are forgiven, and for the
// scans the text upper-cased (ASCII only) or, forgiving, folded (FoldText), with its scan set up, in time linear
// in its length, so that a pasted paragraph costs about what it costs to read it. Cheap to copy.
//   Searcher searcher(Query("abs", smWordStarts)); then searcher.Search(stream, sink) for every dictionary
//   Query("režim", smMeaningContains, true).Upper() -> "REZIM"
class Query {
public:
    // forgiving is taken for the modes starts, contains, meaning and word; the letter mode has a fold of its own.
    Query(std::string_view text, SearchMode mode, bool forgiving = false);

    SearchMode Mode() const noexcept { return mode_; }
    const std::string& Text() const noexcept { return prepared_->text; }
    bool Forgiving() const noexcept { return forgiving_; }
    // The text the scans look for: upper-cased, or folded when forgiving.
    const std::string& Upper() const noexcept { return prepared_->upper; }
    // The scan of Upper() in the modes starts, contains and meaning; nullptr for the others and for an empty query.
    const detail::FoldedNeedle* Needle() const noexcept { return prepared_->needle.get(); }

private:
    struct Prepared {
        std::string text;
        std::string upper;
        std::shared_ptr<const detail::FoldedNeedle> needle;
    };
    std::shared_ptr<const Prepared> prepared_;
    SearchMode mode_;
    bool forgiving_;
};

// The window's search: replaces found with the numbers of the lines that match query in mode, by a Searcher
// (searcher.h) over the dictionary in memory; any mode outside 0..3 matches nothing, the word mode too. The query
// is upper-cased (ASCII only) once and not trimmed; an empty query matches nothing. In the initial-letter mode an
// empty line inside the file (it has no first character) is passed over.
//   {"abc¤x", "xab¤y", "Abs¤z"}, "ab", smWordStarts -> {0, 2};  smWordContains -> {0, 1, 2}
void SearchWords(const Dictionary& dictionary, std::string_view query, SearchMode mode, FoundList& found);

} // namespace lexidor
