// Bytes a tool sets aside while it works, when they would cost too much memory: a file in the system's folder for
// temporary files (TMPDIR; on Windows TMP or TEMP) that no other program can open by a name and that goes away when
// it is closed or the program ends, however it ends.
//   ScratchFile scratch;                      // creates it
//   const auto at = scratch.Append("abc");   // 0; then "de" -> 3
//   scratch.ReadAt(at, into, 3);              // "abc"
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace lexidor::tools {

class ScratchFile {
public:
    // Throws WriteError `<folder>: cannot create a temporary file in it (<reason>)`.
    ScratchFile();
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Appends bytes and returns where they start. Throws WriteError `<folder>: cannot write (<reason>)`.
    std::uint64_t Append(std::string_view bytes);
    // Reads size bytes from offset, all of them appended before. Throws WriteError `<folder>: cannot read
    // (<reason>)`.
    void ReadAt(std::uint64_t offset, char* into, std::size_t size);

private:
    std::filesystem::path folder_;
    std::uint64_t size_ = 0;
    std::intptr_t handle_ = -1; // a file descriptor, or a Windows HANDLE
};

} // namespace lexidor::tools
