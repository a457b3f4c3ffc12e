// The letter folds of the search: one table of Windows-1250 letters and the base letter of each, behind the
// initial-letter fold (BaseLetter in search.h, the 30 Czech accented letters only) and the forgiving fold of
// the command line (every Latin letter of the code page).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "lexidor/dictionary.h"
#include "lexidor/search.h"

namespace lexidor {

// The forgiving fold of one byte: every Latin letter of Windows-1250, with or without a diacritic, becomes its
// capital ASCII base letter; every other byte stays as it is, so line breaks, NUL and the separator "¤" keep
// their places. 'a' -> 'A', 'č' -> 'C', 'ł' -> 'L', 'ő' -> 'O'; 'ß', 'µ', '×', '¤', '\n' -> unchanged.
unsigned char FoldByte(unsigned char byte) noexcept;

// FoldByte over a text, into out, which has room for text.size() bytes (it may be text.data() itself).
// "Cizí režim" -> "CIZI REZIM"
void FoldText(std::string_view text, char* out) noexcept;
std::string FoldText(std::string_view text);

// SearchWords with the case and the accents of every letter forgiven, in the modes starts, contains and meaning:
// the text and the query are folded and then searched exactly, so "rezim" finds "režim", "REŽIM" and "Rezim".
// The fold keeps every byte in its place, so the lines and their numbers stay as they are. The text is folded a
// block of whole lines at a time, which bounds the extra memory. The initial-letter mode has a fold of its own
// and runs unchanged.
FoundList SearchFolded(const Dictionary& dictionary, std::string_view query, int mode);

} // namespace lexidor
