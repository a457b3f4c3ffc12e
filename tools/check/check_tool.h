// lexidor-check: the command line of the check, kept apart from main so that the tests run it in process.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace lexidor::check {

// Checks one dictionary (FILE, or the lexidor.dat beside the program) and never writes it. args are the UTF-8
// arguments after the program name. Each problem goes to out as "FILE:LINE: message", then a summary line; with
// -j one JSON object instead. Returns 0 when the file is clean, 1 when it has problems, 2 when it cannot be read
// (or the arguments are wrong, or the output cannot be written).
int RunCheck(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

} // namespace lexidor::check
