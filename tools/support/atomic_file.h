// Writing a file so that it appears complete or not at all: the bytes go to a new temporary file beside the
// target (".<name>.tmp-<pid>-<n>", same folder so that the rename cannot cross file systems), which is flushed to
// the disk and then renamed over the target. A failure, an exception or an interrupt (SIGINT, SIGTERM, SIGHUP,
// unless the caller ignores it) removes the temporary file, and the target stays as it was.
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

// `<target>: already exists`: a Commit that may not replace the target found one there.
class TargetExists : public WriteError {
public:
    using WriteError::WriteError;
};

// What Commit does with a target that exists at the moment of the rename.
enum class Existing {
    Replace, // replace it, keeping its permission bits
    Keep,    // keep it and fail with TargetExists, even when it appeared only after the writing began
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
    // Flushes the file to the disk, closes it, renames it to the target and flushes the folder, so that the new
    // name is on the disk too. A replaced file's permission bits (rwx for user, group, others) pass to the new one.
    // Throws WriteError `<target>: cannot write (<reason>)`, `<target>: cannot put the new file in place
    // (<reason>)` or TargetExists; when only the folder could not be flushed, the new file is in place and the
    // error says so.
    void Commit(Existing existing = Existing::Replace);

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
