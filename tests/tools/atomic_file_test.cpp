// Writing a file atomically: the target changes only on Commit, and no temporary file outlives a failure, an
// exception or an interrupt.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include "atomic_file.h"
#include "lexidor/platform.h"
#include "step_pause.h"

namespace {

namespace fs = std::filesystem;
using lexidor::tools::AtomicFile;
using lexidor::tools::CommitAll;
using lexidor::tools::Existing;
using lexidor::tools::TargetExists;
using lexidor::tools::WriteError;
using lexidor::tools::WriteFileAtomically;

class AtomicFileTest : public testing::Test {
protected:
    // A death test's child runs the test again from its start in a process of its own, and one that is killed
    // never reaches TearDown: it works in its parent's folder, named to it in the environment, which the parent
    // removes.
    void SetUp() override {
        if (const char* parents = std::getenv(kDirVariable)) {
            dir_ = parents;
            return;
        }
        dir_ = fs::temp_directory_path() /
               ("lexidor-atomic-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(dir_);
        SetEnvironment(kDirVariable, dir_.string().c_str());
        owner_ = true;
    }
    void TearDown() override {
        if (owner_) {
            SetEnvironment(kDirVariable, nullptr);
            fs::remove_all(dir_);
        }
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

    fs::path dir_;

private:
    static constexpr const char* kDirVariable = "LEXIDOR_ATOMIC_TEST_DIR";
    static void SetEnvironment(const char* name, const char* value) {
#ifdef _WIN32
        _putenv_s(name, value ? value : "");
#else
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
#endif
    }
    bool owner_ = false;
};

TEST_F(AtomicFileTest, TargetChangesOnlyOnCommit) {
    const auto target = dir_ / "out.dat";
    Put(target, "old");
    {
        AtomicFile file(target);
        EXPECT_EQ(file.TempPath().parent_path(), dir_);
        EXPECT_TRUE(file.TempPath().filename().string().starts_with(".out.dat.tmp-")) << file.TempPath();
        file.Write("new ");
        file.Write(std::string(100000, 'x'));
        EXPECT_EQ(Read(target), "old");
        EXPECT_EQ(Names().size(), 2u);
        file.Commit();
    }
    EXPECT_EQ(Read(target), "new " + std::string(100000, 'x'));
    EXPECT_EQ(Names(), std::vector<std::string>{"out.dat"});

    WriteFileAtomically(dir_ / "fresh.dat", std::string("a\0b\n", 4)); // written as bytes, never as text
    EXPECT_EQ(Read(dir_ / "fresh.dat"), std::string("a\0b\n", 4));
    WriteFileAtomically(dir_ / "empty.dat", "");
    EXPECT_TRUE(fs::is_regular_file(dir_ / "empty.dat"));
    EXPECT_EQ(fs::file_size(dir_ / "empty.dat"), 0u);
}

TEST_F(AtomicFileTest, LeavesNothingBehindWithoutCommit) {
    const auto target = dir_ / "out.dat";
    Put(target, "old");
    try {
        AtomicFile file(target);
        file.Write("half");
        throw std::runtime_error("import failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"out.dat"});
}

TEST_F(AtomicFileTest, SaysWhatFailed) {
    struct Case {
        const char* name;
        fs::path target;
        std::string message; // the error after the target's name
    };
    fs::create_directory(dir_ / "folder.dat");
    Put(dir_ / "folder.dat" / "inside", "x"); // a folder that is not empty cannot be replaced by a file
    const Case cases[] = {
        {"missing folder", dir_ / "nowhere" / "x.dat", ": cannot create a file beside it (No such file or directory)"},
        {"folder as target", dir_ / "folder.dat", ": is a folder; only a regular file can be replaced"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            WriteFileAtomically(c.target, "bytes");
            ADD_FAILURE() << "no error";
        } catch (const WriteError& e) {
            const std::string text = e.what();
            EXPECT_EQ(text, c.target.string() + c.message);
        }
        EXPECT_EQ(Names(), std::vector<std::string>{"folder.dat"});
    }
    AtomicFile file(dir_ / "twice.dat");
    file.Commit();
    EXPECT_THROW(file.Write("late"), WriteError);
    EXPECT_THROW(file.Commit(), WriteError);
}

// The longest name a file system takes (255 bytes; on Windows 255 UTF-16 units) can be written and replaced: the
// hidden names beside it are cut to fit, at a character's start, and two such names that begin alike stay apart.
TEST_F(AtomicFileTest, TheLongestNamesCanBeWritten) {
    std::vector<std::string> names = {std::string(251, 'a') + ".dat", std::string(200, 'b') + ".dat"};
#ifndef _WIN32
    std::string czech = "x";
    while (czech.size() + 2 + 4 <= 255) {
        czech += "\xC4\x8D"; // č, two bytes: the cut may fall inside one
    }
    names.push_back(czech + ".dat");
#endif
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        const auto target = dir_ / lexidor::PathFromUtf8(name);
        const auto alike =
            dir_ / lexidor::PathFromUtf8(name.substr(0, name.size() - 1) + "x"); // differs in its last byte
        Put(target, "old");
        AtomicFile a(target);
        AtomicFile b(alike);
        EXPECT_NE(a.TempPath(), b.TempPath());
        EXPECT_LE(a.TempPath().filename().native().size(), 255u);
        EXPECT_EQ(a.TempPath().parent_path(), dir_);
        a.Write("new");
        b.Write("other");
        AtomicFile* const set[] = {&a, &b};
        CommitAll(set, Existing::Replace); // the old file is kept aside under a hidden name of its own, too
        EXPECT_EQ(Read(target), "new");
        EXPECT_EQ(Read(alike), "other");
        fs::remove(target);
        fs::remove(alike);
        EXPECT_TRUE(Names().empty()) << Names().front();
    }
}

// A target that is one of the inputs is known by what it is, not by its name: itself under another spelling, or
// a hard link to it. A target that is missing, or another file, is no input.
TEST_F(AtomicFileTest, AnInputIsKnownByWhatItIsNotByItsName) {
    using lexidor::tools::InputRefusal;
    Put(dir_ / "in.ifo", "input");
    Put(dir_ / "other.dat", "input"); // the same bytes, another file
    fs::create_hard_link(dir_ / "in.ifo", dir_ / "linked.dat");
    fs::create_directory(dir_ / "sub");
    const fs::path inputs[] = {dir_ / "x.idx", dir_ / "in.ifo"};
    struct Case {
        fs::path target;
        bool refused;
    };
    const Case cases[] = {
        {dir_ / "in.ifo", true},     {dir_ / "sub" / ".." / "in.ifo", true}, {dir_ / "linked.dat", true},
        {dir_ / "other.dat", false}, {dir_ / "missing.dat", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.string());
        const std::string refusal = InputRefusal(c.target, inputs);
        if (c.refused) {
            EXPECT_EQ(refusal, lexidor::PathToUtf8(c.target) + ": is one of the files being read (" +
                                   lexidor::PathToUtf8(dir_ / "in.ifo") + "); name another output");
        } else {
            EXPECT_EQ(refusal, "");
        }
    }
}

// Without leave to replace, a target that appeared while the file was written is kept, and the new file goes.
TEST_F(AtomicFileTest, KeepsATargetThatAppearedMeanwhile) {
    const auto target = dir_ / "out.dat";
    {
        AtomicFile file(target);
        file.Write("new");
        Put(target, "theirs");
        EXPECT_THROW(file.Commit(Existing::Keep), TargetExists);
    }
    EXPECT_EQ(Read(target), "theirs");
    EXPECT_EQ(Names(), std::vector<std::string>{"out.dat"});

    AtomicFile fresh(dir_ / "fresh.dat");
    fresh.Write("new");
    fresh.Commit(Existing::Keep);
    EXPECT_EQ(Read(dir_ / "fresh.dat"), "new");
}

// A set is committed whole or not at all: when a later target cannot be replaced, the files already put in place
// are undone (the old ones back, a new one that had none removed), and nothing hidden is left.
TEST_F(AtomicFileTest, ASetIsCommittedWholeOrNotAtAll) {
    Put(dir_ / "a.dat", "old a");
    fs::create_directory(dir_ / "c.dat");
    for (const Existing existing : {Existing::Replace, Existing::Keep}) {
        SCOPED_TRACE(existing == Existing::Replace ? "replace" : "keep");
        AtomicFile a(dir_ / "a.dat"), b(dir_ / "b.dat"), c(dir_ / "c.dat");
        for (AtomicFile* file : {&a, &b, &c}) {
            file->Write("new");
        }
        AtomicFile* const order[] = {&b, &a, &c};
        EXPECT_THROW(CommitAll(order, existing), WriteError);
        EXPECT_EQ(Read(dir_ / "a.dat"), "old a");
        EXPECT_EQ(Names(), (std::vector<std::string>{"a.dat", "c.dat"}));
    }
    fs::remove(dir_ / "c.dat");
    AtomicFile a(dir_ / "a.dat"), b(dir_ / "b.dat"), c(dir_ / "c.dat");
    a.Write("new a");
    b.Write("new b");
    AtomicFile* const order[] = {&c, &b, &a};
    CommitAll(order, Existing::Replace);
    EXPECT_EQ(Read(dir_ / "a.dat") + Read(dir_ / "b.dat") + Read(dir_ / "c.dat"), "new anew b");
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.dat", "b.dat", "c.dat"}));
}

#ifndef _WIN32
// A replaced file's rwx bits pass to the new one; set-id bits, which belong to no data file, do not.
TEST_F(AtomicFileTest, KeepsTheReplacedFilesPermissions) {
    const std::pair<mode_t, mode_t> cases[] = {{0600, 0600}, {0640, 0640}, {0444, 0444}, {04755, 0755}};
    const auto target = dir_ / "out.dat";
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before);
        Put(target, "old");
        ASSERT_EQ(chmod(target.c_str(), before), 0);
        WriteFileAtomically(target, "new");
        struct stat info {};
        ASSERT_EQ(stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, after);
        EXPECT_EQ(Read(target), "new");
        fs::remove(target);
    }
}
#endif

// A signal the caller ignores (nohup, a job in the background) stays ignored while the file is written, and one
// that another part of the program handles keeps its handler.
std::atomic<int> g_handled{0};
extern "C" void NoteSignal(int sig) {
    g_handled = sig;
}

TEST_F(AtomicFileTest, IgnoredOrHandledSignalsStaySo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto target = dir_ / "out.dat";
#ifdef _WIN32
    const int signals[] = {SIGINT, SIGTERM, SIGBREAK};
#else
    const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGXFSZ, SIGBUS};
#endif
    for (int sig : signals) {
        for (const bool ignored : {true, false}) {
            SCOPED_TRACE(std::to_string(sig) + (ignored ? " ignored" : " handled"));
            EXPECT_EXIT(
                {
                    std::signal(sig, ignored ? SIG_IGN : NoteSignal);
                    AtomicFile file(target);
                    file.Write("written");
                    std::raise(sig);
                    file.Commit();
                    std::exit(Read(target) == "written" && g_handled == (ignored ? 0 : sig) ? 0 : 1);
                },
                testing::ExitedWithCode(0), "");
        }
    }
}

#ifdef _WIN32
// The default action of a raised signal there ends the program with status 3.
testing::ExitedWithCode EndedBy(int) {
    return testing::ExitedWithCode(3);
}
#else
testing::KilledBySignal EndedBy(int sig) {
    return testing::KilledBySignal(sig);
}
#endif

// A signal that ends the program while the file is being written removes the temporary file and still ends the
// program (the process tests send every kind of them to the built tools). The file is still open when the handler
// runs, which Windows allows to be removed only when it was opened for that.
TEST_F(AtomicFileTest, InterruptRemovesTheTemporaryFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto target = dir_ / "out.dat";
    Put(target, "old");
#ifdef _WIN32
    const int signals[] = {SIGINT, SIGTERM, SIGBREAK, SIGABRT};
#else
    const int signals[] = {SIGINT, SIGTERM, SIGABRT, SIGALRM};
#endif
    for (int sig : signals) {
        SCOPED_TRACE(sig);
        EXPECT_EXIT(
            {
                AtomicFile file(target);
                file.Write("half");
                std::raise(sig);
                file.Commit(); // not reached
                std::exit(0);
            },
            EndedBy(sig), "");
        EXPECT_EQ(Read(target), "old");
        EXPECT_EQ(Names(), std::vector<std::string>{"out.dat"});
    }
}

#ifdef _WIN32
// Ctrl+C in a console: the C runtime runs the handler on a thread of its own, while the program goes on writing to
// the open file. The child takes a console of its own first, so that the key reaches no other process.
TEST_F(AtomicFileTest, CtrlCInAConsoleRemovesTheTemporaryFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto target = dir_ / "out.dat";
    Put(target, "old");
    EXPECT_EXIT(
        {
            FreeConsole();
            if (!AllocConsole()) {
                std::fprintf(stderr, "no console of its own (error %lu)\n", GetLastError());
                std::exit(4);
            }
            AtomicFile file(target);
            file.Write("half");
            if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
                std::fprintf(stderr, "no Ctrl+C (error %lu)\n", GetLastError());
                std::exit(5);
            }
            for (int i = 0; i < 200; ++i) { // ten seconds at most
                file.Write("more");
                Sleep(50);
            }
            file.Commit();
            std::exit(0);
        },
        EndedBy(SIGINT), "");
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"out.dat"});
}

// The child of the test below: a set of two files committed with a pause at step, and a Ctrl+C half a second
// after the start (the commit is paused at its step by then). Ends the program when the handler does not.
void CommitWithCtrlCAt(long step, const fs::path& dir) {
    FreeConsole();
    if (!AllocConsole()) {
        std::exit(4);
    }
    lexidor::test::PauseAtStep(step, 10000);
    AtomicFile a(dir / "a.dat");
    AtomicFile b(dir / "b.dat");
    a.Write("new a");
    b.Write("new b");
    std::thread ctrlC([] {
        Sleep(500);
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    });
    AtomicFile* const order[] = {&b, &a};
    CommitAll(order, Existing::Replace);
    ctrlC.join();
    Sleep(10000); // the handler ends the program meanwhile
    std::exit(0);
}

// Ctrl+C while a set of files is put in place, at each step: before the first rename, between the two, after the
// last. The handler, on its own thread, waits for a set being renamed to be wholly in place before it ends the
// program, and a set is not begun once it is at work: the folder holds the whole old or the whole new set (the new
// one once a rename was done) and nothing else.
TEST_F(AtomicFileTest, CtrlCWhileASetIsPutInPlaceLeavesAllOldOrAllNew) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const long step : {1, 2, 3}) { // flushed, placed b.dat, placed a.dat
        SCOPED_TRACE(step);
        Put(dir_ / "a.dat", "old a");
        Put(dir_ / "b.dat", "old b");
        EXPECT_EXIT(CommitWithCtrlCAt(step, dir_), EndedBy(SIGINT), "");
        const std::string both = Read(dir_ / "a.dat") + Read(dir_ / "b.dat");
        if (step == 1) {
            EXPECT_TRUE(both == "old aold b" || both == "new anew b") << both;
        } else {
            EXPECT_EQ(both, "new anew b");
        }
        EXPECT_EQ(Names(), (std::vector<std::string>{"a.dat", "b.dat"}));
    }
}
#endif

} // namespace
