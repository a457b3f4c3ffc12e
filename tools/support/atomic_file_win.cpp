// The atomic writes' calls on Windows (atomic_file_platform.h).
#include <atomic>
#include <cerrno>
#include <csignal>
#include <system_error>

#include <fcntl.h>
#include <io.h>
#include <process.h>
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "atomic_file_platform.h"

namespace lexidor::tools::platform {

namespace {

// Every signal of the C runtime whose default ends the program: Ctrl+C, Ctrl+Break (and the console closed),
// terminate, abort.
constexpr int kEndingSignals[] = {SIGINT, SIGBREAK, SIGTERM, SIGABRT};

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

std::string SystemReason(DWORD error) {
    return std::system_category().message(static_cast<int>(error));
}

// Who holds the targets: nobody (0), a set being put in place (1), or the handler ending the program (2). Ctrl+C
// runs the handler on a thread of its own, concurrently with the main thread: each side takes the targets only
// from nobody, so that the handler never removes files while a set is half renamed, and a set is never begun once
// the handler is at work.
constexpr int kNobody = 0, kCommitting = 1, kEnding = 2;
std::atomic<int> g_holder{kNobody};
std::atomic<DWORD> g_committer{0};

} // namespace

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

// Windows has no pwrite for a descriptor: the position goes there and back to the end, where Write appends.
long WriteSomeAt(int fd, const char* data, std::size_t size, std::uint64_t offset) {
    if (_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0) {
        return -1;
    }
    const long n = _write(fd, data, static_cast<unsigned>(size));
    const int error = errno;
    if (_lseeki64(fd, 0, SEEK_END) < 0) {
        return -1;
    }
    errno = error;
    return n;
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

void CatchEndingSignals(void (*handler)(int)) {
    for (int sig : kEndingSignals) {
        const auto before = std::signal(sig, handler);
        if (before != SIG_DFL && before != SIG_ERR) {
            std::signal(sig, before); // ignored, or handled by another part of the program
        }
    }
}

void HoldInterrupts() {
    for (int nobody = kNobody; !g_holder.compare_exchange_strong(nobody, kCommitting); nobody = kNobody) {
        ::Sleep(nobody == kEnding ? INFINITE : 1); // the handler is ending the program: never touch a target
    }
    g_committer = ::GetCurrentThreadId();
}

void ReleaseInterrupts() {
    g_committer = 0;
    g_holder = kNobody;
}

// Takes the targets for the handler: waits for a set being put in place, unless the handler runs on the very
// thread that is putting it (a raise() of the program's own), which cannot wait for itself.
void HandlerStarts() {
    for (int nobody = kNobody; !g_holder.compare_exchange_strong(nobody, kEnding); nobody = kNobody) {
        if (nobody == kEnding || g_committer.load() == ::GetCurrentThreadId()) {
            return;
        }
        ::Sleep(1);
    }
}

// Nothing waits in the system: the handler runs at once on its own thread, and says so before it waits.
bool SignalPending() {
    return false;
}

// Windows keeps no permission bits of this kind.
void KeepPermissions(const fs::path&, int) {}

// Its renames need no flush of the folder.
int FlushFolder(const fs::path&) {
    return 0;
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

// Windows has no second name to give: the old file always moves aside.
Aside KeepAsideAs(const fs::path& target, const fs::path& aside, std::string& reason, bool) {
    if (::MoveFileExW(target.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) {
        return Aside::Kept;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
        return Aside::Taken;
    }
    reason = SystemReason(error);
    return Aside::Failed;
}

void TakeBack(const fs::path& target, const fs::path& aside) {
    std::string ignored;
    Replace(aside, target, ignored);
}

std::optional<FileId> IdentityOf(const fs::path& path) {
    const HANDLE handle = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
    ::CloseHandle(handle);
    if (!known) {
        return std::nullopt;
    }
    return FileId{info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// Every writer opens the lock file to be deleted when its last handle closes: the file goes once no writer holds
// or waits for it. Meanwhile the name cannot be opened again (the deletion is pending), which is told as Busy, as
// the lock of another writer is, so that a second file never stands beside the one still held.
Locked TryLockFolder(const fs::path& folder, LockHandle& handle, std::string& reason) {
    const fs::path path = folder / kLockName;
    const HANDLE file =
        ::CreateFileW(path.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
            return Locked::Busy;
        }
        reason = SystemReason(error);
        return Locked::Failed;
    }
    OVERLAPPED whole{};
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(file);
        return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? Locked::Busy : Locked::Unsupported;
    }
    handle = reinterpret_cast<LockHandle>(file);
    return Locked::Taken;
}

void UnlockFolder(const fs::path&, LockHandle handle) {
    const HANDLE file = reinterpret_cast<HANDLE>(handle);
    OVERLAPPED whole{};
    ::UnlockFileEx(file, 0, 1, 0, &whole);
    ::CloseHandle(file);
}

} // namespace lexidor::tools::platform
