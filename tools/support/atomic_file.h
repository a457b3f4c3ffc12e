// Writing a file so that it appears complete or not at all: the bytes go to a new temporary file beside the
// target (".<name>.tmp-<pid>-<n>", same folder so that the rename cannot cross file systems), which is flushed to
// the disk and then renamed over the target. A failure, an exception or an interrupt (SIGINT, SIGTERM, SIGHUP)
// removes the temporary file, and the target stays as it was.
//
//   AtomicFile file("out.dat");   // creates ".out.dat.tmp-4711-0"
//   file.Write(bytes);
//   file.Commit();                // "out.dat" now holds bytes; without Commit it is never touched
//
// Kept out of core on purpose: only lexidor-import writes files; the window and lexidor-find only read.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lexidor::tools {

// `<target>: <what failed> (<the system's reason>)`, one line.
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AtomicFile {
public:
    // Creates the temporary file. Throws WriteError `<target>: cannot create a file beside it (<reason>)`.
    explicit AtomicFile(const std::filesystem::path& target);
    // Removes the temporary file unless Commit succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends bytes. Throws WriteError `<target>: cannot write (<reason>)`.
    void Write(std::string_view bytes);
    // Flushes the file to the disk, closes it and renames it over the target. Throws WriteError
    // `<target>: cannot write (<reason>)` or `<target>: cannot put the new file in place (<reason>)`.
    void Commit();

    const std::filesystem::path& TempPath() const noexcept { return temp_; }

private:
    void Discard() noexcept;

    std::filesystem::path target_;
    std::filesystem::path temp_;
    int fd_ = -1;
    bool live_ = false;       // the temporary file exists and is ours to remove
    bool registered_ = false; // the interrupt handler knows it
};

// The whole job in one call: AtomicFile(target), Write(bytes), Commit().
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

} // namespace lexidor::tools
