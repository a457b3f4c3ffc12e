/*
 * Answers the platform questions through the wide Windows API, so that paths and arguments do not
 * pass through the ANSI code page. Arguments are read from the process command line and converted
 * to UTF-8, whatever main received. Only the console code page is kept as state, from the first
 * UseUtf8Console call until the process exits.
 */
#include <string>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX // libstdc++ for mingw defines it already
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <io.h>
#include <shellapi.h> // needs windows.h first
#include <vector>

#include "lexidor/platform.h"

namespace lexidor {

std::filesystem::path ExecutableDir() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return std::filesystem::current_path();
        }
        // A name that fits returns its length without the terminator, so less than the buffer
        // size; a truncated one returns the full buffer size. Equality therefore means trying
        // again, with 260 characters growing to 520 and so on.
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

std::filesystem::path UserDictionaryDir() {
    // The wide variable: the folder of a user with a Czech name is not in the ANSI code page.
    const wchar_t* roaming = ::_wgetenv(L"APPDATA");
    if (roaming == nullptr || roaming[0] == L'\0') {
        return {};
    }
    return std::filesystem::path(roaming) / L"Lexidor";
}

std::vector<std::string> Utf8Arguments(int, char**) {
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) {
        return args;
    }
    for (int i = 1; i < count; ++i) {
        const int wideLength = static_cast<int>(wcslen(wide[i]));
        std::string arg;
        // WideCharToMultiByte fails on a length of 0, so an empty argument skips the conversion
        // but is still added, keeping the positions of those after it. The first call only
        // measures; with an explicit length neither call counts a terminator.
        if (wideLength > 0) {
            const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide[i], wideLength, nullptr, 0, nullptr, nullptr);
            arg.resize(static_cast<std::size_t>(size));
            ::WideCharToMultiByte(CP_UTF8, 0, wide[i], wideLength, arg.data(), size, nullptr, nullptr);
        }
        args.push_back(std::move(arg));
    }
    ::LocalFree(wide);
    return args;
}

bool StderrIsTerminal() noexcept {
    return ::_isatty(::_fileno(stderr)) != 0;
}

void UseUtf8Console() {
    static const UINT previous = ::GetConsoleOutputCP();
    // 0 means there is no console to change. previous is static, so the exit handler can use it
    // without a capture, which atexit's plain function pointer would not allow.
    if (previous != 0 && previous != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) {
        std::atexit([] { ::SetConsoleOutputCP(previous); });
    }
}

} // namespace lexidor
