// lexidor-find's forgiving lookups, run in process: --fold, and the near words named when nothing is found.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "find_run.h"
#include "test_text.h"

namespace fs = std::filesystem;

namespace {

using lexidor::test::Cp;

using Result = lexidor::test::FindResult;
using lexidor::test::RunFindCaught;

class FindFoldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("lexidor-find-fold-" + std::to_string(std::random_device()()));
        fs::create_directories(dir_);
        std::ofstream(dir_ / "lexidor.dat", std::ios::binary) << Cp("cizí¤nepatřící k nám\r\n"      // 0
                                                                    "CIZÍ¤velkými písmeny\r\n"      // 1
                                                                    "Cizinec¤kdo je odjinud\r\n"    // 2
                                                                    "režim¤řád; REŽIM dne\r\n"      // 3
                                                                    "strašný¤hrozný\r\n"            // 4
                                                                    "abstrakce¤odtažení\r\n"        // 5
                                                                    "abstrakt¤pojem; rezim\r\n"     // 6
                                                                    "Łódź¤město\r\n"                // 7
                                                                    "kos¤pták\r\nkoš¤nádoba\r\n"    // 8 9
                                                                    "kosa¤nástroj\r\nkost¤tkáň\r\n" // 10 11
                                                                    "kód¤značka\r\nkoza¤zvíře\r\n"  // 12 13
                                                                    "kov¤hmota\r\n");               // 14
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    static Result Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"-d", (dir_ / "lexidor.dat").string()});
        return RunFindCaught(args);
    }

    static inline fs::path dir_;
};

TEST_F(FindFoldTest, FoldForgivesCaseAndAccentsInEveryWordAndMeaningMode) {
    struct Case {
        std::vector<std::string> args;
        std::string lines; // the line numbers printed
    } cases[] = {
        {{"-f", "cizi"}, "0\n1\n2\n"},
        {{"--fold", "CIZÍ"}, "0\n1\n2\n"},
        {{"-f", "čížÍ"}, "0\n1\n2\n"},
        {{"-f", "rezim"}, "3\n"},
        {{"-f", "STRASNY"}, "4\n"},
        {{"-f", "lodz"}, "7\n"},
        {{"-f", "kos"}, "8\n9\n10\n11\n"},
        {{"-f", "-m", "contains", "ZINÉ"}, "2\n"},
        {{"-f", "-m", "contains", "os"}, "8\n9\n10\n11\n"},
        {{"-f", "-m", "meaning", "rezim dne"}, "3\n"},
        {{"-f", "-m", "meaning", "REZIM"}, "3\n6\n"},
        {{"-f", "-m", "meaning", "pismeny"}, "1\n"},
        // The separator keeps its place: a word and its meaning do not run together.
        {{"-f", "-m", "contains", "zi¤"}, ""},
        {{"-f", "-m", "meaning", "zi¤"}, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-n", "--no-suggest"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.back());
        const Result result = Run(args);
        EXPECT_EQ(result.out, c.lines);
        EXPECT_EQ(result.status, c.lines.empty() ? 1 : 0);
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(FindFoldTest, FoldPrintsTheEntriesAsWrittenAndExactLookupsStayExact) {
    Result result = Run({"-f", "CIZI"});
    EXPECT_EQ(result.out, "cizí\tnepatřící k nám\nCIZÍ\tvelkými písmeny\nCizinec\tkdo je odjinud\n");
    EXPECT_EQ(result.status, 0);
    result = Run({"-n", "--no-suggest", "rezim"});
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 1);
    result = Run({"-n", "kos"});
    EXPECT_EQ(result.out, "8\n10\n11\n");
}

TEST_F(FindFoldTest, FoldRefusesTheLetterModeAndAll) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-f", "-m", "letter", "c"}, std::vector<std::string>{"--all", "--fold"}}) {
        SCOPED_TRACE(args.back());
        const Result result = Run(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("--fold"), std::string::npos) << result.err;
    }
}

TEST_F(FindFoldTest, AWordLookupThatFindsNothingNamesNearWordsOnStandardError) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
    } cases[] = {
        {{"abstrakse"}, "", "lexidor-find: nothing found; did you mean: abstrakce | abstrakt\n"},
        {{"-m", "contains", "abstrakse"}, "", "lexidor-find: nothing found; did you mean: abstrakce | abstrakt\n"},
        {{"-f", "abstrakse"}, "", "lexidor-find: nothing found; did you mean: abstrakce | abstrakt\n"},
        // Accents folded away come first, at distance 0; then the rest in line order, five at most.
        {{"kóš"}, "", "lexidor-find: nothing found; did you mean: kos | koš | kosa | kost | kód\n"},
        {{"-n", "strasny"}, "", "lexidor-find: nothing found; did you mean: strašný\n"},
        {{"-j", "abstrakse"}, "[]\n", "lexidor-find: nothing found; did you mean: abstrakce | abstrakt\n"},
        // No near word, a meaning search, the letter mode, or --no-suggest: nothing on standard error.
        {{"xylofon"}, "", ""},
        {{"-m", "meaning", "abstrakse"}, "", ""},
        {{"-m", "letter", "Q"}, "", ""},
        {{"--no-suggest", "abstrakse"}, "", ""},
        {{"-j", "--no-suggest", "abstrakse"}, "[]\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back() + " " + c.err);
        const Result result = Run(c.args);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, 1);
    }
}

TEST_F(FindFoldTest, ALookupThatFindsSomethingNamesNothingElse) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-n", "koz"}, std::vector<std::string>{"-n", "-m", "contains", "ost"},
          std::vector<std::string>{"-j", "kosa"}}) {
        SCOPED_TRACE(args.back());
        const Result result = Run(args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
    }
    const Result json = Run({"-j", "-f", "koza"});
    const nlohmann::json parsed = nlohmann::json::parse(json.out);
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0]["word"], "koza");
}

// A file of several megabytes is read in pieces: the near words are gathered from every piece, and a match in a
// late piece still means that none are named.
TEST_F(FindFoldTest, NearWordsComeFromEveryPieceOfALargeFile) {
    std::string bytes = Cp("abstrakce¤odtažení\r\n");
    for (int i = 0; i < 100000; ++i) {
        bytes += Cp("výplň¤řádek, který nic nenajde\r\n");
    }
    bytes += Cp("abstrakt¤pojem\r\nkoza¤zvíře\r\n");
    const fs::path big = dir_ / "big.dat";
    std::ofstream(big, std::ios::binary) << bytes;
    const auto run = [&](const std::string& query) { return RunFindCaught({"-d", big.string(), "-n", query}); };
    Result result = run("abstrakse");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "lexidor-find: nothing found; did you mean: abstrakce | abstrakt\n");
    result = run("koza");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "100002\n");
    EXPECT_EQ(result.err, "");
}

} // namespace
