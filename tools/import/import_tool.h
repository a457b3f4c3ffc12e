// lexidor-import: the command line of the import, kept apart from main so that the tests run it in process.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace lexidor::import {

// Runs one import. args are the UTF-8 arguments after the program name; the summary goes to out, a one-line
// message to err. Returns 0 when done; 1 for wrong usage, an output that exists (without --force) or cannot be
// written; 2 when the dictionary is missing or corrupt. On failure OUT.dat is neither created nor changed.
int RunImport(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

} // namespace lexidor::import
