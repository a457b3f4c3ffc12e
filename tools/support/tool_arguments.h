// The command line as every tool reads it: CLI11, --help, --version with the licence, and one form for a wrong
// argument.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace lexidor::tools {

// The exit status of every tool: 0 done; 1 a plain "no" (nothing found, problems found, an output file that exists
// or cannot be written); 2 wrong usage, an input that cannot be read, or another error.
inline constexpr int kExitDone = 0;
inline constexpr int kExitNo = 1;
inline constexpr int kExitError = 2;

// The table of the statuses as each tool's --help ends.
inline constexpr const char* kExitStatusHelp =
    "Exit status, the same in every lexidor tool:\n"
    "  0  done: something found (find), the file clean (check), the files written (import, export)\n"
    "  1  nothing found (find), problems found (check), an output file exists without --force or cannot be\n"
    "     written (import, export)\n"
    "  2  wrong usage, the input cannot be read, or another error (not enough memory, standard output\n"
    "     cannot be written)";

// Parses args (UTF-8, after the program's name) into app, whose name is the program's and whose version flag is
// set. --help writes the help and --version "NAME VERSION" and the licence notice to out; the tool then ends with
// 0, or with usageStatus when out cannot be written. A wrong argument is told on err as "NAME: what (see --help)"
// and the tool ends with usageStatus; so is a CLI::ParseError thrown by check, which runs after the parse for the
// rules between options. Returns nothing when the tool goes on.
//   {"--bad"} -> err "lexidor-check: The following argument was not expected: --bad (see --help)", usageStatus
std::optional<int> ParseArguments(CLI::App& app, const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
                                  int usageStatus, const std::function<void()>& check = {});

} // namespace lexidor::tools
