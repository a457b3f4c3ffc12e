// The spellings a headword lists: its comma-separated parts.
#pragma once

#include <string_view>
#include <vector>

namespace lexidor {

// The parts of a headword between its commas, each without the blanks (space, tab) around it; empty parts are
// left out. The parts point into word.
//   "abúzus, abusus" -> {"abúzus", "abusus"}; "a-, an-" -> {"a-", "an-"}; "čaj" -> {"čaj"}; " , ," -> {}
std::vector<std::string_view> Variants(std::string_view word);

} // namespace lexidor
