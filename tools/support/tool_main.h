// The entry of a command-line tool whose work is a function of its arguments and two streams (RunCheck,
// RunExport): UTF-8 arguments in, bytes out on every system.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "i18n.h"
#include "lexidor/platform.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace lexidor::tools {

using ToolRun = int (*)(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

inline int ToolMain(int argc, char** argv, ToolRun run) {
#ifdef _WIN32
    // UTF-8 bytes out, with no LF -> CR LF translation.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    UseUtf8Console();
    UseTranslation();
    return run(Utf8Arguments(argc, argv), stdout, stderr);
}

} // namespace lexidor::tools
