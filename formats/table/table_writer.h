// The table writer: a dictionary's entries as a tab-separated table.
#pragma once

#include "shared/entries.h"

namespace lexidor::formats {

// "word<TAB>meaning" lines in UTF-8 with LF, the text escaped as in StarDict's tab files: "\" -> "\\", a tab ->
// "\t", and each "; " line break -> "\n". {"a\\b", "x; y\tz"} -> "a\\\\b\tx\\ny\\tz\n". One pass: each line is
// written as its entry is read; progress is the source's.
void WriteTsv(EntrySource& entries, ByteSink& out, const Progress& progress = {});

} // namespace lexidor::formats
