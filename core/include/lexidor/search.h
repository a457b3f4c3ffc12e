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
    // A spelling variant of the word equals the query ("abusus" finds "abúzus, abusus"). The tools answer it with
    // VariantSearch and VariantIndex (variants.h); the scans below are the window's four and match nothing in it.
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
// in its length, so that a pasted paragraph costs about what it costs to read it. The searches below that take
// the query as text prepare it on every call. Cheap to copy.
//   Query query("abs", smWordStarts); then SearchText(stretch, firstLine, query, matches) for every stretch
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

// Replaces found with the numbers of the lines that match query in mode; any mode outside 0..3 matches nothing.
// The query is upper-cased (ASCII only) once and not trimmed; an empty query matches nothing. In the
// initial-letter mode an empty line inside the file (it has no first character) is passed over.
void SearchWords(const Dictionary& dictionary, std::string_view query, SearchMode mode, FoundList& found);
FoundList SearchWords(const Dictionary& dictionary, std::string_view query, SearchMode mode);

// Appends the numbers of the block's lines that match query in mode, by the rules of SearchWords. A search run
// block by block over the pieces of a file, with firstLine carried on, finds what SearchWords finds in the
// whole file. The spans must be the lines the block's text cuts into (as LineStream and Dictionary give them,
// or a case-folded copy of such a text); the search itself reads only the text, see SearchText.
void SearchLines(const LineBlock& block, std::string_view query, SearchMode mode, FoundList& found);
void SearchLines(const LineBlock& block, const Query& query, FoundList& found);

// A line that SearchText found: its number, and where it lies in the text searched.
struct TextMatch {
    std::size_t line;
    std::size_t offset;
    std::size_t length;
};

// The search of SearchLines over text that has not been cut into lines. text holds whole lines: it begins a
// line, ends after a complete line break or where the file ends, and holds no NUL; its first line has the number
// firstLine. The query is looked for first; only the lines around its hits are found, and the lines before them
// counted (the letter mode alone walks every line). Appends the matching lines in order.
//   "ab¤x\r\nc¤abc\r\n", from line 7, "ab", contains -> {7, 0, 4}
void SearchText(std::string_view text, std::size_t firstLine, std::string_view query, SearchMode mode,
                std::vector<TextMatch>& matches);
void SearchText(std::string_view text, std::size_t firstLine, const Query& query, std::vector<TextMatch>& matches);

// SearchText over text that may hold a NUL, which ends it, for a reader that leaves the count of lines and the look
// for the NUL to the search (LineStream::NextUncheckedText): lineEnds gets how many lines end before the NUL, nul
// its offset (or text.size()), and nothing at or after it matches. The letter mode's walk and the scan of the
// contains and meaning modes do both in their own pass; the starts mode counts first.
//   "ca\r\nc\0c\n", from line 7, "c", letter -> {7, 0, 2} {8, 4, 1}, lineEnds 1, nul 5
void SearchTextToNul(std::string_view text, std::size_t firstLine, std::string_view query, SearchMode mode,
                     std::vector<TextMatch>& matches, std::size_t& lineEnds, std::size_t& nul);
void SearchTextToNul(std::string_view text, std::size_t firstLine, const Query& query, std::vector<TextMatch>& matches,
                     std::size_t& lineEnds, std::size_t& nul);

} // namespace lexidor
