// lexidor-find --batch: many queries on one load of the dictionary.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "lexidor/search.h"
#include "output.h"

namespace lexidor::find {

// Looks up every line of in; returns the exit status. Problems with one query are reported as
// "<stdin>:LINE: ..." and the others are still answered.
int RunBatch(const std::filesystem::path& path, const std::string& name, SearchMode mode, bool forgiving, Format format,
             bool missing, std::FILE* in, std::FILE* out, std::FILE* err);

} // namespace lexidor::find
