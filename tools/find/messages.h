// What lexidor-find says on standard error: its messages, why a query has no Windows-1250 form, the refusal of a
// letter mode query, the warning for a dictionary saved as UTF-8.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lexidor/cp1250.h"

namespace lexidor::find {

inline constexpr const char* kProgram = "lexidor-find";

// "lexidor-find: text" and a line break on err.
void Message(std::FILE* err, const std::string& text);
// The refusal of a query that has no Windows-1250 form:
//   "the query has a character that Windows-1250 cannot hold (U+0101) at byte 3, so nothing matches".
std::string QueryRefusal(const Cp1250Failure& failure);
// The letter a query of the letter mode lists (ListedLetter), the query in UTF-8 as typed.
std::optional<char> ListedQueryLetter(std::string_view utf8);
// The refusal of a letter mode query that is no letter the window lists.
std::string LetterRefusal(std::string_view utf8);
// Headwords (UTF-8) quoted and listed as a sentence names them: {"a", "b", "c"} -> "\"a\", \"b\" and \"c\"".
std::string QuotedList(const std::vector<std::string>& headwords);
// tools::WarnIfUtf8 for lexidor-find: the warning for a dictionary saved as UTF-8.
void WarnIfUtf8(const Utf8Watch& watch, const std::string& name, std::FILE* err);

} // namespace lexidor::find
