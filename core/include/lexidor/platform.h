// The few places where the system differs between Windows and POSIX.
#pragma once

#include <filesystem>

namespace lexidor {

// Folder of the running executable (Windows: GetModuleFileNameW; Linux: /proc/self/exe).
std::filesystem::path ExecutableDir();
// True when a regular file (or a link to one) exists at path; a directory of that name does not count.
bool FileExists(const std::filesystem::path& path) noexcept;
// lexidor.dat beside the running executable.
std::filesystem::path DataFilePath();

} // namespace lexidor
