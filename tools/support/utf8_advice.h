// What the tools tell a user whose dictionary an editor saved as UTF-8, and how to mend it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "lexidor/cp1250.h"

namespace lexidor::tools {

// The advice for a dictionary that reads as UTF-8, a sentence about subject (its name, or "the file"); character
// is the file's first character of more than one byte, in UTF-8 (Utf8Watch::FirstCharacter).
//   ("a.dat", "č") -> "a.dat is UTF-8, not Windows-1250: \"č\" shows as \"Ä\u008D\" and every accented letter as
//                      two wrong ones. Convert it: copy it to a name ending in .txt and run
//                      lexidor-import --force NAME.txt lexidor.dat"
std::string Utf8Advice(std::string_view subject, std::string_view character);

// Says once, on err, that the dictionary name read is UTF-8 and how to mend it, when watch says so: its accented
// letters then match no query and come out as two wrong letters each. What the tool writes stays as it is.
//   "lexidor-export: warning: x.dat is UTF-8, not Windows-1250: ..."
void WarnIfUtf8(std::FILE* err, const char* program, const Utf8Watch& watch, const std::string& name);

} // namespace lexidor::tools
