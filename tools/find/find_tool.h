// lexidor-find: the command-line lookup, kept apart from main so that main only gathers the arguments.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace lexidor::find {

// Runs one lookup. args are the UTF-8 arguments after the program name. Results go to out as UTF-8, a one-line
// message to err. Returns the exit status: 0 when at least one entry was printed, 1 when none, 2 on any error
// (bad usage, a dictionary that cannot be read, a failed write).
int RunFind(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
// The same with the queries of --batch read from in instead of standard input (-d - always reads standard input).
int RunFind(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err);

} // namespace lexidor::find
