// Writing files so that they appear complete or not at all, one file or a set of them as one transaction: the bytes
// go to a new temporary file beside each target (".<name>.tmp-<pid>-<n>", same folder so that the rename cannot
// cross file systems; a name too long for that is cut and a hash of it added, so that every name the file system
// takes can be written), which is flushed to the disk and then renamed over the target. A failure, an exception or
// a signal that ends the program (any but SIGKILL: SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ from a limit
// on the file size...; one the caller ignores stays ignored) removes the temporary files, and the targets stay as
// they were.
//
//   AtomicFile file("out.dat");   // creates ".out.dat.tmp-4711-0"
//   file.Write(bytes);
//   file.Commit();                // "out.dat" now holds bytes; without Commit it is never touched
//
// A set (an export's .idx, .dict.dz, .syn and .ifo) is committed by CommitAll, so that a reader never sees new
// files beside old ones:
//   1. Every temporary file is registered with the interrupt handler while it is written (a table of them, not
//      one), and each is flushed to the disk before any target is touched.
//   2. The interrupts are then held back (blocked on POSIX; on Windows, where Ctrl+C runs the handler on a thread
//      of its own, the handler waits) until the set is wholly in place or wholly undone: an interrupt during the
//      renames ends the program right after them, with every new file in place. The writers' lock of the folder
//      is taken (a lock on ".lexidor.lock" there, which its holder removes as it lets go): a second writer, of
//      this program or another, waits until the first one's set is wholly in place, so that two sets never
//      interleave and one's undoing never meets the other's files. An interrupt while it waits ends the program.
//   3. Each old target is first kept aside under ".<name>.old-<pid>-<n>" (a hard link where the file system has
//      them, so that the target never disappears for a moment), then the new file is renamed over it. The files
//      go in the order given; the caller puts the one a reader opens first (.ifo, .index) last, so that a reader
//      that starts meanwhile finds the old entry file, whose sizes do not fit the new data, and refuses the set.
//   4. When a rename fails (a target that appeared meanwhile without leave to replace it, a target that is no
//      regular file any more, a full or read-only folder), the files already placed are undone in reverse order:
//      the kept old file is renamed back, a new file that had no old one is removed, each only while the target
//      is still the file this commit put there. Only when every new file is in place are the kept old files
//      removed.
//   5. Then the folder is flushed to the disk, once for the whole set and not once per file (a set lies in one
//      folder; files in several folders flush each of them once), so that the new names are on the disk too.
// A process killed outright (SIGKILL, a power cut) during the renames can leave the kept old files behind under
// their hidden names, and an empty lock file, which the next writer takes and removes; nothing else can.
//
// What the system is asked for differs per platform: atomic_file_posix.cpp and atomic_file_win.cpp
// (atomic_file_platform.h). The steps of the writing are marked for the tests (write_steps.h).
//
// Kept out of core on purpose: only the tools write files; the window and lexidor-find only read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lexidor::tools {

// `<target>: <what failed> (<the system's reason>)`, one line.
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `<target>: already exists`: a Commit that may not replace the target found one there.
class TargetExists : public WriteError {
public:
    using WriteError::WriteError;
};

// What Commit does with a target that exists at the moment of the rename.
enum class Existing {
    Replace, // replace it when it is a regular file, keeping its permission bits; anything else is refused
    Keep,    // keep it and fail with TargetExists, even when it appeared only after the writing began
};

// Why target may not be written, or "" when it may: what --force means to every tool that writes. Only a regular
// file is ever replaced, and only with leave (force); a symbolic link is not written through but refused, so that
// a link never silently becomes a plain file and nothing is written where the command line did not name it.
//   missing                        -> ""; "no/x.dat: cannot create a file beside it (No such file or directory)"
//                                      when its folder is missing (or "(Not a directory)" when it is a file)
//   regular file, force            -> ""
//   regular file, no force         -> "x.dat: already exists; add --force to replace it"
//   folder, device, FIFO, socket   -> "x.dat: is a character device; only a regular file can be replaced"
//   symbolic link                  -> "x.dat: is a symbolic link (to real.dat); only a regular file can be
//                                      replaced: name the file itself"
std::string TargetRefusal(const std::filesystem::path& target, bool force);

// Why target may not be written over one of the inputs the tool reads, or "" when it may: the same file under any
// name (itself, a hard link, a link to it, "../d/x.dict.dz") is known by its identity (device and inode; on
// Windows the volume and file index), not by its name.
//   "x.dict.dz", {"x.ifo", "x.idx", "x.dict.dz"} -> "x.dict.dz: is one of the files being read (x.dict.dz); name
//                                                   another output"
std::string InputRefusal(const std::filesystem::path& target, std::span<const std::filesystem::path> inputs);

class AtomicFile {
public:
    // Creates the temporary file. Throws WriteError `<target>: cannot create a file beside it (<reason>)`.
    explicit AtomicFile(const std::filesystem::path& target);
    // Removes the temporary file unless Commit succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends bytes. Throws WriteError `<target>: cannot write (<reason>)`.
    void Write(std::string_view bytes);
    // Writes bytes over bytes already written, from offset (a header filled in at the end); further Writes append
    // after the end as before. Throws as Write does.
    void WriteAt(std::uint64_t offset, std::string_view bytes);
    // Flushes the file to the disk, closes it, renames it to the target and flushes the folder, so that the new
    // name is on the disk too. A replaced file's permission bits (rwx for user, group, others) pass to the new one.
    // Throws WriteError `<target>: cannot write (<reason>)`, `<target>: cannot put the new file in place
    // (<reason>)`, `<target>: is a folder; only a regular file can be replaced` or TargetExists; when only the
    // folder could not be flushed, the new file is in place and the error says so.
    void Commit(Existing existing = Existing::Replace);

    const std::filesystem::path& TempPath() const noexcept { return temp_; }
    const std::filesystem::path& Target() const noexcept { return target_; }

private:
    friend void CommitAll(std::span<AtomicFile* const> files, Existing existing,
                          std::span<const std::filesystem::path> stale);
    void Finish(Existing existing);
    void Discard() noexcept;
    void WriteFrom(std::optional<std::uint64_t> offset, std::string_view bytes);
    void MarkPlaced() noexcept;

    std::filesystem::path target_;
    std::filesystem::path temp_;
    int fd_ = -1;
    bool live_ = false; // the temporary file exists and is ours to remove
    int slot_ = -1;     // its place in the interrupt handler's table
};

// Commits files as one transaction, in the order given (the file a reader opens first last): either every target
// holds its new file, or every target is as it was (see the top of this file). stale names old files of the set
// that the new one has no counterpart for (a .syn the new export does not write): with the set in place they are
// gone, after a failure they are back. The folders of the targets are flushed once each, after the last rename.
// The errors are those of Commit; after one, no temporary file is left.
void CommitAll(std::span<AtomicFile* const> files, Existing existing,
               std::span<const std::filesystem::path> stale = {});

// The whole job in one call: AtomicFile(target), Write(bytes), Commit().
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

} // namespace lexidor::tools
