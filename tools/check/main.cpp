// lexidor-check [-j] [FILE]
#include <cstdio>

#include "check_tool.h"
#include "lexidor/platform.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    lexidor::UseUtf8Console();
    return lexidor::check::RunCheck(lexidor::Utf8Arguments(argc, argv), stdout, stderr);
}
