// The only platform-specific part of lexidor-find: arguments arrive as UTF-8 and output leaves as bytes.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "find_tool.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h> // needs windows.h first

namespace {

// main's argv is in the ANSI code page on Windows and loses any character outside it, so the arguments are
// taken again from the wide command line.
std::vector<std::string> Utf8Arguments() {
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return args;
    }
    for (int i = 1; i < count; ++i) {
        const int wideLength = static_cast<int>(wcslen(wide[i]));
        std::string arg;
        if (wideLength > 0) {
            const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], wideLength, nullptr, 0, nullptr, nullptr);
            arg.resize(static_cast<std::size_t>(size));
            WideCharToMultiByte(CP_UTF8, 0, wide[i], wideLength, arg.data(), size, nullptr, nullptr);
        }
        args.push_back(std::move(arg));
    }
    LocalFree(wide);
    return args;
}

// A console shows the UTF-8 bytes as text only in its UTF-8 code page; its own comes back when the program ends.
void UseUtf8Console() {
    static const UINT previous = GetConsoleOutputCP();
    if (previous != 0 && previous != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        std::atexit([] { SetConsoleOutputCP(previous); });
    }
}

} // namespace

int main() {
    // UTF-8 bytes out, with no LF -> CR LF translation.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    UseUtf8Console();
    return lexidor::find::RunFind(Utf8Arguments(), stdout, stderr);
}

#else

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return lexidor::find::RunFind(args, stdout, stderr);
}

#endif
