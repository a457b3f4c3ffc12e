// The only platform-specific part of lexidor-find: arguments arrive as UTF-8 and output leaves as bytes.
#include <cstdio>

#include "find_tool.h"
#include "i18n.h"
#include "lexidor/platform.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    // UTF-8 bytes in and out, with no CR LF translation.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    lexidor::UseUtf8Console();
    lexidor::tools::UseTranslation();
    return lexidor::find::RunFind(lexidor::Utf8Arguments(argc, argv), stdout, stderr);
}
