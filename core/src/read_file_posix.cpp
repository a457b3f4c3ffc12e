/*
 * Opens a regular file or takes standard input, and reads it through one descriptor, either in
 * sequence with Read or at a given offset with ReadAt. A file's descriptor is owned and closed by
 * the object; that of standard input is only borrowed. System errors while reading are thrown as a
 * LoadError whose text depends on which of the two is being read.
 */
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lexidor/byte_buffer.h"
#include "lexidor/dictionary.h"
#include "lexidor/input_file.h"
#include "lexidor/translate.h"

namespace lexidor {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& reason) {
    throw OpenFailure(path, reason);
}

} // namespace

InputFile::InputFile(const std::filesystem::path& path) : path_(path) {
    // O_NONBLOCK: opening a named pipe would otherwise wait for a writer; the type is checked right after.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        Fail(path, std::strerror(errno));
    }
    owned_ = true;
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        // close may overwrite errno, so it is saved first. The descriptor is closed here because
        // the destructor does not run for an object whose constructor throws.
        const int error = errno;
        ::close(std::exchange(fd_, -1));
        Fail(path, std::strerror(error));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(std::exchange(fd_, -1));
        Fail(path, S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : Tr("Not a regular file"));
    }
    // Only the open needed O_NONBLOCK; it is cleared again, and a failure to read the flags is
    // tolerated.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags != -1) {
        ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    }
    sizeAtOpen_ = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

InputFile InputFile::StandardInput() {
    InputFile input;
    input.standardInput_ = true;
    input.fd_ = STDIN_FILENO;
    return input;
}

// The source gives up both ownership and descriptor, so that its destructor does not close the
// file the new object reads.
InputFile::InputFile(InputFile&& other) noexcept
    : path_(std::move(other.path_)), standardInput_(other.standardInput_), owned_(std::exchange(other.owned_, false)),
      fd_(std::exchange(other.fd_, -1)), sizeAtOpen_(other.sizeAtOpen_) {}

InputFile::~InputFile() {
    if (owned_ && fd_ >= 0) {
        ::close(fd_);
    }
}

// Returns what one read delivers, which may be less than size; 0 for a nonzero size means the end.
// A call interrupted by a signal before any data came is repeated.
std::size_t InputFile::Read(char* into, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd_, into, size);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            FailWithSystemError();
        }
    }
}

// pread leaves the file position alone, so these calls do not disturb a sequence of Read calls. It
// needs a seekable input and fails on a pipe.
std::size_t InputFile::ReadAt(std::uint64_t offset, char* into, std::size_t size) {
    for (;;) {
        const ssize_t got = ::pread(fd_, into, size, static_cast<off_t>(offset));
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            FailWithSystemError();
        }
    }
}

std::string InputFile::FailureText(const std::string& reason) const {
    return standardInput_ ? "Cannot read standard input. " + reason : OpenFailureText(path_, reason);
}

LoadError InputFile::Failure(const std::string& reason) const {
    return LoadError(FailureText(reason), reason, path_); // path_ is empty for standard input
}

// Must directly follow the failed call, while errno still holds its error.
void InputFile::FailWithSystemError() const {
    throw Failure(std::strerror(errno));
}

} // namespace lexidor
