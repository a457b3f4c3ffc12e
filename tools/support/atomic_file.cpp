#include "atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cstdio> // renameat2
#include <unistd.h>
#endif

#include "lexidor/platform.h"

namespace lexidor::tools {
namespace fs = std::filesystem;

namespace {

// The few calls that are spelt differently on Windows. Paths go in their native form: wide on Windows, where a
// narrow name would be read in the ANSI code page and miss a name with Czech letters.
#ifdef _WIN32
// The errno the C runtime gives the same failures, for the messages and the retry on a name that is taken.
int ErrnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    default:
        return EINVAL;
    }
}
// Unlike _wopen, shared for deletion: the interrupt handler's unlink must succeed while the file is still open,
// and the system then removes the file as its last handle closes, at the latest when the process ends. Not
// inherited by child processes, as O_CLOEXEC does on POSIX.
int OpenNew(const fs::path& path) {
    const HANDLE handle =
        ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = ErrnoOf(::GetLastError());
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0); // binary: no _O_TEXT
    if (fd < 0) {
        const int error = errno;
        ::CloseHandle(handle);
        ::DeleteFileW(path.c_str());
        errno = error;
    }
    return fd;
}
long WriteSome(int fd, const char* data, std::size_t size) {
    return _write(fd, data, static_cast<unsigned>(size));
}
bool Flush(int fd) {
    return _commit(fd) == 0;
}
bool Close(int fd) {
    return _close(fd) == 0;
}
void Unlink(const wchar_t* path) {
    _wunlink(path);
}
int ProcessId() {
    return _getpid();
}
constexpr int kInterrupts[] = {SIGINT, SIGTERM};

enum class Placed { Done, Exists, Failed };
// Windows keeps no permission bits of this kind, and its renames need no flush of the folder.
void KeepPermissions(const fs::path&, int) {}
int FlushFolder(const fs::path&) {
    return 0;
}
std::string SystemReason(DWORD error) {
    return std::system_category().message(static_cast<int>(error));
}
Placed Replace(const fs::path& from, const fs::path& to, std::string& reason) {
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return Placed::Done;
    }
    reason = SystemReason(::GetLastError());
    return Placed::Failed;
}
// Without MOVEFILE_REPLACE_EXISTING the move fails, in one step, when the target exists.
Placed PlaceNew(const fs::path& from, const fs::path& to, std::string& reason) {
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
        return Placed::Done;
    }
    const DWORD error = ::GetLastError();
    reason = SystemReason(error);
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? Placed::Exists : Placed::Failed;
}
#else
int OpenNew(const fs::path& path) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
long WriteSome(int fd, const char* data, std::size_t size) {
    return static_cast<long>(write(fd, data, size));
}
bool Flush(int fd) {
    return fsync(fd) == 0;
}
bool Close(int fd) {
    return close(fd) == 0;
}
void Unlink(const char* path) {
    unlink(path);
}
int ProcessId() {
    return static_cast<int>(getpid());
}
constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

enum class Placed { Done, Exists, Failed };

// The replaced file's rwx bits for user, group and others pass to the new file (set-id bits do not: they belong
// to no dictionary). Nothing to keep when the target is no regular file.
void KeepPermissions(const fs::path& target, int fd) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        ::fchmod(fd, info.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO));
    }
}

// 0, or the errno of the failed fsync. A file system that cannot flush a folder (EINVAL) has nothing to flush.
int FlushFolder(const fs::path& target) {
    const auto dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return error;
}

Placed Failed(std::string& reason) {
    reason = std::strerror(errno);
    return Placed::Failed;
}

Placed Replace(const fs::path& from, const fs::path& to, std::string& reason) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? Placed::Done : Failed(reason);
}

// Never over a file that exists at the moment of the move, however late it appeared: renameat2 with
// RENAME_NOREPLACE where the kernel and the file system have it, else a hard link, which fails as well when the
// name is taken. Only a file system without either (FAT) falls back to a look before an ordinary rename.
Placed PlaceNew(const fs::path& from, const fs::path& to, std::string& reason) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return Placed::Done;
    }
    if (errno == EEXIST) {
        return Placed::Exists;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return Failed(reason);
    }
#endif
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return Placed::Done;
    }
    if (errno == EEXIST) {
        return Placed::Exists;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) {
        return Failed(reason);
    }
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) {
        return Placed::Exists;
    }
    return Replace(from, to, reason);
}
#endif

// The temporary file being filled, for the interrupt handler, which may only call async-signal-safe functions
// (unlink) and so cannot reach the object. One file at a time: a second one open at once is not registered.
// The handler removes the file by its name and leaves the descriptor alone: on Windows a Ctrl+C runs it on a
// thread of its own while the main thread may still be writing, and the file is open for deletion (OpenNew).
fs::path::value_type g_tempPath[4096];
std::atomic<bool> g_haveTemp{false};
std::atomic<bool> g_slotTaken{false};

extern "C" void RemoveTempAndDie(int sig);

// A signal the caller ignores stays ignored (nohup ignores SIGHUP, a shell SIGINT for a job in the background):
// the program must outlive it, as it would without a temporary file.
void CatchUnlessIgnored(int sig) {
#ifdef _WIN32
    if (std::signal(sig, RemoveTempAndDie) == SIG_IGN) {
        std::signal(sig, SIG_IGN);
    }
#else
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = RemoveTempAndDie;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
#endif
}

extern "C" void RemoveTempAndDie(int sig) {
    if (g_haveTemp.load()) {
        Unlink(g_tempPath);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

bool Register(const fs::path& temp) {
    const auto& text = temp.native();
    bool expected = false;
    if (text.empty() || text.size() >= std::size(g_tempPath)) {
        return false;
    }
    // Claim the slot before filling it, so that the handler never sees half a name.
    if (!g_slotTaken.compare_exchange_strong(expected, true)) {
        return false;
    }
    std::copy(text.begin(), text.end(), g_tempPath);
    g_tempPath[text.size()] = 0;
    g_haveTemp = true;
    for (int sig : kInterrupts) {
        CatchUnlessIgnored(sig);
    }
    return true;
}

void Unregister() {
    g_haveTemp = false;
    g_slotTaken = false;
    // The handlers stay: with nothing registered they only end the program as the default would.
}

WriteError Failure(const fs::path& target, const std::string& what, const std::string& reason) {
    return WriteError(PathToUtf8(target) + ": " + what + " (" + reason + ")");
}

} // namespace

AtomicFile::AtomicFile(const fs::path& target) : target_(target) {
    const auto dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        fs::path name = ".";
        name += target.filename();
        name += ".tmp-" + std::to_string(ProcessId()) + "-" + std::to_string(attempt);
        temp_ = dir / name;
        fd_ = OpenNew(temp_);
        if (fd_ < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        throw Failure(target_, "cannot create a file beside it", std::strerror(errno));
    }
    live_ = true;
    registered_ = Register(temp_);
}

AtomicFile::~AtomicFile() {
    Discard();
}

void AtomicFile::Discard() noexcept {
    if (!live_) {
        return;
    }
    if (fd_ >= 0) {
        Close(fd_);
    }
    fd_ = -1;
    std::error_code ec;
    fs::remove(temp_, ec);
    if (registered_) {
        Unregister();
    }
    registered_ = false;
    live_ = false;
}

void AtomicFile::Write(std::string_view bytes) {
    if (!live_) {
        throw WriteError(PathToUtf8(target_) + ": cannot write (the file is already closed)");
    }
    while (!bytes.empty()) {
        const auto n = WriteSome(fd_, bytes.data(), std::min<std::size_t>(bytes.size(), 1u << 30));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            Discard();
            throw Failure(target_, "cannot write", std::strerror(error));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void AtomicFile::Commit(Existing existing) {
    if (!live_) {
        throw WriteError(PathToUtf8(target_) + ": cannot write (the file is already closed)");
    }
    if (existing == Existing::Replace) {
        KeepPermissions(target_, fd_);
    }
    const bool flushed = Flush(fd_);
    const int flushError = errno;
    const bool closed = Close(fd_);
    const int closeError = errno;
    fd_ = -1;
    if (!flushed || !closed) {
        Discard();
        throw Failure(target_, "cannot write", std::strerror(flushed ? closeError : flushError));
    }
    std::string reason;
    const Placed placed =
        existing == Existing::Replace ? Replace(temp_, target_, reason) : PlaceNew(temp_, target_, reason);
    if (placed != Placed::Done) {
        Discard();
        if (placed == Placed::Exists) {
            throw TargetExists(PathToUtf8(target_) + ": already exists");
        }
        throw Failure(target_, "cannot put the new file in place", reason);
    }
    if (registered_) {
        Unregister();
    }
    registered_ = false;
    live_ = false;
    if (const int error = FlushFolder(target_); error != 0) {
        throw Failure(target_, "the new file is in place, but its folder could not be flushed to the disk",
                      std::strerror(error));
    }
}

void WriteFileAtomically(const fs::path& target, std::string_view bytes) {
    AtomicFile file(target);
    file.Write(bytes);
    file.Commit();
}

} // namespace lexidor::tools
