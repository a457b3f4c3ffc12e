// The few places where the system differs between Windows and POSIX.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lexidor {

// Folder of the running executable (Windows: GetModuleFileNameW; Linux: /proc/self/exe).
std::filesystem::path ExecutableDir();
// True when a regular file (or a link to one) exists at path; a directory of that name does not count.
bool FileExists(const std::filesystem::path& path) noexcept;
// lexidor.dat beside the running executable.
std::filesystem::path DataFilePath();

// The program's arguments after its name, as UTF-8. On Windows they are taken again from the wide command line,
// since argv there is in the ANSI code page and loses every character outside it (Czech letters included).
std::vector<std::string> Utf8Arguments(int argc, char** argv);
// On Windows: a console shows UTF-8 bytes as text only in its UTF-8 code page, so that is switched on and the
// console's own code page comes back when the program ends. Elsewhere nothing.
void UseUtf8Console();

} // namespace lexidor
