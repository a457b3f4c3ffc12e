// The letter folds of the search: one table of Windows-1250 letters and the base letter of each, behind the
// initial-letter fold (BaseLetter in search.h, the 30 Czech accented letters only) and the forgiving fold of
// the command line (every Latin letter of the code page).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lexidor {

// The forgiving fold of one byte: every Latin letter of Windows-1250, with or without a diacritic, becomes its
// capital ASCII base letter; every other byte stays as it is, so line breaks, NUL and the separator "¤" keep
// their places. 'a' -> 'A', 'č' -> 'C', 'ł' -> 'L', 'ő' -> 'O'; 'ß', 'µ', '×', '¤', '\n' -> unchanged.
unsigned char FoldByte(unsigned char byte) noexcept;

// FoldByte over a text, into out, which has room for text.size() bytes (it may be text.data() itself).
// "Cizí režim" -> "CIZI REZIM"
void FoldText(std::string_view text, char* out) noexcept;
std::string FoldText(std::string_view text);

} // namespace lexidor
