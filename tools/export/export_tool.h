// lexidor-export: the command line of the export, kept apart from main so that the tests run it in process.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace lexidor::formats {}

namespace lexidor::exporter {

// The formats' names as the tool's own.
using namespace lexidor::formats;

// Runs one export. args are the UTF-8 arguments after the program name; the summary goes to out, a one-line
// message to err. Returns the tools' exit status (tool_arguments.h): 0 when done; 1 for an output that exists
// (without --force) or cannot be written; 2 for wrong usage, a dictionary that cannot be read or another error.
// On failure no output file is created or changed.
int RunExport(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

} // namespace lexidor::exporter
