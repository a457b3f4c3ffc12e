// The few places where the system differs between Windows and POSIX.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lexidor {

// Folder of the running executable (Windows: GetModuleFileNameW; Linux: /proc/self/exe).
std::filesystem::path ExecutableDir();
// True when a regular file (or a link to one) exists at path; a directory of that name does not count.
bool FileExists(const std::filesystem::path& path) noexcept;
// lexidor.dat beside the running executable.
std::filesystem::path DataFilePath();
// The folder of the user's own dictionaries: $XDG_DATA_HOME/lexidor, or ~/.local/share/lexidor when that is unset
// or not an absolute path; on Windows %APPDATA%\Lexidor. Empty when the system names no such place.
//   XDG_DATA_HOME=/data -> /data/lexidor;  unset, HOME=/home/eva -> /home/eva/.local/share/lexidor
std::filesystem::path UserDictionaryDir();

// The program's arguments after its name, as UTF-8. On Windows they are taken again from the wide command line,
// since argv there is in the ANSI code page and loses every character outside it (Czech letters included).
std::vector<std::string> Utf8Arguments(int argc, char** argv);
// A path as UTF-8 text, for messages and for building names, and back: "/tmp/čaj.dat" <-> "/tmp/čaj.dat". On
// Windows the native name is wide and converts exactly; elsewhere the bytes stay as they are.
std::string PathToUtf8(const std::filesystem::path& path);
std::filesystem::path PathFromUtf8(std::string_view utf8);
// True when standard error goes to a terminal (a console on Windows), where a progress bar may be drawn.
bool StderrIsTerminal() noexcept;
// On Windows: a console shows UTF-8 bytes as text only in its UTF-8 code page, so that is switched on and the
// console's own code page comes back when the program ends. Elsewhere nothing.
void UseUtf8Console();

} // namespace lexidor
