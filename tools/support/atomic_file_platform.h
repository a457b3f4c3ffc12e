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
#include <span>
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

// The signals that end the program and that the interrupt handler turns into a clean end.
std::span<const int> Interrupts();
// Installs handler for sig, unless the caller ignores sig: nohup ignores SIGHUP, a shell SIGINT for a job in the
// background, and the program must outlive it as it would without a temporary file.
void CatchUnlessIgnored(int sig, void (*handler)(int));
// Holds the interrupts back while a set is put in place (blocked on POSIX; on Windows, where Ctrl+C runs the
// handler on a thread of its own, the handler waits for ReleaseInterrupts). One holder at a time.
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

} // namespace lexidor::tools::platform
