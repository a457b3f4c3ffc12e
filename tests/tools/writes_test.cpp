// What the writing tools do to what they find at their targets, seen from outside as built programs: an export
// interrupted by a real signal at any step of its writing leaves either the whole old set or the whole new one, and
// no temporary file; --force replaces nothing but a regular file, and never writes through a symbolic link. And what
// a long export shows while it writes: a progress bar on a terminal, nothing in a pipe.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "file_bytes.h"
#include "run_program.h"
#include "temp_dir.h"
#include "test_text.h"

namespace {

namespace fs = std::filesystem;
using lexidor::test::Cp;
using lexidor::test::RunProgram;
using lexidor::test::TempDir;

using lexidor::test::ReadBytes;
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A dictionary with variants, so that the StarDict export writes all four files; without them, no .syn.
std::string Dictionary(const std::string& meaning, bool variants = true) {
    return Cp("čaj¤nápoj; " + meaning +
              (variants ? "\r\nkáva, kafe¤nápoj; černý\r\nabúzus, abusus¤zneužití\r\n" : "\r\n"));
}

// Every file in dir but the inputs (*.dat), by name, with its bytes; folders are not looked into.
std::map<std::string, std::string> Outputs(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".dat") && !entry.is_directory()) {
            files[name] = ReadBytes(entry.path());
        }
    }
    return files;
}

// A dictionary long enough for a progress bar.
std::string LongDictionary() {
    std::string bytes;
    for (int i = 0; i < 6000; ++i) {
        bytes +=
            Cp("slovo" + std::to_string(i) + ", tvar" + std::to_string(i) + "¤význam; " + std::to_string(i)) + "\r\n";
    }
    return bytes;
}

#ifndef _WIN32
struct Interrupted {
    bool paused = false; // the export reached the step and was signalled there; else it ran to its end
    int status = 0;      // as waitpid gives it
    std::string err;
};

// Starts program (lexidor-export, or the build of it that pauses at a step) with args in dir, standard output to
// /dev/null and standard error to errFd (closeFd closed in the child), with env added to a leak check turned off.
// 0 when it could not start.
pid_t StartExport(std::string program, const std::vector<std::string>& args, const fs::path& dir, int errFd,
                  int closeFd, std::vector<std::string> env = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    posix_spawn_file_actions_addclose(&actions, closeFd);
    std::vector<std::string> copies = args;
    std::vector<char*> argv{program.data()};
    for (auto& arg : copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char*> envp;
    for (auto& variable : env) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    const fs::path here = fs::current_path();
    fs::current_path(dir);
    // Every signal at its default in the child, as in a shell's: the test program itself ignores SIGPIPE.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    fs::current_path(here);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return 0;
    }
    return pid;
}

// Runs lexidor-export with args in dir, paused at step (step_pause.h), and calls atPause with its process
// id once it says it has reached the step.
Interrupted ExportPausedAt(int step, const std::vector<std::string>& args, const fs::path& dir,
                           const std::function<void(pid_t)>& atPause,
                           std::string pauseTime = "LEXIDOR_PAUSE_MS=60000") {
    Interrupted result;
    int err[2];
    if (pipe(err) != 0) {
        ADD_FAILURE() << "pipe";
        return result;
    }
    const pid_t pid = StartExport(LEXIDOR_PAUSED_EXPORT_EXE, args, dir, err[1], err[0],
                                  {"LEXIDOR_PAUSE_AT_STEP=" + std::to_string(step), pauseTime});
    close(err[1]);
    if (pid == 0) {
        close(err[0]);
        return result;
    }
    const std::string mark = "lexidor: step " + std::to_string(step) + " ";
    char chunk[4096];
    for (ssize_t got; (got = read(err[0], chunk, sizeof chunk)) != 0;) {
        if (got < 0) {
            continue; // EINTR
        }
        result.err.append(chunk, static_cast<std::size_t>(got));
        if (!result.paused && result.err.find(mark) != std::string::npos) {
            result.paused = true;
            atPause(pid);
        }
    }
    close(err[0]);
    waitpid(pid, &result.status, 0);
    return result;
}

Interrupted ExportInterruptedAt(int step, int sig, const std::vector<std::string>& args, const fs::path& dir) {
    return ExportPausedAt(step, args, dir, [sig](pid_t pid) { kill(pid, sig); });
}

// The signals that dump a core by default would leave one in the test's folder: none is made.
void NoCoreFiles() {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

// An export stopped by a signal that ends it at each step of its writing: while each file is written, after they
// are flushed, with the lock taken, between any two renames, after the last one. Each time the folder holds the
// whole old set or the whole new one, and nothing else; over an old set as over none. Every signal whose default
// ends the program, from a terminal's (SIGINT, SIGQUIT) to a closed pipe's, a limit's (SIGXCPU, SIGXFSZ) and
// abort's; SIGKILL alone cannot be caught.
TEST(ExportInterrupted, LeavesAllOldOrAllNewAndNoTemporaryFile) {
    NoCoreFiles();
    struct Case {
        const char* out;
        int sig;
        bool old;             // an old set is there, replaced with --force
        bool variants = true; // the new dictionary has variants; without, the old .syn must go with the old set
    };
    const Case cases[] = {
        {"out.ifo", SIGINT, true},  {"out.ifo", SIGTERM, true},        {"out.ifo", SIGHUP, true},
        {"out.ifo", SIGINT, false}, {"out.index", SIGTERM, true},      {"out.index", SIGHUP, false},
        {"out.tsv", SIGINT, true},  {"out.ifo", SIGTERM, true, false}, {"out.ifo", SIGQUIT, true},
        {"out.ifo", SIGPIPE, true}, {"out.index", SIGUSR1, true},      {"out.ifo", SIGUSR2, false},
        {"out.ifo", SIGALRM, true}, {"out.tsv", SIGXCPU, true},        {"out.ifo", SIGXFSZ, true},
        {"out.ifo", SIGABRT, true}, {"out.ifo", SIGVTALRM, true},      {"out.ifo", SIGRTMIN, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.out) + " " + strsignal(c.sig) + (c.old ? " over an old set" : ""));
        TempDir reference;
        WriteBytes(*reference / "in.dat", Dictionary("old"));
        ASSERT_EQ(RunProgram(LEXIDOR_EXPORT_EXE, {"in.dat", c.out}, *reference).exitCode, 0);
        const auto oldSet = c.old ? Outputs(*reference) : std::map<std::string, std::string>{};
        TempDir fresh;
        WriteBytes(*fresh / "in.dat", Dictionary("new", c.variants));
        ASSERT_EQ(RunProgram(LEXIDOR_EXPORT_EXE, {"in.dat", c.out}, *fresh).exitCode, 0);
        const auto newSet = Outputs(*fresh);
        ASSERT_NE(oldSet, newSet);

        int steps = 0;
        for (int step = 1;; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            TempDir dir;
            for (const auto& [name, bytes] : oldSet) {
                WriteBytes(*dir / name, bytes);
            }
            WriteBytes(*dir / "in.dat", Dictionary("new", c.variants));
            const auto run = ExportInterruptedAt(step, c.sig, {"--force", "in.dat", c.out}, *dir);
            const auto left = Outputs(*dir);
            EXPECT_TRUE(left == oldSet || left == newSet) << run.err;
            if (!run.paused) {
                EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
                EXPECT_EQ(left, newSet);
                break;
            }
            EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == c.sig) << run.err;
            steps = step;
            ASSERT_LT(step, 40) << "the steps never end";
        }
        // Each file written, the flush, the lock taken, the old file without a new one set aside, each rename, the
        // end.
        const std::size_t files = newSet.size();
        EXPECT_EQ(steps, static_cast<int>(2 * files + 3 + (c.old && !c.variants ? 1 : 0)));
    }
}

// A limit on the size of a file (ulimit -f) met while the export writes: the system's SIGXFSZ ends it, or, when
// the caller ignores that signal, the write fails and the export says so. Either way the old set stays whole and
// no temporary file is left.
TEST(ExportInterrupted, AFileSizeLimitLeavesTheOldSetAndNoTemporaryFile) {
    NoCoreFiles();
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "SIGXFSZ ignored" : "SIGXFSZ");
        TempDir dir;
        WriteBytes(*dir / "in.dat", Dictionary("old"));
        ASSERT_EQ(RunProgram(LEXIDOR_EXPORT_EXE, {"in.dat", "out.ifo"}, *dir).exitCode, 0);
        const auto oldSet = Outputs(*dir);
        WriteBytes(*dir / "in.dat", LongDictionary());
        const std::string script = std::string("ulimit -f 16; ") + (ignored ? "trap '' XFSZ; " : "") + "exec " +
                                   LEXIDOR_EXPORT_EXE + " --force in.dat out.ifo";
        const auto r = RunProgram("/bin/sh", {"-c", script}, *dir);
        if (ignored) {
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_NE(r.err.find(": cannot write (File too large)"), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.exitCode, 128 + SIGXFSZ) << r.err;
        }
        EXPECT_EQ(Outputs(*dir), oldSet);
    }
}

// The kinds of node --force refuses to replace: made in dir under name, false when this system cannot make it.
bool MakeNode(const std::string& kind, const fs::path& path) {
    if (kind == "folder") {
        return fs::create_directory(path);
    }
    if (kind == "named pipe (FIFO)") {
        return mkfifo(path.c_str(), 0600) == 0;
    }
    if (kind == "character device") { // the node of /dev/null; only root may make one
        return mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    }
    if (kind == "socket") {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = path.string();
        if (fd < 0 || name.size() >= sizeof address.sun_path) {
            return false;
        }
        name.copy(address.sun_path, name.size());
        const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        return bound;
    }
    return false;
}

struct Written {
    const char* tool;
    std::vector<std::string> args; // before the output
    std::string input;             // "in.dat" or "in.tsv", written first
    std::string output;            // the name handed to the tool
    std::string node;              // the name that is the node (the output or a companion of it)
};

const Written kWriters[] = {
    {LEXIDOR_IMPORT_EXE, {}, "in.tsv", "out.dat", "out.dat"},
    {LEXIDOR_EXPORT_EXE, {}, "in.dat", "out.tsv", "out.tsv"},
    {LEXIDOR_EXPORT_EXE, {}, "in.dat", "out.ifo", "out.ifo"},
    {LEXIDOR_EXPORT_EXE, {}, "in.dat", "out.ifo", "out.dict.dz"}, // a companion: refused before any file is written
};

void WriteInput(const fs::path& dir, const std::string& input) {
    WriteBytes(dir / input, input == "in.tsv" ? std::string("čaj\tnápoj\n") : Dictionary("x"));
}

std::string ToolName(const char* program) {
    return fs::path(program).stem().string();
}

// A folder, a device, a named pipe or a socket at a target is refused with or without --force, before anything is
// written, with a message that names it and says what it is; it stays as it was.
TEST(WriteTargets, OnlyARegularFileIsReplaced) {
    const char* const kinds[] = {"folder", "named pipe (FIFO)", "character device", "socket"};
    for (const auto& writer : kWriters) {
        for (const std::string kind : kinds) {
            for (const bool force : {false, true}) {
                SCOPED_TRACE(ToolName(writer.tool) + " " + writer.node + " as a " + kind + (force ? " --force" : ""));
                TempDir dir;
                WriteInput(*dir, writer.input);
                if (!MakeNode(kind, *dir / writer.node)) {
                    std::printf("skipped: cannot make a %s here\n", kind.c_str());
                    continue;
                }
                const auto type = fs::symlink_status(*dir / writer.node).type();
                const auto names = dir.Names();
                auto args = writer.args;
                if (force) {
                    args.push_back("--force");
                }
                args.insert(args.end(), {writer.input, writer.output});
                const auto r = RunProgram(writer.tool, args, *dir);
                EXPECT_EQ(r.exitCode, 1);
                EXPECT_EQ(r.err, ToolName(writer.tool) + ": " + writer.node + ": is a " + kind +
                                     "; only a regular file can be replaced\n");
                EXPECT_EQ(r.out, "");
                EXPECT_EQ(dir.Names(), names);
                EXPECT_EQ(fs::symlink_status(*dir / writer.node).type(), type);
            }
        }
    }
}

// A target whose folder is missing, or is a file, is refused before the input is read, in the words the making of
// the temporary file would use; nothing is written.
TEST(WriteTargets, AMissingFolderIsToldAtOnce) {
    for (const auto& writer : kWriters) {
        for (const std::string folder : {"missing", "in.file"}) {
            SCOPED_TRACE(ToolName(writer.tool) + " " + writer.output + " in " + folder);
            TempDir dir;
            WriteInput(*dir, writer.input);
            WriteBytes(*dir / "in.file", "a file");
            const auto names = dir.Names();
            const std::string output = folder + "/" + writer.output;
            const auto r = RunProgram(writer.tool, {writer.input, output}, *dir);
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.err, ToolName(writer.tool) + ": " + output + ": cannot create a file beside it (" +
                                 std::strerror(folder == "missing" ? ENOENT : ENOTDIR) + ")\n");
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(dir.Names(), names);
        }
    }
}

// A symbolic link at a target is refused as well, with or without --force: its target is not written through and
// the link does not become a plain file. Dangling or not.
TEST(WriteTargets, ASymbolicLinkIsRefusedAndKept) {
    for (const auto& writer : kWriters) {
        for (const bool dangling : {false, true}) {
            SCOPED_TRACE(ToolName(writer.tool) + " " + writer.node + (dangling ? " dangling" : ""));
            TempDir dir;
            WriteInput(*dir, writer.input);
            if (!dangling) {
                WriteBytes(*dir / "real", "real bytes");
            }
            fs::create_symlink("real", *dir / writer.node);
            const auto names = dir.Names();
            auto args = writer.args;
            args.insert(args.end(), {"--force", writer.input, writer.output});
            const auto r = RunProgram(writer.tool, args, *dir);
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.err, ToolName(writer.tool) + ": " + writer.node +
                                 ": is a symbolic link (to real); only a regular file can be replaced: name the file "
                                 "itself\n");
            EXPECT_EQ(dir.Names(), names);
            EXPECT_TRUE(fs::is_symlink(*dir / writer.node));
            EXPECT_EQ(fs::read_symlink(*dir / writer.node), "real");
            if (!dangling) {
                EXPECT_EQ(ReadBytes(*dir / "real"), "real bytes");
            }
        }
    }
}

// Standard output on a full disk: every tool says so on standard error and ends with 2. The files a writing tool
// has put in place stay, whole, and its message says that only the summary of them is lost.
TEST(WriteTools, AFullStandardOutputIsToldAndWrittenFilesStay) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    struct Case {
        const char* tool;
        std::vector<std::string> args;
        const char* written; // the file it writes, or nullptr
    };
    const Case cases[] = {
        {LEXIDOR_FIND_EXE, {"--dict", "in.dat", "čaj"}, nullptr},
        {LEXIDOR_CHECK_EXE, {"in.dat"}, nullptr},
        {LEXIDOR_IMPORT_EXE, {"in.tsv", "out.dat"}, "out.dat"},
        {LEXIDOR_EXPORT_EXE, {"in.dat", "out.ifo"}, "out.ifo"},
        {LEXIDOR_EXPORT_EXE, {"in.dat", "out.tsv"}, "out.tsv"},
    };
    lexidor::test::RunOptions toFull;
    toFull.outputFile = "/dev/full";
    for (const auto& c : cases) {
        SCOPED_TRACE(ToolName(c.tool) + " " + c.args.back());
        TempDir dir;
        WriteInput(*dir, "in.dat");
        WriteInput(*dir, "in.tsv");
        const auto r = RunProgram(c.tool, c.args, *dir, toFull);
        EXPECT_EQ(r.exitCode, 2);
        const std::string told = ToolName(c.tool) + ": standard output: cannot write (" + std::strerror(ENOSPC) + ")";
        if (c.written) {
            EXPECT_EQ(r.err, told + "; what was written is in place and whole, only this summary of it is lost\n");
            TempDir reference; // the same run with standard output to spare
            WriteInput(*reference, "in.dat");
            WriteInput(*reference, "in.tsv");
            ASSERT_EQ(RunProgram(c.tool, c.args, *reference).exitCode, 0);
            EXPECT_EQ(Outputs(*dir), Outputs(*reference));
            EXPECT_EQ(ReadBytes(*dir / c.written), ReadBytes(*reference / c.written));
        } else {
            EXPECT_EQ(r.err.substr(0, told.size()), told) << r.err;
        }
    }
}

// lexidor-import --force over one of the files it reads would put the lexidor.dat in place of the dictionary: the
// file is known by what it is, not by its name (a hard link, a path through another folder), and refused before
// anything is read or written.
TEST(WriteTargets, TheImportNeverWritesOverItsOwnInput) {
    TempDir dir;
    WriteInput(*dir, "in.dat");
    ASSERT_EQ(RunProgram(LEXIDOR_EXPORT_EXE, {"in.dat", "x.ifo"}, *dir).exitCode, 0);
    fs::create_directory(*dir / "sub");
    fs::create_hard_link(*dir / "x.idx", *dir / "linked.dat");
    WriteBytes(*dir / "table.tsv", "čaj\tnápoj\n");
    struct Case {
        std::string dictionary, output, read; // read: the input the output is, as the message names it
    };
    const Case cases[] = {
        {"x.ifo", "x.dict.dz", "x.dict.dz"},
        {"x.ifo", "sub/../x.syn", "x.syn"},
        {"x.ifo", "linked.dat", "x.idx"},
        {"table.tsv", "./table.tsv", "table.tsv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dictionary + " -> " + c.output);
        const auto before = Outputs(*dir);
        const auto r = RunProgram(LEXIDOR_IMPORT_EXE, {"--force", c.dictionary, c.output}, *dir);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "lexidor-import: " + c.output + ": is one of the files being read (" + c.read +
                             "); name another output\n");
        EXPECT_EQ(Outputs(*dir), before);
    }
}

// Without --force nothing that exists is replaced, not even a file that appears while the export writes: the
// whole set is then left as it was, and the new files are gone. With --force such a file is replaced.
TEST(ExportInterrupted, KeepsAFileThatAppearedMeanwhileWithoutForce) {
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "--force" : "without --force");
        TempDir dir;
        WriteBytes(*dir / "in.dat", Dictionary("new"));
        std::vector<std::string> args = {"in.dat", "out.ifo"};
        if (force) {
            args.insert(args.begin(), "--force");
        }
        // Paused for a while after the four files are written and flushed (step 5), before any rename; the .syn,
        // renamed third, appears then.
        const auto run = ExportPausedAt(
            5, args, *dir, [&](pid_t) { WriteBytes(*dir / "out.syn", "theirs"); }, "LEXIDOR_PAUSE_MS=2000");
        ASSERT_TRUE(run.paused) << run.err;
        ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
        const auto left = Outputs(*dir);
        if (force) {
            EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.err;
            EXPECT_EQ(left.size(), 4u);
            EXPECT_NE(left.at("out.syn"), "theirs");
        } else {
            EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.err;
            EXPECT_NE(run.err.find("lexidor-export: out.syn: already exists; add --force to replace it\n"),
                      std::string::npos)
                << run.err;
            EXPECT_EQ(left, (std::map<std::string, std::string>{{"out.syn", "theirs"}}));
        }
    }
}

// Reads fd until its text holds mark or it ends; false when it ended first.
bool ReadUntil(int fd, std::string& text, const std::string& mark) {
    char chunk[4096];
    while (text.find(mark) == std::string::npos) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got == 0) {
            return false;
        }
        if (got > 0) {
            text.append(chunk, static_cast<std::size_t>(got));
        }
    }
    return true;
}

// Two exports to one set at once: the first (a.dat) stopped while it holds the lock, halfway through putting its
// files in place (--force) or just before (without: the second would otherwise see its files at once and refuse),
// the second (b.dat) started then. The second waits until the first has put its whole set in place; with --force
// it then replaces that set whole, without it finds the first one's files, refuses and takes only its own back.
// The folder ends with one whole set and nothing else, no lock file either.
TEST(ExportTwoWriters, TheSecondWaitsForTheFirstsWholeSet) {
    for (const bool force : {true, false}) {
        SCOPED_TRACE(force ? "--force over an old set" : "without --force");
        std::map<std::string, std::map<std::string, std::string>> sets;
        for (const std::string which : {"a", "b", "old"}) {
            TempDir reference;
            WriteBytes(*reference / "in.dat", Dictionary(which));
            ASSERT_EQ(RunProgram(LEXIDOR_EXPORT_EXE, {"--name", "x", "in.dat", "out.ifo"}, *reference).exitCode, 0);
            sets[which] = Outputs(*reference);
        }
        TempDir dir;
        WriteBytes(*dir / "a.dat", Dictionary("a"));
        WriteBytes(*dir / "b.dat", Dictionary("b"));
        if (force) {
            for (const auto& [name, bytes] : sets["old"]) {
                WriteBytes(*dir / name, bytes);
            }
        }
        const auto args = [&](const char* in) {
            std::vector<std::string> list = {"--name", "x", in, "out.ifo"};
            if (force) {
                list.insert(list.begin(), "--force");
            }
            return list;
        };
        std::string secondErr;
        int secondStatus = -1;
        bool waited = false;
        // Step 6: the lock taken; 7: the first file of the four in place as well.
        const int step = force ? 7 : 6;
        const auto first = ExportPausedAt(step, args("a.dat"), *dir, [&](pid_t firstPid) {
            int err[2];
            ASSERT_EQ(pipe(err), 0);
            const pid_t second = StartExport(LEXIDOR_PAUSED_EXPORT_EXE, args("b.dat"), *dir, err[1], err[0],
                                             {"LEXIDOR_PAUSE_AT_STEP=0"});
            close(err[1]);
            // Its files written and flushed, it is at the lock: it must not place a file while the first holds it.
            waited = ReadUntil(err[0], secondErr, " flushed\n");
            usleep(300000);
            fcntl(err[0], F_SETFL, O_NONBLOCK);
            char chunk[4096];
            for (ssize_t got; (got = read(err[0], chunk, sizeof chunk)) > 0;) {
                secondErr.append(chunk, static_cast<std::size_t>(got));
            }
            waited = waited && secondErr.find("placed") == std::string::npos;
            fcntl(err[0], F_SETFL, 0);
            kill(firstPid, SIGINT); // ends the pause: the first puts the rest of its set in place, then ends
            ReadUntil(err[0], secondErr, "\x01");
            close(err[0]);
            waitpid(second, &secondStatus, 0);
        });
        ASSERT_TRUE(first.paused) << first.err;
        EXPECT_NE(first.err.find(force ? "step 7 placed out.idx" : "step 6 locked"), std::string::npos) << first.err;
        EXPECT_TRUE(WIFSIGNALED(first.status) && WTERMSIG(first.status) == SIGINT) << first.err;
        EXPECT_TRUE(waited) << secondErr;
        ASSERT_TRUE(WIFEXITED(secondStatus)) << secondErr;
        if (force) {
            EXPECT_EQ(WEXITSTATUS(secondStatus), 0) << secondErr;
            EXPECT_EQ(Outputs(*dir), sets["b"]);
        } else {
            EXPECT_EQ(WEXITSTATUS(secondStatus), 1) << secondErr;
            EXPECT_NE(secondErr.find("lexidor-export: out.idx: already exists; add --force to replace it\n"),
                      std::string::npos)
                << secondErr;
            EXPECT_EQ(Outputs(*dir), sets["a"]);
        }
    }
}

// What lexidor-export writes on standard error when that is a terminal (a pseudo-terminal here).
std::string ErrOnATerminal(const std::vector<std::string>& args, const fs::path& dir, int& status) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return "";
    }
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    const pid_t pid = StartExport(LEXIDOR_EXPORT_EXE, args, dir, slave, master);
    close(slave);
    std::string err;
    if (pid != 0) {
        char chunk[4096];
        // Read until the child closes the terminal (EIO on Linux once no one holds the other side).
        for (ssize_t got; (got = read(master, chunk, sizeof chunk)) != 0;) {
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                break;
            }
            err.append(chunk, static_cast<std::size_t>(got));
        }
        waitpid(pid, &status, 0);
    }
    close(master);
    return err;
}

TEST(ExportProgress, ABarOnATerminalNothingInAPipe) {
    for (const char* out : {"out.ifo", "out.index", "out.tsv"}) {
        SCOPED_TRACE(out);
        TempDir dir;
        WriteBytes(*dir / "in.dat", LongDictionary());
        const auto piped = RunProgram(LEXIDOR_EXPORT_EXE, {"--force", "in.dat", out}, *dir);
        EXPECT_EQ(piped.exitCode, 0) << piped.err;
        EXPECT_EQ(piped.err, "");

        int status = -1;
        const std::string shown = ErrOnATerminal({"--force", "in.dat", out}, *dir, status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
        EXPECT_NE(shown.find("\r[#"), std::string::npos) << shown;
        EXPECT_NE(shown.find("100%"), std::string::npos) << shown;
        // Taken off the line at the end.
        EXPECT_TRUE(shown.ends_with("\r\033[K")) << shown;
    }
}
#endif

} // namespace
