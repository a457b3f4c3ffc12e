// The other end of run_program_test: a small program whose behaviour the test chooses by its first argument.
//   args ARG...   prints each further argument followed by a NUL byte
//   echo STATUS   copies its input to both output and error, then exits with STATUS
//   folder        prints its working folder
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "lexidor/platform.h"

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    const std::vector<std::string> args = lexidor::Utf8Arguments(argc, argv);
    if (args.empty()) {
        return 100;
    }
    if (args[0] == "args") {
        for (std::size_t i = 1; i < args.size(); ++i) {
            std::fwrite(args[i].data(), 1, args[i].size(), stdout);
            std::fputc('\0', stdout);
        }
        return 0;
    }
    if (args[0] == "echo" && args.size() == 2) {
        char chunk[4096];
        std::size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) {
            std::fwrite(chunk, 1, got, stdout);
            std::fwrite(chunk, 1, got, stderr);
        }
        return std::atoi(args[1].c_str());
    }
    if (args[0] == "folder") {
        const std::u8string folder = std::filesystem::current_path().u8string();
        std::fwrite(folder.data(), 1, folder.size(), stdout);
        return 0;
    }
    return 101;
}
