#include "atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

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
long WriteSomeAt(int fd, const char* data, std::size_t size, std::uint64_t offset) {
    return static_cast<long>(pwrite(fd, data, size, static_cast<off_t>(offset)));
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

// The temporary files being filled, for the interrupt handler, which may only call async-signal-safe functions
// (unlink) and so cannot reach the objects: a table of their names, each slot claimed before it is filled, so that
// the handler never sees half a name. The handler removes each file by its name and leaves the descriptor alone:
// on Windows a Ctrl+C runs it on a thread of its own while the main thread may still be writing, and the file is
// open for deletion (OpenNew).
constexpr int kSlots = 8;
struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<bool> live{false};
    fs::path::value_type path[4096];
};
Slot g_slots[kSlots];

// Set by the handler on arrival, for TestStep's pause.
std::atomic<bool> g_interrupted{false};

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

#ifdef _WIN32
// Who holds the targets: nobody (0), CommitAll putting a set in place (1), or the handler ending the program (2).
// Ctrl+C runs the handler on a thread of its own, concurrently with the main thread: each side takes the targets
// only from nobody, so that the handler never removes files while a set is half renamed, and a set is never
// begun once the handler is at work.
constexpr int kNobody = 0, kCommitting = 1, kEnding = 2;
std::atomic<int> g_holder{kNobody};
std::atomic<DWORD> g_committer{0};

// While a set of files is being put in place, the interrupts wait for it.
class InterruptsHeld {
public:
    InterruptsHeld() {
        for (int nobody = kNobody; !g_holder.compare_exchange_strong(nobody, kCommitting); nobody = kNobody) {
            ::Sleep(nobody == kEnding ? INFINITE : 1); // the handler is ending the program: never touch a target
        }
        g_committer = ::GetCurrentThreadId();
    }
    ~InterruptsHeld() {
        g_committer = 0;
        g_holder = kNobody;
    }
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;
};
// Takes the targets for the handler: waits for a set being put in place, unless the handler runs on the very
// thread that is putting it (a raise() of the program's own), which cannot wait for itself.
void HoldForHandler() {
    for (int nobody = kNobody; !g_holder.compare_exchange_strong(nobody, kEnding); nobody = kNobody) {
        if (nobody == kEnding || g_committer.load() == ::GetCurrentThreadId()) {
            return;
        }
        ::Sleep(1);
    }
}
bool InterruptPending() {
    return g_interrupted.load();
}
#else
sigset_t InterruptSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kInterrupts) {
        sigaddset(&set, sig);
    }
    return set;
}
class InterruptsHeld {
public:
    InterruptsHeld() {
        const sigset_t set = InterruptSet();
        sigprocmask(SIG_BLOCK, &set, &old_);
    }
    // A signal that arrived meanwhile is delivered here, and ends the program with the set in place.
    ~InterruptsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

private:
    sigset_t old_{};
};
bool InterruptPending() {
    sigset_t pending;
    sigemptyset(&pending);
    if (sigpending(&pending) != 0) {
        return false;
    }
    for (int sig : kInterrupts) {
        if (sigismember(&pending, sig) == 1) {
            return true;
        }
    }
    return g_interrupted.load();
}
#endif

extern "C" void RemoveTempAndDie(int sig) {
    g_interrupted = true;
#ifdef _WIN32
    HoldForHandler();
#endif
    for (Slot& slot : g_slots) {
        if (slot.live.load()) {
            Unlink(slot.path);
        }
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// The slot that now names temp, or -1 when the table is full or the name too long (never for the tools' few files).
int Register(const fs::path& temp) {
    const auto& text = temp.native();
    if (text.empty() || text.size() >= std::size(g_slots[0].path)) {
        return -1;
    }
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (g_slots[i].taken.compare_exchange_strong(expected, true)) {
            std::copy(text.begin(), text.end(), g_slots[i].path);
            g_slots[i].path[text.size()] = 0;
            g_slots[i].live = true;
            for (int sig : kInterrupts) {
                CatchUnlessIgnored(sig);
            }
            return i;
        }
    }
    return -1;
}

void Unregister(int slot) {
    if (slot >= 0) {
        g_slots[slot].live = false;
        g_slots[slot].taken = false;
    }
    // The handlers stay: with nothing registered they only end the program as the default would.
}

WriteError Failure(const fs::path& target, const std::string& what, const std::string& reason) {
    return WriteError(PathToUtf8(target) + ": " + what + " (" + reason + ")");
}

// What a node that is no regular file is, for the messages: "is a folder", "is a named pipe (FIFO)".
std::string KindOf(fs::file_type type) {
    switch (type) {
    case fs::file_type::directory:
        return "is a folder";
    case fs::file_type::symlink:
        return "is a symbolic link";
    case fs::file_type::character:
        return "is a character device";
    case fs::file_type::block:
        return "is a block device";
    case fs::file_type::fifo:
        return "is a named pipe (FIFO)";
    case fs::file_type::socket:
        return "is a socket";
    default:
        return "is no regular file";
    }
}

constexpr const char* kOnlyRegular = "; only a regular file can be replaced";

// The hidden name an old target is kept under until the new set is in place: ".<name>.old-<pid>-<n>".
fs::path AsideName(const fs::path& target, int attempt) {
    const auto dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    fs::path name = ".";
    name += target.filename();
    name += ".old-" + std::to_string(ProcessId()) + "-" + std::to_string(attempt);
    return dir / name;
}

// One target of a set: where its old file was kept, and whether the new one is in place.
struct Placement {
    fs::path aside; // empty: there was no old file
    bool placed = false;
};

// Keeps the old target under a free hidden name; with move, the target's name goes (it is to be removed). Returns
// false with reason set when it cannot.
bool KeepAside(const fs::path& target, fs::path& aside, std::string& reason, bool move = false) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        aside = AsideName(target, attempt);
#ifdef _WIN32
        (void)move; // Windows has no second name to give: the old file always moves aside
        if (::MoveFileExW(target.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
            reason = SystemReason(error);
            aside.clear();
            return false;
        }
#else
        // A second name for the old file: the target stays in place until the new file replaces it.
        if (!move && ::link(target.c_str(), aside.c_str()) == 0) {
            return true;
        }
        if (move || errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EMLINK) {
            // Moved aside (with no hard links here, as on FAT, the target is missing until the rename).
            struct stat info {};
            if (::lstat(aside.c_str(), &info) == 0) {
                continue; // the name is taken
            }
            if (::rename(target.c_str(), aside.c_str()) == 0) {
                return true;
            }
        }
        if (errno != EEXIST) {
            reason = std::strerror(errno);
            aside.clear();
            return false;
        }
#endif
    }
    reason = "no free name beside it";
    aside.clear();
    return false;
}

// Undoes one placed target: the old file back, or the new one removed where there was none.
void Undo(const fs::path& target, const Placement& placement) noexcept {
    if (!placement.aside.empty()) {
        if (placement.placed) {
            std::string ignored;
            Replace(placement.aside, target, ignored);
        } else {
            // Kept but not yet replaced: the second name alone goes (on POSIX the target is still the old file).
#ifdef _WIN32
            std::string ignored;
            Replace(placement.aside, target, ignored);
#else
            struct stat info {};
            if (::lstat(target.c_str(), &info) == 0) {
                ::unlink(placement.aside.c_str());
            } else {
                ::rename(placement.aside.c_str(), target.c_str());
            }
#endif
        }
    } else if (placement.placed) {
        Unlink(target.c_str());
    }
}

} // namespace

std::string TargetRefusal(const fs::path& target, bool force) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(target, ec);
    switch (status.type()) {
    case fs::file_type::not_found: {
        // The temporary file is made beside the target: a folder that is not there is told now, before the input
        // is read, and in the words the making of that file would use.
        const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
        const fs::file_status folder = fs::status(dir, ec);
        if (folder.type() == fs::file_type::not_found) {
            return PathToUtf8(target) + ": cannot create a file beside it (" + std::strerror(ENOENT) + ")";
        }
        if (folder.type() != fs::file_type::directory && folder.type() != fs::file_type::none) {
            return PathToUtf8(target) + ": cannot create a file beside it (" + std::strerror(ENOTDIR) + ")";
        }
        return "";
    }
    case fs::file_type::none:
        return PathToUtf8(target) + ": cannot be looked at (" + ec.message() + ")";
    case fs::file_type::regular:
        return force ? "" : PathToUtf8(target) + ": already exists; add --force to replace it";
    case fs::file_type::symlink: {
        const fs::path to = fs::read_symlink(target, ec);
        return PathToUtf8(target) + ": is a symbolic link" + (ec ? "" : " (to " + PathToUtf8(to) + ")") + kOnlyRegular +
               ": name the file itself";
    }
    default:
        return PathToUtf8(target) + ": " + KindOf(status.type()) + kOnlyRegular;
    }
}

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
    slot_ = Register(temp_);
    if (slot_ < 0) {
        Discard();
        throw WriteError(PathToUtf8(target_) + ": cannot write (too many files at once)");
    }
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
    Unregister(slot_);
    slot_ = -1;
    live_ = false;
}

// The temporary file has become the target: nothing of it is left to remove.
void AtomicFile::MarkPlaced() noexcept {
    Unregister(slot_);
    slot_ = -1;
    live_ = false;
}

void AtomicFile::Write(std::string_view bytes) {
    WriteFrom(std::nullopt, bytes);
}

void AtomicFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
    WriteFrom(offset, bytes);
}

void AtomicFile::WriteFrom(std::optional<std::uint64_t> offset, std::string_view bytes) {
    if (!live_ || fd_ < 0) {
        throw WriteError(PathToUtf8(target_) + ": cannot write (the file is already closed)");
    }
    while (!bytes.empty()) {
        const std::size_t size = std::min<std::size_t>(bytes.size(), 1u << 30);
        const auto n = offset ? WriteSomeAt(fd_, bytes.data(), size, *offset) : WriteSome(fd_, bytes.data(), size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            Discard();
            throw Failure(target_, "cannot write", std::strerror(error));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        if (offset) {
            *offset += static_cast<std::uint64_t>(n);
        }
    }
}

// Flushes the temporary file to the disk and closes it, ready to be renamed.
void AtomicFile::Finish(Existing existing) {
    if (!live_ || fd_ < 0) {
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
}

void AtomicFile::Commit(Existing existing) {
    AtomicFile* const self = this;
    CommitAll({&self, 1}, existing);
}

void CommitAll(std::span<AtomicFile* const> files, Existing existing, std::span<const fs::path> stale) {
    // Every file whole on the disk before any target is touched.
    try {
        for (AtomicFile* file : files) {
            file->Finish(existing);
        }
    } catch (...) {
        for (AtomicFile* file : files) {
            file->Discard();
        }
        throw;
    }

    TestStep("flushed");
    std::vector<Placement> placements(files.size());
    std::optional<WriteError> failure;
    bool exists = false; // the failure is a target that may not be replaced
    {
        const InterruptsHeld held;
        // The old files the new set has no counterpart for go first, kept aside as the replaced ones are.
        std::vector<Placement> removed(stale.size());
        for (std::size_t i = 0; i < stale.size() && !failure; ++i) {
            std::error_code ec;
            const fs::file_type type = fs::symlink_status(stale[i], ec).type();
            std::string reason;
            if (type == fs::file_type::not_found) {
                continue;
            }
            if (type != fs::file_type::regular) {
                failure = WriteError(PathToUtf8(stale[i]) + ": " + KindOf(type) + kOnlyRegular);
            } else if (!KeepAside(stale[i], removed[i].aside, reason, true)) {
                failure = Failure(stale[i], "cannot keep the old file aside", reason);
            } else {
                TestStep("set aside " + PathToUtf8(stale[i].filename()));
            }
        }
        for (std::size_t i = 0; i < files.size() && !failure; ++i) {
            AtomicFile& file = *files[i];
            Placement& placement = placements[i];
            const fs::path& target = file.Target();
            std::string reason;  // the system's
            std::string message; // what failed, when it was no rename
            Placed placed = Placed::Exists;
            // Twice at most: a target that appears between the look and the rename is looked at again.
            for (int look = 0; look < 2 && placed == Placed::Exists; ++look) {
                std::error_code ec;
                const fs::file_type type = fs::symlink_status(target, ec).type();
                if (existing == Existing::Keep || type == fs::file_type::not_found) {
                    placed = PlaceNew(file.TempPath(), target, reason);
                    if (existing == Existing::Keep) {
                        break;
                    }
                } else if (type != fs::file_type::regular) {
                    message = KindOf(type) + kOnlyRegular;
                    placed = Placed::Failed;
                } else if (!KeepAside(target, placement.aside, reason)) {
                    message = "cannot keep the old file aside (" + reason + ")";
                    placed = Placed::Failed;
                } else {
                    placed = Replace(file.TempPath(), target, reason);
                }
            }
            if (placed == Placed::Exists) {
                exists = true;
                failure = TargetExists(PathToUtf8(target) + ": already exists");
            } else if (placed == Placed::Failed) {
                failure = WriteError(PathToUtf8(target) + ": " +
                                     (message.empty() ? "cannot put the new file in place (" + reason + ")" : message));
            } else {
                placement.placed = true;
                file.MarkPlaced();
                TestStep("placed " + PathToUtf8(target.filename()));
            }
        }
        if (failure) {
            for (std::size_t i = files.size(); i-- > 0;) {
                Undo(files[i]->Target(), placements[i]);
            }
            for (std::size_t i = stale.size(); i-- > 0;) {
                if (!removed[i].aside.empty()) {
                    std::string ignored;
                    Replace(removed[i].aside, stale[i], ignored);
                }
            }
        } else {
            TestStep("all placed");
            placements.insert(placements.end(), removed.begin(), removed.end());
            for (const Placement& placement : placements) {
                if (!placement.aside.empty()) {
                    Unlink(placement.aside.c_str());
                }
            }
        }
    }
    for (AtomicFile* file : files) {
        file->Discard();
    }
    if (failure && exists) {
        throw TargetExists(failure->what());
    }
    if (failure) {
        throw *failure;
    }
    // One flush per folder, not per file: the renames of a set are flushed together.
    std::vector<fs::path> folders;
    for (AtomicFile* file : files) {
        const fs::path folder = file->Target().parent_path();
        if (std::find(folders.begin(), folders.end(), folder) != folders.end()) {
            continue;
        }
        folders.push_back(folder);
        if (const int error = FlushFolder(file->Target()); error != 0) {
            throw Failure(file->Target(), "the new file is in place, but its folder could not be flushed to the disk",
                          std::strerror(error));
        }
    }
}

void WriteFileAtomically(const fs::path& target, std::string_view bytes) {
    AtomicFile file(target);
    file.Write(bytes);
    file.Commit();
}

void TestStep(std::string_view name) {
    static const long pauseAt = [] {
        const char* value = std::getenv("LEXIDOR_PAUSE_AT_STEP");
        return value ? std::strtol(value, nullptr, 10) : -1L;
    }();
    static const long pauseMs = [] {
        const char* value = std::getenv("LEXIDOR_PAUSE_MS");
        return value ? std::strtol(value, nullptr, 10) : 60000L;
    }();
    static long step = 0;
    if (pauseAt < 0) {
        return;
    }
    ++step;
    std::fprintf(stderr, "lexidor: step %ld %.*s\n", step, static_cast<int>(name.size()), name.data());
    std::fflush(stderr);
    if (step != pauseAt) {
        return;
    }
    for (long i = 0; i < pauseMs && !InterruptPending(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace lexidor::tools
