// The letter folds of the search: one table of Windows-1250 letters and the base letter of each, behind the
// initial-letter fold (BaseLetter in search.h, the 30 Czech accented letters only) and the forgiving fold of
// the command line (every Latin letter of the code page).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lexidor/dictionary.h"
#include "lexidor/search.h"

namespace lexidor {

namespace detail {
class FoldedTextNeedle;
} // namespace detail

// The letter of the window's letter bar that a one-character query names: A..Z and a..z as the capital letter,
// and each of the 30 Czech accented letters as the letter it is listed under (BaseLetter). Any other character,
// no character or more than one names none.
//   "c" -> 'C', "č" -> 'C', "Ů" -> 'U';  "ä", "1", "", "ch" -> nullopt
std::optional<char> ListedLetter(std::string_view query) noexcept;

// The forgiving fold of one byte: every Latin letter of Windows-1250, with or without a diacritic, becomes its
// capital ASCII base letter; every other byte stays as it is, so line breaks, NUL and the separator "¤" keep
// their places. 'a' -> 'A', 'č' -> 'C', 'ł' -> 'L', 'ő' -> 'O'; 'ß', 'µ', '×', '¤', '\n' -> unchanged.
unsigned char FoldByte(unsigned char byte) noexcept;
// Its table of 256 bytes, for a loop that must not call out: FoldByte(b) is FoldTable()[b].
const unsigned char* FoldTable() noexcept;

// FoldByte over a text, into out, which has room for text.size() bytes (it may be text.data() itself).
// "Cizí režim" -> "CIZI REZIM"
void FoldText(std::string_view text, char* out) noexcept;
std::string FoldText(std::string_view text);

// A search with the case and the accents of every letter forgiven, in the modes starts, contains and meaning:
// the text and the query are folded and then searched exactly (SearchLines), so "rezim" finds "režim", "REŽIM"
// and "Rezim". The fold keeps every byte in its place, so a block's lines and their numbers stay as they are.
// SearchText finds the same without folding the text: it tests the text's bytes against those that fold to the
// query's.
// The initial-letter mode has a fold of its own and searches the block as it is.
class FoldedSearch {
public:
    FoldedSearch(std::string_view query, SearchMode mode);

    // Appends the numbers of the block's lines that match, as SearchLines does. The folded copy of the block's
    // text lives in a buffer kept from one block to the next.
    void Search(const LineBlock& block, FoundList& found);
    // The same over text not cut into lines (see SearchText); the matches' places are those of text itself.
    void SearchText(std::string_view text, std::size_t firstLine, std::vector<TextMatch>& matches);
    // The same over text not yet looked through for its line ends and a NUL, as SearchTextToNul does.
    void SearchTextToNul(std::string_view text, std::size_t firstLine, std::vector<TextMatch>& matches,
                         std::size_t& lineEnds, std::size_t& nul);
    // The same for a block whose text is folded already (FoldText), so that many queries share one fold of it. Not
    // for the initial-letter mode, whose fold is another.
    void SearchFoldedBlock(const LineBlock& folded, FoundList& found) const;

private:
    std::string query_;
    SearchMode mode_;
    Query exact_; // query_ as looked for in a folded copy of the text
    std::string folded_;
    // The query prepared for SearchText once for all the stretches; none when it cannot be scanned for so.
    std::shared_ptr<const detail::FoldedTextNeedle> needle_;
};

// FoldedSearch over a whole dictionary, a block of whole lines at a time, which bounds the extra memory.
FoundList SearchFolded(const Dictionary& dictionary, std::string_view query, SearchMode mode);

} // namespace lexidor
