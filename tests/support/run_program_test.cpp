// The process runner the tool tests share: arguments arrive one by one exactly as given, input, output and error
// pass whole however large, and the exit status, the working folder and an output file are as asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

using lexidor::test::RunOptions;
using lexidor::test::RunProgram;
using lexidor::test::RunResult;
using lexidor::test::TempDir;

const fs::path kChild = LEXIDOR_RUN_PROGRAM_CHILD;

TEST(RunProgram, PassesEveryArgumentExactlyAsGiven) {
    const std::vector<std::string> args = {"plain", "",         "two words", "čeština ž", "\"quoted\"", "back\\slash\\",
                                           "\\\"",  "a\\\\\"b", "-x",        "--",        "\t"};
    std::vector<std::string> withCommand = {"args"};
    withCommand.insert(withCommand.end(), args.begin(), args.end());
    const RunResult r = RunProgram(kChild, withCommand);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string expected;
    for (const std::string& arg : args) {
        expected += arg + '\0';
    }
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "");
}

TEST(RunProgram, InputOutputAndErrorPassWholeAndTheStatusComesBack) {
    // More than any pipe holds, so the runner must read both streams while it still writes the input.
    std::string input;
    for (int i = 0; input.size() < 3'000'000; ++i) {
        input += std::to_string(i) + (i % 7 == 0 ? "\r\n" : " ");
    }
    input += std::string("\0\x1A\xFF end", 7);
    RunOptions options;
    options.input = input;
    const RunResult r = RunProgram(kChild, {"echo", "3"}, {}, options);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out.size(), input.size());
    EXPECT_TRUE(r.out == input); // not EXPECT_EQ: a failure would print megabytes
    EXPECT_TRUE(r.err == input);

    // Without input the child sees its end at once.
    const RunResult empty = RunProgram(kChild, {"echo", "0"});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out, "");
}

TEST(RunProgram, RunsInTheGivenFolderAndWritesTheOutputFileWhenAsked) {
    TempDir dir;
    const fs::path folder = *dir / fs::path(u8"složka s mezerou");
    fs::create_directory(folder);
    const RunResult r = RunProgram(kChild, {"folder"}, folder);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::equivalent(fs::path(std::u8string(r.out.begin(), r.out.end())), folder)) << r.out;

    RunOptions options;
    options.input = "to the file";
    options.outputFile = *dir / "out.txt";
    const RunResult toFile = RunProgram(kChild, {"echo", "0"}, {}, options);
    EXPECT_EQ(toFile.exitCode, 0);
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(toFile.err, "to the file");
    std::ifstream in(options.outputFile, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "to the file");
}

TEST(RunProgram, MissingProgramIsNoSuccess) {
    TempDir dir;
    const RunResult r = RunProgram(*dir / "no-such-program", {});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err, "");
}

} // namespace
