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

} // namespace lexidor
