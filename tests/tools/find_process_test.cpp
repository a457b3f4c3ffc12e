// lexidor-find as a separate process: what only the built program shows. Its output, modes and messages are tested
// in process (find_test.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"
#include "test_text.h"

namespace fs = std::filesystem;

namespace {

using lexidor::test::Cp;
using lexidor::test::RunOptions;
using lexidor::test::RunProgram;
using lexidor::test::RunResult;
using lexidor::test::TempDir;

// Starts the built program as a process and checks what its caller sees: the exit status, the two
// output streams kept apart, a write that fails on a full device, and the dictionary taken when no
// -d is given. Each test makes its own temporary folder, writes small dictionaries there with
// WriteFile, runs RunProgram and compares the result. ReadFile serves to show that a file was left
// unchanged.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Binary mode keeps CR LF as given, and the temporary stream closes the file before the program is
// started.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(FindProcess, ExitStatusAndStreamsReachTheCaller) {
    TempDir dir;
    const std::string dict = (*dir / "dict.dat").string();
    WriteFile(dict, Cp("čaj¤nápoj\r\nčajovna¤podnik\r\n"));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        // Whether one line is expected on standard error. Finding nothing (status 1) is no error
        // and leaves it empty.
        bool message;
    } cases[] = {
        {{"-d", dict, "čajo"}, 0, "čajovna\tpodnik\n", false},
        {{"-d", dict, "-n", "čaj"}, 0, "1\n2\n", false},
        {{"-d", dict, "káva"}, 1, "", false},
        {{"-d", dict, "-m", "nothing", "čaj"}, 2, "", true},
        {{"-d", (*dir / "missing.dat").string(), "čaj"}, 2, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const RunResult r = RunProgram(LEXIDOR_FIND_PROGRAM, c.args, *dir);
        EXPECT_EQ(r.exitCode, c.status) << r.err;
        EXPECT_EQ(r.out, c.out);
        if (c.message) {
            EXPECT_EQ(r.err.rfind("lexidor-find: ", 0), 0u) << r.err;
            // The first line break must be the last character. Empty text would pass here, as npos
            // equals 0 - 1, but the prefix check above fails on it.
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        } else {
            EXPECT_EQ(r.err, "");
        }
    }
}

TEST(FindProcess, FailedWriteIsStatus2) {
    // On Linux each write to this device fails for lack of space; systems without it skip the
    // test.
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    TempDir dir;
    const std::string dict = (*dir / "dict.dat").string();
    WriteFile(dict, Cp("čaj¤nápoj\r\n"));
    RunOptions toFullDevice;
    toFullDevice.outputFile = "/dev/full";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-d", dict, "-n", "č"}, std::vector<std::string>{"-d", dict, "--all", "-j"}}) {
        SCOPED_TRACE(args.back());
        const RunResult r = RunProgram(LEXIDOR_FIND_PROGRAM, args, *dir, toFullDevice);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, "lexidor-find: standard output: cannot write (No space left on device)\n");
    }
}

TEST(FindProcess, DefaultDictionaryIsTheOneBesideTheProgram) {
    TempDir root;
    const fs::path bin = *root / "bin";
    const fs::path work = *root / "work";
    fs::create_directories(bin);
    fs::create_directories(work);
    const fs::path program = bin / fs::path(LEXIDOR_FIND_PROGRAM).filename();
    fs::copy_file(LEXIDOR_FIND_PROGRAM, program);
    WriteFile(bin / "lexidor.dat", Cp("beside¤the program\r\n"));
    const std::string inWork = Cp("current¤folder\r\n");
    // A decoy: a program that looked in the current folder would print "current" instead of
    // "beside".
    WriteFile(work / "lexidor.dat", inWork);

    const RunResult found = RunProgram(program, {"--all"}, work);
    EXPECT_EQ(found.exitCode, 0) << found.err;
    EXPECT_EQ(found.out, "beside\tthe program\n");

    // The decoy stays, so status 2 shows that there is no falling back to the working folder.
    fs::remove(bin / "lexidor.dat");
    const RunResult missing = RunProgram(program, {"--all"}, work);
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.out, "");
    // The message has to name the path that was tried, the one beside the program.
    EXPECT_NE(missing.err.find((bin / "lexidor.dat").string()), std::string::npos) << missing.err;

    // It writes nothing: the working folder holds only what was there.
    EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 1);
    EXPECT_EQ(ReadFile(work / "lexidor.dat"), inWork);
}

} // namespace
