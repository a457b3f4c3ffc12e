// The command line as every tool reads it: CLI11, --help, --version with the licence, and one form for a wrong
// argument.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "i18n.h"

namespace CLI {
class App;
}

namespace lexidor::tools {

// The table of the statuses (kStatuses, tool.h) as each tool's --help ends.
// Marked for the translation, which the caller looks up (_(kExitStatusHelp)); a row of the table may be one long
// line, which the help wraps under its right side.
inline constexpr const char* kExitStatusHelp =
    N_("Exit status, the same in every lexidor tool:\n"
       "  0  done: something found (find), the file clean (check), the files written\n"
       "     (import, export)\n"
       "  1  nothing found (find), problems found (check), an output file exists\n"
       "     without --force or cannot be written (import, export)\n"
       "  2  wrong usage (a query refused too: an empty one, one that Windows-1250\n"
       "     cannot hold, bytes that are not UTF-8), the input cannot be read, or\n"
       "     another error (not enough memory, standard output cannot be written)");

// The help of app within 80 columns: the usage, the description, the arguments and the options, each with its
// description, and the footer laid out (a line that begins with two blanks is a table's row, whose right side
// wraps under itself; other lines are prose, wrapped as paragraphs).
//   "Usage: lexidor-check [OPTIONS] [FILE]\nChecks ...\n\nArguments:\n  FILE                  The dictionary ..."
std::string HelpText(const CLI::App& app);

// Parses args (UTF-8, after the program's name) into app, whose name is the program's and whose version flag is
// set. --help writes the help and --version "NAME VERSION" and the licence notice to out; the tool then ends with
// 0, or as when standard output cannot be written. A wrong argument is told on err as "NAME: what (see --help)"
// and the tool ends with the status of a usage fault (tool.h); so is a CLI::ParseError thrown by check, which
// runs after the parse for the rules between options. Returns nothing when the tool goes on.
//   {"--bad"} -> err "lexidor-check: The following argument was not expected: --bad (see --help)", 2
std::optional<int> ParseArguments(CLI::App& app, const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
                                  const std::function<void()>& check = {});

} // namespace lexidor::tools
