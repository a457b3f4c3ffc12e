// A text from a dictionary as it may be shown on a terminal, in messages and summaries: invalid UTF-8 becomes
// U+FFFD, control characters (C0, DEL, C1) "\xNN".
//   "tab\there" -> "tab\x09here"; Quoted("Māori") -> "\"Māori\""
#pragma once

#include <string>
#include <string_view>

namespace lexidor::formats {

// Appended to out.
void AppendPrintable(std::string& out, std::string_view utf8);
std::string Printable(std::string_view utf8);
// Printable in quotes.
std::string Quoted(std::string_view utf8);

} // namespace lexidor::formats
