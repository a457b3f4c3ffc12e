// What the atomic writes (atomic_file.cpp) ask of the system, in one set of calls with a POSIX implementation
// (atomic_file_posix.cpp) and a Windows one (atomic_file_win.cpp). Internal to the writes: no tool includes it.
// Paths go in their native form: wide on Windows, where a narrow name would be read in the ANSI code page and miss
// a name with Czech letters. Failures report the errno the C runtime gives them (EEXIST for a name that is taken),
// or, where a reason is asked for, the system's own words:
//   OpenNew(".out.dat.tmp-4711-0")       -> a descriptor, or -1 with errno EEXIST when the name is taken
//   Replace(".out.dat.tmp-4711-0", "out.dat", reason) -> Placed::Done; Failed with reason "Permission denied"
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace lexidor::tools::platform {

namespace fs = std::filesystem;

// A new file for writing only, never one that exists (errno EEXIST then), not inherited by child processes, and
// removable by Unlink while it is still open. -1 with errno set on failure.
int OpenNew(const fs::path& path);
// The bytes written, or -1 with errno set.
long WriteSome(int fd, const char* data, std::size_t size);
// At offset; later WriteSome calls still append at the end.
long WriteSomeAt(int fd, const char* data, std::size_t size, std::uint64_t offset);
// The file's bytes on the disk; false with errno set.
bool Flush(int fd);
bool Close(int fd);
// Removes a file by name. Async-signal-safe: the interrupt handler calls it.
void Unlink(const fs::path::value_type* path);
int ProcessId();

// Installs handler for every signal whose default action ends the program (all but SIGKILL, which cannot be
// caught), where the program still has that default: a signal the caller ignores stays ignored (nohup ignores
// SIGHUP, a shell SIGINT for a job in the background: the program must outlive it as it would without a temporary
// file), and one that another part of the program handles keeps its handler (core's guard of mapped files on
// SIGBUS, a sanitizer's on SIGSEGV), which hands on to this one in turn when it ends the program.
void CatchEndingSignals(void (*handler)(int));
// Holds the interrupts back while a set is put in place: every ending signal that is sent rather than raised by a
// fault of the program itself (a fault with its signal blocked ends the program at once). Blocked on POSIX; on
// Windows, where Ctrl+C runs the handler on a thread of its own, the handler waits for ReleaseInterrupts. One
// holder at a time.
void HoldInterrupts();
// Lets them through again: one that arrived meanwhile is delivered now, with the set in place.
void ReleaseInterrupts();
// Called by the handler before it removes any file: on Windows it waits for a set being put in place by another
// thread, and keeps any set from being begun after it.
void HandlerStarts();
// An interrupt has arrived and waits while they are held.
bool SignalPending();

enum class Placed { Done, Exists, Failed };
// The replaced target's permission bits pass to the open new file (POSIX; Windows keeps none of this kind).
void KeepPermissions(const fs::path& target, int fd);
// Flushes the target's folder so that its new names are on the disk: 0, or the errno of the failure.
int FlushFolder(const fs::path& target);
// Renames from over to, replacing a file there.
Placed Replace(const fs::path& from, const fs::path& to, std::string& reason);
// Renames from to to, never over a file that exists at the moment of the move, however late it appeared: Exists.
Placed PlaceNew(const fs::path& from, const fs::path& to, std::string& reason);

enum class Aside { Kept, Taken, Failed };
// Keeps the old target under the name aside: a second name where the file system has hard links and move is
// false, so that the target never disappears for a moment; else (move, or no hard links) the target moves there.
// Taken: the name aside exists already.
Aside KeepAsideAs(const fs::path& target, const fs::path& aside, std::string& reason, bool move);
// Undoes KeepAsideAs for a target that was not yet replaced: the old file is at the target again, and aside is gone.
void TakeBack(const fs::path& target, const fs::path& aside);

// Which file a name stands for (a link followed): the same file under two names, or through a link, has one
// identity, and a file put in place of another has a new one. POSIX: device and inode; Windows: the volume's serial
// number and the file index. nullopt when the name names nothing that can be looked at.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    bool operator==(const FileId&) const = default;
};
std::optional<FileId> IdentityOf(const fs::path& path);

// The lock that keeps two writers from putting their files in place in one folder at the same time: a lock on the
// hidden file kLockName there, made when missing and removed by the holder when it lets go, so that none is left
// behind. A lock file someone else made, which we may only read, still serves. LockHandle is a descriptor on POSIX, a
// HANDLE on Windows.
inline constexpr const char* kLockName = ".lexidor.lock";
using LockHandle = std::intptr_t;
enum class Locked { Taken, Busy, Failed, Unsupported };
// Tries once, never waits: Busy while another writer holds it; Unsupported on a file system without locks, where
// the writing goes on unlocked as before; Failed with reason set when the lock file cannot be opened or made.
Locked TryLockFolder(const fs::path& folder, LockHandle& handle, std::string& reason);
// Removes the lock file and lets go of it.
void UnlockFolder(const fs::path& folder, LockHandle handle);

} // namespace lexidor::tools::platform
