// lexidor-import: the command line of the import, kept apart from main so that the tests run it in process.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace lexidor::import {

// Runs one import. args are the UTF-8 arguments after the program name; the summary goes to out, a one-line
// message to err. Returns the tools' exit status (tool_arguments.h): 0 when done; 1 for an output that exists
// (without --force) or cannot be written; 2 for wrong usage, a dictionary missing or corrupt, or another error.
// On failure OUT.dat is neither created nor changed.
int RunImport(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

} // namespace lexidor::import
