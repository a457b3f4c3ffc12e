#include "console.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <string>

namespace lexidor::tools {

namespace {

// What is known of one stream: whether it is a console, and the start of a character its last text cut off.
struct Stream {
    std::FILE* file = nullptr;
    HANDLE console = nullptr; // nullptr: not a console
    std::string carry;
};

Stream& StreamOf(std::FILE* file) {
    // A tool writes to standard output and standard error; a few slots cover any other file as well.
    static Stream streams[4];
    for (Stream& stream : streams) {
        if (stream.file == file) {
            return stream;
        }
    }
    for (Stream& stream : streams) {
        if (stream.file == nullptr) {
            stream.file = file;
            const int fd = _fileno(file);
            const auto handle = fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
            DWORD mode = 0;
            if (handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode)) {
                stream.console = handle;
            }
            return stream;
        }
    }
    static Stream other; // not a console as far as anyone knows
    return other;
}

// Where the last whole character of text ends: a lead byte whose sequence runs past the end is held back.
std::size_t WholeCharacters(std::string_view text) {
    std::size_t back = 0;
    while (back < text.size() && back < 3 &&
           (static_cast<unsigned char>(text[text.size() - 1 - back]) & 0xC0) == 0x80) {
        ++back;
    }
    if (back == text.size()) {
        return text.size(); // continuation bytes alone: nothing to wait for
    }
    const auto lead = static_cast<unsigned char>(text[text.size() - 1 - back]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length > back + 1 && lead < 0xF8 ? text.size() - 1 - back : text.size();
}

} // namespace

bool WriteText(std::FILE* file, std::string_view utf8) {
    Stream& stream = StreamOf(file);
    if (stream.console == nullptr) {
        return utf8.empty() || std::fwrite(utf8.data(), 1, utf8.size(), file) == utf8.size();
    }
    // What stdio holds goes first, so that the order stays.
    if (std::fflush(file) != 0) {
        return false;
    }
    std::string text = std::move(stream.carry);
    text.append(utf8);
    const std::size_t whole = WholeCharacters(text);
    stream.carry.assign(text, whole, std::string::npos);
    text.resize(whole);
    if (text.empty()) {
        return true;
    }
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
    for (std::size_t done = 0; done < wide.size();) {
        // Pieces of a few thousand units: older consoles refuse one large write.
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
        DWORD written = 0;
        if (!::WriteConsoleW(stream.console, wide.data() + done, piece, &written, nullptr) || written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

} // namespace lexidor::tools
