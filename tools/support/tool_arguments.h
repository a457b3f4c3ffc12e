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

// Parses args (UTF-8, after the program's name) into app, whose name is the program's and whose version flag is
// set. --help writes the help and --version "NAME VERSION" and the licence notice to out; the tool then ends with
// 0, or with usageStatus when out cannot be written. A wrong argument is told on err as "NAME: what (see --help)"
// and the tool ends with usageStatus; so is a CLI::ParseError thrown by check, which runs after the parse for the
// rules between options. Returns nothing when the tool goes on.
//   {"--bad"} -> err "lexidor-check: The following argument was not expected: --bad (see --help)", usageStatus
std::optional<int> ParseArguments(CLI::App& app, const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
                                  int usageStatus, const std::function<void()>& check = {});

} // namespace lexidor::tools
