// The one way core reads a dictionary's bytes: a regular file (a link to one is fine), or standard input when
// the caller asks for it by name. Anything else (a named pipe, a device, a folder) is refused at once, without
// waiting for a writer and without reading an endless source until memory runs out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "lexidor/dictionary.h" // LoadError
#include "lexidor/translate.h"

namespace lexidor {

// The reason every reader gives when a file turns out shorter than it was when it was opened (another program cut
// it short while it was read): `Cannot open file "<full path>". The file became shorter while it was read`.
inline constexpr const char* kFileBecameShorter = TrNoop("The file became shorter while it was read");

class InputFile {
public:
    // Opens path without blocking. Throws LoadError `Cannot open file "<full path>". <reason>`; the reason for
    // anything but a regular file is the system's text for a folder, else "Not a regular file".
    explicit InputFile(const std::filesystem::path& path);
    // Standard input, read to its end, whatever it is; failures say `Cannot read standard input. <reason>`.
    static InputFile StandardInput();
    ~InputFile();
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&&) = delete;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Reads up to size bytes into into; 0 only at the end. Throws LoadError.
    std::size_t Read(char* into, std::size_t size);
    // Reads up to size bytes from offset of a file (not standard input), so that a compressed dictionary's chunks
    // can be read in any order; 0 only at the end. Where Read goes on afterwards is not defined (Windows moves
    // it, POSIX does not). Throws LoadError.
    std::size_t ReadAt(std::uint64_t offset, char* into, std::size_t size);
    // The size a regular file had when it was opened; 0 for standard input.
    std::uint64_t SizeAtOpen() const noexcept { return sizeAtOpen_; }
    // The failure text for reason, naming the file (or standard input).
    std::string FailureText(const std::string& reason) const;
    // The LoadError of that text, carrying reason alone.
    LoadError Failure(const std::string& reason) const;

private:
    InputFile() = default;
    [[noreturn]] void FailWithSystemError() const;

    std::filesystem::path path_; // empty for standard input
    bool standardInput_ = false;
    bool owned_ = false; // closed by the destructor
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
    std::uint64_t sizeAtOpen_ = 0;
};

} // namespace lexidor
