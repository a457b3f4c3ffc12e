// The scratch file on POSIX (scratch_file.h): opened without a name where the system can (O_TMPFILE), else made
// by mkstemp and unlinked at once, so that nothing is left behind even by SIGKILL.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "atomic_file.h" // WriteError
#include "i18n.h"
#include "lexidor/platform.h"
#include "scratch_file.h"

namespace lexidor::tools {

namespace fs = std::filesystem;

namespace {

// An empty TMPDIR counts as unset and gives /tmp.
fs::path TempFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? fs::path(folder) : fs::path("/tmp");
}

} // namespace

ScratchFile::ScratchFile() : folder_(TempFolder()) {
    int fd = -1;
#ifdef O_TMPFILE
    // Opens the folder itself, and the file never gets a name. Where the system or the file system
    // refuses this, fd stays negative and mkstemp below has its turn.
    fd = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
    if (fd < 0) {
        // mkstemp writes the chosen name over the X's, so it needs a buffer it may change, and
        // unlink then uses that name.
        std::string name = (folder_ / "lexidor-scratch-XXXXXX").string();
        fd = ::mkstemp(name.data());
        if (fd >= 0) {
            ::unlink(name.c_str());
        }
    }
    if (fd < 0) {
        throw WriteError(PathToUtf8(folder_) + ": " + _("cannot create a temporary file in it") + " (" +
                         std::strerror(errno) + ")");
    }
    handle_ = fd;
}

ScratchFile::~ScratchFile() {
    ::close(static_cast<int>(handle_));
}

// pwrite may take fewer bytes than offered, so the loop goes on with the rest. size_ grows with
// every piece written; after a failure the next call starts behind the bytes that did get out.
std::uint64_t ScratchFile::Append(std::string_view bytes) {
    const std::uint64_t at = size_;
    while (!bytes.empty()) {
        const auto n = ::pwrite(static_cast<int>(handle_), bytes.data(), bytes.size(), static_cast<off_t>(size_));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A result of 0 sets no errno, so a full disk is given as the reason.
            const std::string reason = std::strerror(n < 0 ? errno : ENOSPC);
            throw WriteError(PathToUtf8(folder_) + ": " + Format(_("cannot write (%s)"), {reason}));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        size_ += static_cast<std::uint64_t>(n);
    }
    return at;
}

// Reads at a given offset without moving a file position, so reads and appends can alternate
// freely. Reaching the end of the file early means the range was not all appended, and is reported
// as EIO.
void ScratchFile::ReadAt(std::uint64_t offset, char* into, std::size_t size) {
    while (size > 0) {
        const auto n = ::pread(static_cast<int>(handle_), into, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const std::string reason = std::strerror(n < 0 ? errno : EIO);
            throw WriteError(PathToUtf8(folder_) + ": " + Format(_("cannot read (%s)"), {reason}));
        }
        into += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
}

} // namespace lexidor::tools
