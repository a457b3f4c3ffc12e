/*
 * Finds the folders of the executable and of the user's dictionaries on a POSIX system, and
 * answers small questions about paths, arguments and stderr. The functions share no state of their
 * own.
 */
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "lexidor/platform.h"

namespace lexidor {

std::filesystem::path ExecutableDir() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        // When the /proc link cannot be read, the working folder stands in for the executable's.
        return std::filesystem::current_path();
    }
    return self.parent_path();
}

bool FileExists(const std::filesystem::path& path) noexcept {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::filesystem::path UserDictionaryDir() {
    // A relative XDG_DATA_HOME or HOME is not taken: it would name a folder that moves with the working one.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        return std::filesystem::path(data) / "lexidor";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::filesystem::path(home) / ".local" / "share" / "lexidor";
    }
    return {};
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    // Skips the program name in argv[0]; with argc 0 both ends are argv and the list is empty. The
    // braces pick the iterator-range constructor, since a char** does not convert to a string.
    return {argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0)};
}

bool StderrIsTerminal() noexcept {
    return ::isatty(STDERR_FILENO) != 0;
}

void UseUtf8Console() {}

} // namespace lexidor
