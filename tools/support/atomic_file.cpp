#include "atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "atomic_file_platform.h"
#include "i18n.h"
#include "lexidor/platform.h"
#include "write_steps.h"

namespace lexidor::tools {
namespace fs = std::filesystem;

namespace {

using platform::Aside;
using platform::Close;
using platform::Flush;
using platform::FlushFolder;
using platform::KeepAsideAs;
using platform::KeepPermissions;
using platform::OpenNew;
using platform::Placed;
using platform::PlaceNew;
using platform::ProcessId;
using platform::Replace;
using platform::TakeBack;
using platform::Unlink;
using platform::WriteSome;
using platform::WriteSomeAt;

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

// Set by the handler on arrival, for a test's pause at a step (InterruptPending).
std::atomic<bool> g_interrupted{false};

// What a test installs to see the steps of a write (write_steps.h); none in the tools.
std::atomic<StepObserver> g_observer{nullptr};

// Ends the program for a signal that ends it, removing the temporary files first (async-signal-safe calls only).
extern "C" void RemoveTempAndDie(int sig) {
    g_interrupted = true;
    platform::HandlerStarts();
    for (Slot& slot : g_slots) {
        if (slot.live.load()) {
            platform::Unlink(slot.path);
        }
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// While a set of files is being put in place, the interrupts wait for it.
class InterruptsHeld {
public:
    InterruptsHeld() { platform::HoldInterrupts(); }
    // A signal that arrived meanwhile is delivered here, and ends the program with the set in place.
    ~InterruptsHeld() { platform::ReleaseInterrupts(); }
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;
};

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
            platform::CatchEndingSignals(RemoveTempAndDie);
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
        return _("is a folder");
    case fs::file_type::symlink:
        return _("is a symbolic link");
    case fs::file_type::character:
        return _("is a character device");
    case fs::file_type::block:
        return _("is a block device");
    case fs::file_type::fifo:
        return _("is a named pipe (FIFO)");
    case fs::file_type::socket:
        return _("is a socket");
    default:
        return _("is no regular file");
    }
}

// After what a node is (KindOf); translated where it is used.
constexpr const char* kOnlyRegular = N_("; only a regular file can be replaced");

fs::path FolderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// The longest name of a file that the file systems take: 255 bytes (UTF-16 units on Windows).
constexpr std::size_t kNameMax = 255;

// The hidden name beside target of the given kind ("tmp": a new file being written; "old": an old target kept aside
// until the new set is in place): ".<name>.<kind>-<pid>-<n>". Where that would be longer than a name may be, the
// name is cut (at a character's start) and a hash of the whole name follows it, so that two long names that begin
// alike still get names of their own:
//   "out.dat", "tmp", 0   -> ".out.dat.tmp-4711-0"
//   255 x "a", "tmp", 0   -> "." + 226 x "a" + "~1f2e3d4c.tmp-4711-0" (255 bytes)
fs::path HiddenName(const fs::path& target, const char* kind, int attempt) {
    using Native = fs::path::string_type;
    const std::string tailText =
        std::string(".") + kind + "-" + std::to_string(ProcessId()) + "-" + std::to_string(attempt);
    const Native tail(tailText.begin(), tailText.end()); // ASCII in either width
    const Native name = target.filename().native();
    Native hidden = Native(1, '.') + name + tail;
    if (hidden.size() > kNameMax) {
        char hash[16];
        std::snprintf(hash, sizeof hash, "~%08x",
                      static_cast<unsigned>(fs::hash_value(target.filename()) & 0xFFFFFFFFu));
        const std::string hashText = hash;
        std::size_t keep = kNameMax - 1 - hashText.size() - tail.size();
        // Not inside a character: before a UTF-8 continuation byte, or a UTF-16 low surrogate.
        const auto inside = [](auto unit) {
            const auto code = static_cast<unsigned>(static_cast<std::make_unsigned_t<decltype(unit)>>(unit));
            return sizeof(unit) == 1 ? (code & 0xC0u) == 0x80u : code >= 0xDC00u && code <= 0xDFFFu;
        };
        while (keep > 0 && inside(name[keep])) {
            --keep;
        }
        hidden = Native(1, '.') + name.substr(0, keep) + Native(hashText.begin(), hashText.end()) + tail;
    }
    return FolderOf(target) / hidden;
}

fs::path AsideName(const fs::path& target, int attempt) {
    return HiddenName(target, "old", attempt);
}

// One target of a set: where its old file was kept, and whether the new one is in place, as which file.
struct Placement {
    fs::path aside; // empty: there was no old file
    bool placed = false;
    std::optional<platform::FileId> placedAs;
};

// Keeps the old target under a free hidden name; with move, the target's name goes (it is to be removed). Returns
// false with reason set when it cannot.
bool KeepAside(const fs::path& target, fs::path& aside, std::string& reason, bool move = false) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        aside = AsideName(target, attempt);
        switch (KeepAsideAs(target, aside, reason, move)) {
        case Aside::Kept:
            return true;
        case Aside::Taken:
            continue;
        case Aside::Failed:
            aside.clear();
            return false;
        }
    }
    reason = _("no free name beside it");
    aside.clear();
    return false;
}

// Undoes one placed target: the old file back, or the new one removed where there was none. Only while the target
// is still the file this commit put there: one that another program put in its place since is theirs, and stays
// (the old file, which it replaced, goes).
void Undo(const fs::path& target, const Placement& placement) noexcept {
    const bool ours = placement.placed && placement.placedAs && platform::IdentityOf(target) == placement.placedAs;
    if (!placement.aside.empty()) {
        if (!placement.placed) {
            TakeBack(target, placement.aside); // kept, but not yet replaced
        } else if (ours) {
            std::string ignored;
            Replace(placement.aside, target, ignored);
        } else {
            Unlink(placement.aside.c_str());
        }
    } else if (ours) {
        Unlink(target.c_str());
    }
}

// The writers' lock of every folder a set lies in (atomic_file_platform.h), taken in the order of their names so
// that two sets over the same folders never wait for each other. Taken while the interrupts are held, so that a
// lock is never held while an interrupt can end the program and leave the lock file behind; a wait for another
// writer still gives way to an interrupt, which then ends the program with nothing placed.
class FolderLocks {
public:
    explicit FolderLocks(std::vector<fs::path> folders) {
        std::sort(folders.begin(), folders.end());
        folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
        for (const fs::path& folder : folders) {
            std::string reason;
            platform::LockHandle handle{};
            for (;;) {
                const platform::Locked locked = platform::TryLockFolder(folder, handle, reason);
                if (locked == platform::Locked::Taken) {
                    held_.emplace_back(folder, handle);
                    break;
                }
                if (locked == platform::Locked::Unsupported) {
                    break;
                }
                if (locked == platform::Locked::Failed) {
                    Release();
                    throw Failure(folder / platform::kLockName, _("cannot take the lock that keeps two writers apart"),
                                  reason);
                }
                if (InterruptPending()) {
                    // Let it in: on POSIX it ends the program here; on Windows the handler does while this waits.
                    platform::ReleaseInterrupts();
                    platform::HoldInterrupts();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        WriteStep("locked");
    }
    ~FolderLocks() { Release(); }
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;

    void Release() noexcept {
        for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
            platform::UnlockFolder(it->first, it->second);
        }
        held_.clear();
    }

private:
    std::vector<std::pair<fs::path, platform::LockHandle>> held_;
};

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
            return Format(_("%s: cannot create a file beside it (%s)"), {PathToUtf8(target), std::strerror(ENOENT)});
        }
        if (folder.type() != fs::file_type::directory && folder.type() != fs::file_type::none) {
            return Format(_("%s: cannot create a file beside it (%s)"), {PathToUtf8(target), std::strerror(ENOTDIR)});
        }
        return "";
    }
    case fs::file_type::none:
        return Format(_("%s: cannot be looked at (%s)"), {PathToUtf8(target), ec.message()});
    case fs::file_type::regular:
        return force ? "" : Format(_("%s: already exists; add --force to replace it"), {PathToUtf8(target)});
    case fs::file_type::symlink: {
        const fs::path to = fs::read_symlink(target, ec);
        return ec ? Format(_("%s: is a symbolic link; only a regular file can be replaced: name the file itself"),
                           {PathToUtf8(target)})
                  : Format(
                        _("%s: is a symbolic link (to %s); only a regular file can be replaced: name the file itself"),
                        {PathToUtf8(target), PathToUtf8(to)});
    }
    default:
        return PathToUtf8(target) + ": " + KindOf(status.type()) + _(kOnlyRegular);
    }
}

std::string InputRefusal(const fs::path& target, std::span<const fs::path> inputs) {
    const auto written = platform::IdentityOf(target);
    if (!written) {
        return ""; // nothing there yet, so none of the inputs
    }
    for (const fs::path& input : inputs) {
        if (platform::IdentityOf(input) == written) {
            return Format(_("%s: is one of the files being read (%s); name another output"),
                          {PathToUtf8(target), PathToUtf8(input)});
        }
    }
    return "";
}

AtomicFile::AtomicFile(const fs::path& target) : target_(target) {
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = HiddenName(target, "tmp", attempt);
        fd_ = OpenNew(temp_);
        if (fd_ < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        throw Failure(target_, _("cannot create a file beside it"), std::strerror(errno));
    }
    live_ = true;
    slot_ = Register(temp_);
    if (slot_ < 0) {
        Discard();
        throw WriteError(PathToUtf8(target_) + ": " + _("cannot write (too many files at once)"));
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
        throw WriteError(PathToUtf8(target_) + ": " + _("cannot write (the file is already closed)"));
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
            throw Failure(target_, _("cannot write"), std::strerror(error));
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
        throw WriteError(PathToUtf8(target_) + ": " + _("cannot write (the file is already closed)"));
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
        throw Failure(target_, _("cannot write"), std::strerror(flushed ? closeError : flushError));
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

    WriteStep("flushed");
    std::vector<Placement> placements(files.size());
    std::optional<WriteError> failure;
    bool exists = false; // the failure is a target that may not be replaced
    {
        const InterruptsHeld held;
        // One writer at a time puts its files in place in a folder, so that two sets never interleave and the
        // undoing of one never meets the other's files. The lock goes before the interrupts are let in again.
        std::vector<fs::path> folders;
        for (AtomicFile* file : files) {
            folders.push_back(FolderOf(file->Target()));
        }
        for (const fs::path& path : stale) {
            folders.push_back(FolderOf(path));
        }
        std::optional<FolderLocks> locks;
        try {
            locks.emplace(std::move(folders));
        } catch (const WriteError& e) {
            failure = e;
        }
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
                failure = WriteError(PathToUtf8(stale[i]) + ": " + KindOf(type) + _(kOnlyRegular));
            } else if (!KeepAside(stale[i], removed[i].aside, reason, true)) {
                failure = Failure(stale[i], _("cannot keep the old file aside"), reason);
            } else {
                WriteStep("set aside " + PathToUtf8(stale[i].filename()));
            }
        }
        for (std::size_t i = 0; i < files.size() && !failure; ++i) {
            AtomicFile& file = *files[i];
            Placement& placement = placements[i];
            const fs::path& target = file.Target();
            std::string reason;  // the system's
            std::string message; // what failed, when it was no rename
            Placed placed = Placed::Exists;
            const auto placedAs = platform::IdentityOf(file.TempPath());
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
                    message = KindOf(type) + _(kOnlyRegular);
                    placed = Placed::Failed;
                } else if (!KeepAside(target, placement.aside, reason)) {
                    message = Format(_("cannot keep the old file aside (%s)"), {reason});
                    placed = Placed::Failed;
                } else {
                    placed = Replace(file.TempPath(), target, reason);
                }
            }
            placement.placedAs = placedAs;
            if (placed == Placed::Exists) {
                exists = true;
                failure = TargetExists(PathToUtf8(target) + ": " + _("already exists"));
            } else if (placed == Placed::Failed) {
                failure = WriteError(
                    PathToUtf8(target) + ": " +
                    (message.empty() ? Format(_("cannot put the new file in place (%s)"), {reason}) : message));
            } else {
                placement.placed = true;
                file.MarkPlaced();
                WriteStep("placed " + PathToUtf8(target.filename()));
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
            WriteStep("all placed");
            placements.insert(placements.end(), removed.begin(), removed.end());
            for (const Placement& placement : placements) {
                if (!placement.aside.empty()) {
                    Unlink(placement.aside.c_str());
                }
            }
        }
        locks.reset();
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
            throw Failure(file->Target(),
                          _("the new file is in place, but its folder could not be flushed to the disk"),
                          std::strerror(error));
        }
    }
}

void WriteFileAtomically(const fs::path& target, std::string_view bytes) {
    AtomicFile file(target);
    file.Write(bytes);
    file.Commit();
}

void ObserveWriteSteps(StepObserver observer) {
    g_observer = observer;
}

void WriteStep(std::string_view name) {
    if (const StepObserver observer = g_observer.load()) {
        observer(name);
    }
}

bool InterruptPending() {
    return g_interrupted.load() || platform::SignalPending();
}

} // namespace lexidor::tools
