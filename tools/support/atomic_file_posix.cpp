// The atomic writes' calls on POSIX (atomic_file_platform.h).
#include <cerrno>
#include <csignal>
#include <cstdio> // renameat2
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "atomic_file_platform.h"

namespace lexidor::tools::platform {

namespace {

// Every signal whose default ends the program, but SIGKILL. Those that others send (a terminal, kill, a closed
// pipe, a limit on the time or the size of a file) are held back during the renames; the real-time signals, whose
// numbers are known only when the program runs, are added to them.
constexpr int kSent[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE,   SIGALRM, SIGTERM, SIGUSR1,   SIGUSR2,
                         SIGXCPU, SIGXFSZ, SIGPOLL, SIGVTALRM, SIGPROF, SIGPWR,  SIGSTKFLT, SIGABRT};
// Raised by a fault of the program itself: never blocked, since a fault with its signal blocked ends the program
// at once.
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS};

sigset_t InterruptSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kSent) {
        sigaddset(&set, sig);
    }
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) {
        sigaddset(&set, sig);
    }
    return set;
}

void CatchIfDefault(int sig, void (*handler)(int)) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, nullptr);
}

// The mask before HoldInterrupts, for ReleaseInterrupts.
sigset_t g_held{};

Placed Failed(std::string& reason) {
    reason = std::strerror(errno);
    return Placed::Failed;
}

} // namespace

int OpenNew(const fs::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

long WriteSome(int fd, const char* data, std::size_t size) {
    return static_cast<long>(::write(fd, data, size));
}

long WriteSomeAt(int fd, const char* data, std::size_t size, std::uint64_t offset) {
    return static_cast<long>(::pwrite(fd, data, size, static_cast<off_t>(offset)));
}

bool Flush(int fd) {
    return ::fsync(fd) == 0;
}

bool Close(int fd) {
    return ::close(fd) == 0;
}

void Unlink(const char* path) {
    ::unlink(path);
}

int ProcessId() {
    return static_cast<int>(::getpid());
}

void CatchEndingSignals(void (*handler)(int)) {
    for (int sig : kSent) {
        CatchIfDefault(sig, handler);
    }
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) {
        CatchIfDefault(sig, handler);
    }
    for (int sig : kFaults) {
        CatchIfDefault(sig, handler);
    }
}

void HoldInterrupts() {
    const sigset_t set = InterruptSet();
    ::sigprocmask(SIG_BLOCK, &set, &g_held);
}

void ReleaseInterrupts() {
    ::sigprocmask(SIG_SETMASK, &g_held, nullptr);
}

// Blocked signals wait in the kernel: the handler runs only once they are let through, with the set in place.
void HandlerStarts() {}

bool SignalPending() {
    sigset_t pending;
    sigemptyset(&pending);
    if (::sigpending(&pending) != 0) {
        return false;
    }
    const sigset_t held = InterruptSet();
    for (int sig = 1; sig <= SIGRTMAX; ++sig) {
        if (sigismember(&held, sig) == 1 && sigismember(&pending, sig) == 1) {
            return true;
        }
    }
    return false;
}

// The replaced file's rwx bits for user, group and others pass to the new file (set-id bits do not: they belong
// to no dictionary). Nothing to keep when the target is no regular file.
void KeepPermissions(const fs::path& target, int fd) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        ::fchmod(fd, info.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO));
    }
}

// A file system that cannot flush a folder (EINVAL) has nothing to flush.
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

Placed Replace(const fs::path& from, const fs::path& to, std::string& reason) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? Placed::Done : Failed(reason);
}

// renameat2 with RENAME_NOREPLACE where the kernel and the file system have it, else a hard link, which fails as
// well when the name is taken. Only a file system without either (FAT) falls back to a look before an ordinary
// rename.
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

Aside KeepAsideAs(const fs::path& target, const fs::path& aside, std::string& reason, bool move) {
    // A second name for the old file: the target stays in place until the new file replaces it.
    if (!move && ::link(target.c_str(), aside.c_str()) == 0) {
        return Aside::Kept;
    }
    if (move || errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EMLINK) {
        // Moved aside (with no hard links here, as on FAT, the target is missing until the rename).
        struct stat info {};
        if (::lstat(aside.c_str(), &info) == 0) {
            return Aside::Taken;
        }
        if (::rename(target.c_str(), aside.c_str()) == 0) {
            return Aside::Kept;
        }
    }
    if (errno == EEXIST) {
        return Aside::Taken;
    }
    reason = std::strerror(errno);
    return Aside::Failed;
}

// With a second name the target is still the old file, and the second name alone goes; a moved file goes back.
void TakeBack(const fs::path& target, const fs::path& aside) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0) {
        ::unlink(aside.c_str());
    } else {
        ::rename(aside.c_str(), target.c_str());
    }
}

std::optional<FileId> IdentityOf(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// flock, not fcntl's record locks: those belong to the process and would be let go by the close of any other
// descriptor of the file. The holder removes the file before it lets go, so a writer that was waiting on it may
// hold a lock on a file that has no name any more: it looks whether the name still stands for the file it locked,
// and else begins again with the new one. O_NOFOLLOW: a link planted under the name is not followed. Opened for
// writing where it may be (NFS locks only such a file), else for reading (flock needs no more).
Locked TryLockFolder(const fs::path& folder, LockHandle& handle, std::string& reason) {
    const fs::path path = folder / kLockName;
    for (;;) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EACCES) {
            fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC); // another's, which we may only read
        }
        if (fd < 0) {
            reason = std::strerror(errno);
            return Locked::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK || error == EINTR || error == ENOLCK) {
                return Locked::Busy;
            }
            // No writer can lock here, so none relies on the file.
            ::unlink(path.c_str());
            return Locked::Unsupported;
        }
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            handle = fd;
            return Locked::Taken;
        }
        ::close(fd);
    }
}

void UnlockFolder(const fs::path& folder, LockHandle handle) {
    ::unlink((folder / kLockName).c_str());
    ::close(static_cast<int>(handle));
}

} // namespace lexidor::tools::platform
