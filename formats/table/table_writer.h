// The table writer: a dictionary's entries as a tab-separated table.
#pragma once

#include <string>
#include <vector>

#include "shared/entries.h"

namespace lexidor::exporter {

// "word<TAB>meaning" lines in UTF-8 with LF, the text escaped as in StarDict's tab files: "\" -> "\\", a tab ->
// "\t", and each "; " line break -> "\n". {"a\\b", "x; y\tz"} -> "a\\\\b\tx\\ny\\tz\n"
std::string TsvText(const std::vector<Entry>& entries);

} // namespace lexidor::exporter
