// What the tools tell a user whose dictionary an editor saved as UTF-8, and how to mend it.
#pragma once

#include <string>
#include <string_view>

namespace lexidor::tools {

// The advice for a dictionary that reads as UTF-8, after the words that name it; character is the file's first
// character of more than one byte, in UTF-8 (Utf8Watch::FirstCharacter).
//   "č" -> "is UTF-8, not Windows-1250: \"č\" shows as \"Ä\u008D\" and every accented letter as two wrong
//           ones. Convert it: copy it to a name ending in .txt and run lexidor-import --force NAME.txt lexidor.dat"
std::string Utf8Advice(std::string_view character);

} // namespace lexidor::tools
