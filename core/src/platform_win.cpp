#include <string>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX // libstdc++ for mingw defines it already
#define NOMINMAX
#endif
#include <windows.h>

#include "lexidor/platform.h"

namespace lexidor {

std::filesystem::path ExecutableDir() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return std::filesystem::current_path();
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2); // the name was cut short; try with more room
    }
    return std::filesystem::path(path).parent_path();
}

bool FileExists(const std::filesystem::path& path) noexcept {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace lexidor
