#include "terminal.h"

#include <cstdlib>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <io.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace lexidor::find {

bool IsTerminal(std::FILE* in) noexcept {
#ifdef _WIN32
    return _isatty(_fileno(in)) != 0;
#else
    return ::isatty(::fileno(in)) != 0;
#endif
}

QueryReader::QueryReader(std::FILE* in, std::FILE* err) : in_(in), err_(err) {
#ifndef _WIN32
    // Loaded here and not linked, so that a lookup from the command line starts without it.
    void* library = nullptr;
    for (const char* name : {"libreadline.so.8", "libreadline.so"}) {
        library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr) {
            break;
        }
    }
    if (library == nullptr) {
        return;
    }
    auto** instream = static_cast<std::FILE**>(::dlsym(library, "rl_instream"));
    auto** outstream = static_cast<std::FILE**>(::dlsym(library, "rl_outstream"));
    readline_ = reinterpret_cast<char* (*)(const char*)>(::dlsym(library, "readline"));
    addHistory_ = reinterpret_cast<void (*)(const char*)>(::dlsym(library, "add_history"));
    if (instream == nullptr || outstream == nullptr || readline_ == nullptr || addHistory_ == nullptr) {
        readline_ = nullptr;
        return;
    }
    // The prompt and the echo of the line go to standard error, so that standard output holds only the answers.
    *instream = in_;
    *outstream = err_;
#endif
}

// readline stays loaded: it keeps the terminal's state and the history in memory of its own until the end.
QueryReader::~QueryReader() = default;

std::optional<std::string> QueryReader::Next(const char* prompt) {
    if (readline_ != nullptr) {
        char* line = readline_(prompt);
        if (line == nullptr) {
            std::fputc('\n', err_); // the prompt's line ends, so that the shell's prompt starts a line of its own
            return std::nullopt;
        }
        std::string text(line);
        std::free(line);
        if (!text.empty()) {
            addHistory_(text.c_str());
        }
        return text;
    }
    std::fputs(prompt, err_);
    std::fflush(err_);
#ifdef _WIN32
    const HANDLE console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(in_)));
    DWORD mode = 0;
    if (::GetConsoleMode(console, &mode)) {
        std::wstring wide;
        for (;;) {
            wchar_t unit = 0;
            DWORD read = 0;
            if (!::ReadConsoleW(console, &unit, 1, &read, nullptr) || read == 0 || (unit == 26 && wide.empty())) {
                return std::nullopt; // Ctrl+Z at the start of a line ends the input, as it does in a console
            }
            if (unit == L'\n') {
                break;
            }
            if (unit != L'\r') {
                wide += unit;
            }
        }
        std::string text;
        if (!wide.empty()) {
            const int length = static_cast<int>(wide.size());
            const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
            text.resize(static_cast<std::size_t>(size));
            ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), size, nullptr, nullptr);
        }
        return text;
    }
#endif
    std::string text;
    for (;;) {
        const int c = std::fgetc(in_);
        if (c == EOF) {
            if (text.empty()) {
                std::fputc('\n', err_);
                return std::nullopt;
            }
            return text;
        }
        if (c == '\n') {
            if (!text.empty() && text.back() == '\r') {
                text.pop_back();
            }
            return text;
        }
        text += static_cast<char>(c);
    }
}

} // namespace lexidor::find
