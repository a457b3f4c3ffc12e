/*
 * Writes the bytes to a descriptor that stays open as long as the object lives, because the name
 * under /proc/self/fd leads to them only until it is closed; the temporary file is the way out
 * when that name cannot be used.
 */
#include "memory_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

#include "lexidor/translate.h"

namespace lexidor::morph {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        // A signal may interrupt the write before any byte is taken; the same bytes are then tried
        // again.
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

} // namespace

MemoryFile::MemoryFile(std::string_view bytes) {
#if defined(__linux__)
    fd_ = ::memfd_create("lexidor-words", MFD_CLOEXEC);
    if (fd_ >= 0 && WriteAll(fd_, bytes) && ::access(("/proc/self/fd/" + std::to_string(fd_)).c_str(), R_OK) == 0) {
        name_ = "/proc/self/fd/" + std::to_string(fd_);
        return;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
#endif
    // No memory file (another system, or no /proc): a temporary file, removed once it has been read.
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/lexidor-words-XXXXXX";
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0 || !WriteAll(fd_, bytes)) {
        // Saved first, since close and unlink may set errno themselves.
        const int error = errno;
        if (fd_ >= 0) {
            ::close(fd_);
            ::unlink(name.c_str());
        }
        throw std::runtime_error(Format(Tr("cannot hold the word list for Hunspell: %s"), {std::strerror(error)}));
    }
    name_ = name;
}

MemoryFile::~MemoryFile() {
    // Only the temporary file has a directory entry to remove.
    if (!name_.starts_with("/proc/")) {
        ::unlink(name_.c_str());
    }
    ::close(fd_);
}

} // namespace lexidor::morph
