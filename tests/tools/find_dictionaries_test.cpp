// lexidor-find over several dictionaries: -d given more than once, and the default list with the user's folder.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "find_run.h"
#include "lexidor/platform.h"
#include "temp_dir.h"
#include "test_text.h"

namespace fs = std::filesystem;

namespace {

using lexidor::test::Cp;
using lexidor::test::RunFindCaught;

// Each test gets its own fixture object, and so a fresh folder with newly written dictionaries;
// nothing a test copies or creates there reaches the next one.
class FindDictionaries : public ::testing::Test {
protected:
    FindDictionaries() {
        lexidor::test::WriteBytes(first_, Cp("abeceda¤seznam písmen\r\nabsolutní¤naprostý\r\n"));
        lexidor::test::WriteBytes(second_, Cp("x¤y\r\nabeceda¤alphabet\r\nabsint¤pelyněk\r\n"));
    }
    // Must stay the first member: members are initialised in declaration order, and the paths
    // below are built from it before the constructor's body writes the files.
    lexidor::test::TempDir dir_;
    const fs::path first_ = *dir_ / "first.dat";
    const fs::path second_ = *dir_ / "second.dat";
    // The same strings serve as the -d arguments and as the names expected back in the output.
    const std::string a_ = first_.string();
    const std::string b_ = second_.string();
};

// The first case gives the second file before the first, so an order sorted by name would fail it.
// With "absi" one dictionary counts 0 and the other 1: the zero is still printed, and the status
// is 0 because one of them found something.
TEST_F(FindDictionaries, EveryDictionaryAnswersInTheOrderGivenEachEntryNamingItsOwn) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"-d", b_, "-d", a_, "abe"}, b_ + "\tabeceda\talphabet\n" + a_ + "\tabeceda\tseznam písmen\n"},
        {{"-d", a_, "-d", b_, "-n", "abs"}, a_ + "\t2\n" + b_ + "\t3\n"},
        {{"-d", a_, "-d", b_, "-c", "abs"}, a_ + "\t1\n" + b_ + "\t1\n"},
        {{"-d", a_, "-d", b_, "-c", "absi"}, a_ + "\t0\n" + b_ + "\t1\n"},
        {{"-d", a_, "-d", b_, "-f", "-m", "word", "ABECEDA"},
         a_ + "\tabeceda\tseznam písmen\n" + b_ + "\tabeceda\talphabet\n"},
        // One dictionary named: the output as ever, without names.
        {{"-d", a_, "abe"}, "abeceda\tseznam písmen\n"},
        {{"-d", a_, "-c", "abs"}, "1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const lexidor::test::FindResult r = RunFindCaught(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(FindDictionaries, JsonNamesTheDictionaryOfEachEntry) {
    const lexidor::test::FindResult r = RunFindCaught({"-d", a_, "-d", b_, "-j", "abe"});
    ASSERT_EQ(r.status, 0);
    // Both dictionaries' entries come in one array, not one array for each dictionary.
    const nlohmann::json entries = nlohmann::json::parse(r.out);
    // Stops the test before the indexing below, which is undefined past the end of a const array.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0],
              (nlohmann::json{{"dictionary", a_}, {"line", 1}, {"word", "abeceda"}, {"meaning", "seznam písmen"}}));
    EXPECT_EQ(entries[1]["dictionary"], b_);
    // Lines are counted within each file: abeceda is the second line of its own dictionary.
    EXPECT_EQ(entries[1]["line"], 2);
}

TEST_F(FindDictionaries, OneThatCannotBeReadIsToldAndTheOthersStillAnswer) {
    const std::string missing = (*dir_ / "missing.dat").string();
    // The missing file stands between the two good ones, so the run has to go on after the failure
    // to reach the last.
    const lexidor::test::FindResult r = RunFindCaught({"-d", a_, "-d", missing, "-d", b_, "abe"});
    EXPECT_EQ(r.status, 2); // as grep: an input that could not be read
    EXPECT_EQ(r.out, a_ + "\tabeceda\tseznam písmen\n" + b_ + "\tabeceda\talphabet\n");
    // The reason in the system's words, which differ between systems.
    EXPECT_TRUE(r.err.starts_with("lexidor-find: " + missing + ": cannot read (") && r.err.ends_with(")\n") &&
                std::count(r.err.begin(), r.err.end(), '\n') == 1)
        << r.err;
    // None read: nothing on standard output, as with one.
    const lexidor::test::FindResult none = RunFindCaught({"-d", missing, "-d", missing, "-j", "abe"});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.out, "");
}

TEST_F(FindDictionaries, NearWordsComeFromAllOfThemOnceEach) {
    // Only the second dictionary has absint, one letter short of the query; abecedy below is near
    // a word that both hold, yet it is suggested once.
    const lexidor::test::FindResult r = RunFindCaught({"-d", a_, "-d", b_, "-m", "word", "absinth"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "lexidor-find: nothing found; did you mean: absint\n");
    EXPECT_EQ(RunFindCaught({"-d", a_, "-d", b_, "abecedy"}).err,
              "lexidor-find: nothing found; did you mean: abeceda\n");
}

TEST_F(FindDictionaries, RefusesWhatCannotBeDone) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-d", "-", "-d", "-", "abe"},
             {"-d", a_, "-d", b_, "--batch"},
             {"-d", a_, "-d", "", "abe"},
         }) {
        // The value of the second -d tells the cases apart, so each list needs at least four
        // arguments.
        SCOPED_TRACE(args[3]);
        const lexidor::test::FindResult r = RunFindCaught(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("-d"), std::string::npos) << r.err;
    }
}

#ifndef _WIN32
// Without -d: the lexidor.dat beside the program, then the *.dat of $XDG_DATA_HOME/lexidor by name.
TEST_F(FindDictionaries, WithoutDAsksTheOneBesideThenTheUsersFolder) {
    const fs::path folder = *dir_ / "data" / "lexidor";
    fs::create_directories(folder);
    // Copied in reverse order of name, so that a.dat coming first in the output is not merely the
    // order of creation.
    fs::copy_file(second_, folder / "b.dat");
    fs::copy_file(first_, folder / "a.dat");
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    const std::string savedValue = saved ? saved : "";
    setenv("XDG_DATA_HOME", (*dir_ / "data").c_str(), 1);
    const lexidor::test::FindResult r = RunFindCaught({"-c", "abeceda"});
    // A single -d prints the bare count, which supplies the expected number without this test
    // knowing what that dictionary holds.
    const lexidor::test::FindResult beside = RunFindCaught({"-d", lexidor::DataFilePath().string(), "-c", "abeceda"});
    // Restored before the checks; a variable that was unset is removed again, not left empty.
    saved ? setenv("XDG_DATA_HOME", savedValue.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(r.out, lexidor::PathToUtf8(lexidor::DataFilePath()) + "\t" + beside.out + (folder / "a.dat").string() +
                         "\t1\n" + (folder / "b.dat").string() + "\t1\n");
    EXPECT_EQ(r.status, 0);
}
#endif

} // namespace
