// lexidor-find's input: the dictionary read piece by piece (results and line numbers the same as from the whole
// file, also across the pieces), standard input by "-d -", and names that are not regular files refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "find_run.h"
#include "lexidor/dictionary.h"
#include "lexidor/search.h"
#include "test_text.h"

namespace {

namespace fs = std::filesystem;
using lexidor::test::Cp;

using Result = lexidor::test::FindResult;

Result Find(const std::vector<std::string>& args) {
    return lexidor::test::RunFindCaught(args);
}

class FindInput : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("lexidor-find-input-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return dir_ / name;
    }
    fs::path dir_;
};

// A dictionary of several megabytes, so that the 1 MiB pieces end inside lines, inside CR LF pairs and right
// after separators; the line numbers printed must be those of the whole file.
TEST_F(FindInput, MatchesAndLineNumbersAcrossThePiecesAreThoseOfTheWholeFile) {
    std::string bytes;
    for (std::size_t i = 0; bytes.size() < (std::size_t{3} << 20) + 12345; ++i) {
        bytes += "w" + std::to_string(i) + (i % 7 == 0 ? "ace" : "") + "\xA4" + std::string(i % 97, 'm') +
                 (i % 5 == 0 ? "ACE" : "x") + (i % 3 == 0 ? "\n" : "\r\n");
        if (i % 1000 == 0) {
            bytes += "\r\n\r"; // empty lines inside the file
        }
    }
    const fs::path path = Write("big.dat", bytes + "\r\n\r\n");
    const lexidor::Dictionary dictionary = lexidor::Dictionary::FromBytes(bytes);
    for (const auto& [mode, modeNumber] :
         {std::pair{"starts", lexidor::smWordStarts}, std::pair{"contains", lexidor::smWordContains},
          std::pair{"meaning", lexidor::smMeaningContains}, std::pair{"letter", lexidor::smInitialLetter}}) {
        for (const char* query : {"ace", "w1", "W"}) {
            if (modeNumber == lexidor::smInitialLetter && std::string_view(query) != "W") {
                continue; // the letter mode takes one letter
            }
            SCOPED_TRACE(std::string(mode) + " " + query);
            std::string expected;
            lexidor::FoundList found;
            lexidor::SearchWords(dictionary, query, modeNumber, found);
            for (const std::size_t n : found) {
                expected += std::to_string(n + 1) + "\n"; // printed from 1
            }
            const Result result = Find({"-d", path.string(), "-n", "-m", mode, query});
            EXPECT_EQ(result.out, expected);
            EXPECT_EQ(result.status, expected.empty() ? 1 : 0);
        }
    }
    const Result all = Find({"-d", path.string(), "--all", "-n"});
    EXPECT_EQ(all.out.substr(all.out.size() - std::to_string(dictionary.Count()).size() - 1),
              std::to_string(dictionary.Count()) + "\n")
        << "the trailing empty lines are not entries";
    EXPECT_EQ(static_cast<std::size_t>(std::count(all.out.begin(), all.out.end(), '\n')), dictionary.Count());
}

#ifndef _WIN32
// Runs RunFind with standard input taken from fd.
Result FindWithInput(int fd, const std::vector<std::string>& args) {
    const int saved = ::dup(STDIN_FILENO);
    ::dup2(fd, STDIN_FILENO);
    ::close(fd);
    Result result = Find(args);
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    return result;
}

TEST_F(FindInput, DashReadsTheDictionaryFromStandardInputToItsEnd) {
    const std::string bytes = Cp("čaj¤nápoj z lístků\r\ncena¤hodnota\r\nčajovna¤podnik\r\n");
    const fs::path path = Write("lexidor.dat", bytes);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"čaj"}, {"-j", "-m", "meaning", "o"}, {"--all", "-n"}, {"zzz"}}) {
        std::vector<std::string> fromFile = {"-d", path.string()};
        std::vector<std::string> fromInput = {"-d", "-"};
        fromFile.insert(fromFile.end(), args.begin(), args.end());
        fromInput.insert(fromInput.end(), args.begin(), args.end());
        const Result expected = Find(fromFile);

        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        ASSERT_EQ(::write(pipeFds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(pipeFds[1]);
        const Result result = FindWithInput(pipeFds[0], fromInput);
        SCOPED_TRACE(args.front());
        EXPECT_EQ(result.out, expected.out);
        EXPECT_EQ(result.err, expected.err);
        EXPECT_EQ(result.status, expected.status);
    }
    EXPECT_EQ(Find({"-d", path.string(), "čaj"}).out, "čaj\tnápoj z lístků\nčajovna\tpodnik\n");
}

// A write that fails ends the lookup at once: with standard input a regular file, its offset afterwards shows
// how far the dictionary was read. Every line matches, so the output fills its first block within the first
// megabytes of a file of 32.
TEST_F(FindInput, AFailedWriteStopsTheReading) {
    std::string bytes;
    while (bytes.size() < (std::size_t{32} << 20)) {
        bytes += "abc\xA4"
                 "ace ace ace ace ace ace ace ace ace ace\r\n";
    }
    const fs::path path = Write("big.dat", bytes);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--all", "-j"}, {"-m", "meaning", "ace"}, {"-n", "a"}}) {
        SCOPED_TRACE(args.front() + " " + args.back());
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        const int saved = ::dup(STDIN_FILENO);
        ::dup2(fd, STDIN_FILENO);
        std::vector<std::string> fromInput = {"-d", "-"};
        fromInput.insert(fromInput.end(), args.begin(), args.end());
        const Result result = lexidor::test::RunFindCaught(fromInput, "rb");
        const off_t readTo = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
        ::dup2(saved, STDIN_FILENO);
        ::close(saved);
        ::close(fd);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.err.starts_with("lexidor-find: standard output: cannot write (")) << result.err;
        EXPECT_LT(readTo, static_cast<off_t>(bytes.size() / 4)) << "read on after the output failed";
    }
}

// A dictionary cut short while a lookup reads it (by another program; here by the output, when its first block is
// written, about 0.7 MB into the file) ends the lookup with status 2 and the message every reader gives, in each
// of the lookup's ways through the file.
TEST_F(FindInput, ADictionaryCutShortWhileReadIsStatus2WithAMessage) {
    std::string bytes;
    while (bytes.size() < (std::size_t{3} << 20)) {
        bytes += "a\xA4"
                 "a\r\n";
    }
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-n", "-m", "meaning", "a"},
                                                 {"-n", "-m", "contains", "a"},
                                                 {"-n", "-f", "-m", "contains", "a"},
                                                 {"-n", "a"},
                                                 {"-n", "-m", "letter", "a"},
                                                 {"--all", "-n"}}) {
        // Behind the reading, which then reads on in lost bytes, and ahead of it.
        for (const std::size_t cut : {std::size_t{1000}, (std::size_t{1} << 20) + 100}) {
            SCOPED_TRACE(args[args.size() - 2] + " " + args.back() + ", cut at " + std::to_string(cut));
            const fs::path path = Write("cut.dat", bytes);
            struct CutOnWrite {
                fs::path path;
                std::size_t cut;
                bool done = false;
            } state{path, cut};
            cookie_io_functions_t io{};
            io.write = [](void* cookie, const char*, std::size_t size) -> ssize_t {
                auto* cutter = static_cast<CutOnWrite*>(cookie);
                if (!cutter->done) {
                    fs::resize_file(cutter->path, cutter->cut);
                    cutter->done = true;
                }
                return static_cast<ssize_t>(size);
            };
            std::FILE* out = ::fopencookie(&state, "w", io);
            ASSERT_NE(out, nullptr);
            lexidor::test::OutputFile err;
            std::vector<std::string> withDictionary = {"-d", path.string()};
            withDictionary.insert(withDictionary.end(), args.begin(), args.end());
            const int status = lexidor::find::RunFind(withDictionary, stdin, out, err.get());
            std::fclose(out);
            EXPECT_TRUE(state.done) << "the output came too late to cut the file";
            EXPECT_EQ(status, 2);
            EXPECT_EQ(err.Bytes(),
                      "lexidor-find: " + path.string() + ": cannot read (The file became shorter while it was read)\n");
        }
    }
}

TEST_F(FindInput, ANameThatIsNotARegularFileIsStatus2WithoutWaiting) {
    const fs::path fifo = dir_ / "fifo.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path zero = dir_ / "zero.dat";
    fs::create_symlink("/dev/zero", zero);
    for (const fs::path& path : {fifo, zero}) {
        for (const char* flag : {"-n", "--all"}) {
            SCOPED_TRACE(path.string() + " " + flag);
            const Result result =
                Find(std::string(flag) == "--all" ? std::vector<std::string>{"-d", path.string(), "--all"}
                                                  : std::vector<std::string>{"-d", path.string(), "-n", "a"});
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, "lexidor-find: " + path.string() + ": cannot read (Not a regular file)\n");
        }
    }
}
#endif

} // namespace
