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

// The tests share one directory, made before the first and removed after the last. A test may add
// files of its own there under other names, but must leave lexidor.dat alone, since the expected
// line numbers rest on it.
class FindFoldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The random number keeps two runs at the same time from writing into, or removing, each
        // other's directory.
        dir_ = fs::temp_directory_path() / ("lexidor-find-fold-" + std::to_string(std::random_device()()));
        fs::create_directories(dir_);
        // The numbers at the right are line numbers; where a row holds two entries it has two
        // numbers. The words from "kos" to "kov" lie close together on purpose: the order and the
        // limit of the near words depend on them.
        std::ofstream(dir_ / "lexidor.dat", std::ios::binary) << Cp("cizí¤nepatřící k nám\r\n"      // 1
                                                                    "CIZÍ¤velkými písmeny\r\n"      // 2
                                                                    "Cizinec¤kdo je odjinud\r\n"    // 3
                                                                    "režim¤řád; REŽIM dne\r\n"      // 4
                                                                    "strašný¤hrozný\r\n"            // 5
                                                                    "abstrakce¤odtažení\r\n"        // 6
                                                                    "abstrakt¤pojem; rezim\r\n"     // 7
                                                                    "Łódź¤město\r\n"                // 8
                                                                    "kos¤pták\r\nkoš¤nádoba\r\n"    // 9 10
                                                                    "kosa¤nástroj\r\nkost¤tkáň\r\n" // 11 12
                                                                    "kód¤značka\r\nkoza¤zvíře\r\n"  // 13 14
                                                                    "kov¤hmota\r\n");               // 15
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    static Result Run(std::vector<std::string> args) {
        // Put before the test's own arguments, so that a "--" among them cannot turn "-d" into a
        // query.
        args.insert(args.begin(), {"-d", (dir_ / "lexidor.dat").string()});
        return RunFindCaught(args);
    }

    // Inline, so no definition outside the class is needed. Empty until the suite is set up.
    static inline fs::path dir_;
};

TEST_F(FindFoldTest, FoldForgivesCaseAndAccentsInEveryWordAndMeaningMode) {
    struct Case {
        std::vector<std::string> args;
        std::string lines; // the line numbers printed, from 1
    } cases[] = {
        {{"-f", "cizi"}, "1\n2\n3\n"},
        {{"--fold", "CIZÍ"}, "1\n2\n3\n"},
        {{"-f", "čížÍ"}, "1\n2\n3\n"},
        {{"-f", "rezim"}, "4\n"},
        {{"-f", "STRASNY"}, "5\n"},
        {{"-f", "lodz"}, "8\n"},
        {{"-f", "kos"}, "9\n10\n11\n12\n"},
        {{"-f", "-m", "contains", "ZINÉ"}, "3\n"},
        {{"-f", "-m", "contains", "os"}, "9\n10\n11\n12\n"},
        {{"-f", "-m", "meaning", "rezim dne"}, "4\n"},
        {{"-f", "-m", "meaning", "REZIM"}, "4\n7\n"},
        {{"-f", "-m", "meaning", "pismeny"}, "2\n"},
        // The separator keeps its place: a word and its meaning do not run together.
        {{"-f", "-m", "contains", "zi¤"}, ""},
        {{"-f", "-m", "meaning", "zi¤"}, ""},
    };
    for (const Case& c : cases) {
        // Near words are switched off, because the cases that find nothing expect standard error
        // to be empty.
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
    // Folding serves the comparison alone: the output has "cizí" and "CIZÍ" with their own case
    // and accents, in line order.
    Result result = Run({"-f", "CIZI"});
    EXPECT_EQ(result.out, "cizí\tnepatřící k nám\nCIZÍ\tvelkými písmeny\nCizinec\tkdo je odjinud\n");
    EXPECT_EQ(result.status, 0);
    result = Run({"-n", "--no-suggest", "rezim"});
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 1);
    result = Run({"-n", "kos"});
    EXPECT_EQ(result.out, "9\n11\n12\n");
}

// The two cases use the short and the long spelling of the option, and the message must name the
// long one for both.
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

// Nearness is counted in single-letter changes after folding. "abstrakse" is one change from
// "abstrakce" and two from "abstrakt", hence their order. "kóš" folds to "kos", which puts "kos"
// and "koš" at 0; "kosa", "kost", "kód" and "kov" follow at 1, and "kov", the last of them in the
// file, falls to the limit of five.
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
        // The expected message is part of the trace because several cases end in the same query.
        SCOPED_TRACE(c.args.back() + " " + c.err);
        const Result result = Run(c.args);
        // The hint stays out of standard output, so with -j a program reading it still gets a
        // valid, empty array.
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, 1);
    }
}

// A query that is a later variant of a headword (which the starts mode does not look at) is no typing slip: the
// hint names the headword and the mode that finds it, and never offers the query itself back.
TEST_F(FindFoldTest, AQueryThatIsALaterVariantNamesItsHeadwordAndTheWordMode) {
    // A dictionary of its own leaves the shared one unchanged; lying in the shared directory, it
    // is removed along with it. "kruh" is a later variant of two headwords here, and the hint has
    // to name both.
    const fs::path dict = dir_ / "variants.dat";
    std::ofstream(dict, std::ios::binary) << Cp("abakus¤počitadlo\r\n"
                                                "abúzus, abusus¤nadměrné užívání\r\n"
                                                "aušus¤ucho\r\n"
                                                "izmus,-ismus¤směr\r\n"
                                                "kolo, kruh¤tvar\r\n"
                                                "obruč, kruh¤obroučka\r\n"
                                                "usus¤zvyk\r\n");
    const std::string said = "lexidor-find: nothing found; ";
    // In the "abuzus" case "abúzus" folds to the query itself and comes first; "abakus" and
    // "aušus" are two changes away, and "usus" at three is left out. "abusus" is only one change
    // away but belongs to the same entry as "abúzus", so that entry is named once, by its nearer
    // spelling.
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"abusus"}, said + "\"abusus\" is a spelling of \"abúzus, abusus\", which -m word finds\n"},
        {{"ABUSUS"}, said + "\"ABUSUS\" is a spelling of \"abúzus, abusus\", which -m word finds\n"},
        {{"-f", "abusus"}, said + "\"abusus\" is a spelling of \"abúzus, abusus\", which -m word finds\n"},
        {{"--", "-ismus"}, said + "\"-ismus\" is a spelling of \"izmus,-ismus\", which -m word finds\n"},
        {{"kruh"}, said + "\"kruh\" is a spelling of \"kolo, kruh\" and \"obruč, kruh\", which -m word finds\n"},
        // Without --fold "abuzus" is not "abúzus": the accented spelling is what helps.
        {{"abuzus"}, said + "did you mean: abúzus | abakus | aušus\n"},
        {{"-j", "abusus"}, said + "\"abusus\" is a spelling of \"abúzus, abusus\", which -m word finds\n"},
    };
    for (const Case& c : cases) {
        // Calls the tool directly, because Run would put the shared dictionary in front.
        std::vector<std::string> args = {"-d", dict.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.back());
        const Result result = RunFindCaught(args);
        EXPECT_EQ(result.err, c.err);
        // Looks at the first argument only, so a case that asks for JSON has to give -j first.
        EXPECT_EQ(result.out, c.args.front() == "-j" ? "[]\n" : "");
        EXPECT_EQ(result.status, 1);
    }
    // The mode it names finds the entry.
    const Result word = RunFindCaught({"-d", dict.string(), "-n", "-m", "word", "abusus"});
    EXPECT_EQ(word.out, "2\n");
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
    // Checked before indexing, because element 0 of an empty const array must not be read.
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0]["word"], "koza");
}

// A file of several megabytes is read in pieces: the near words are gathered from every piece, and a match in a
// late piece still means that none are named.
TEST_F(FindFoldTest, NearWordsComeFromEveryPieceOfALargeFile) {
    // One near word stands before the filler and one after it, so a hint with both shows that the
    // words gathered early are kept until the end.
    std::string bytes = Cp("abstrakce¤odtažení\r\n");
    for (int i = 0; i < 100000; ++i) {
        bytes += Cp("výplň¤řádek, který nic nenajde\r\n");
    }
    bytes += Cp("abstrakt¤pojem\r\nkoza¤zvíře\r\n");
    const fs::path big = dir_ / "big.dat";
    std::ofstream(big, std::ios::binary) << bytes;
    // Names the large file itself, as Run would add the small dictionary of the suite.
    const auto run = [&](const std::string& query) { return RunFindCaught({"-d", big.string(), "-n", query}); };
    Result result = run("abstrakse");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "lexidor-find: nothing found; did you mean: abstrakce | abstrakt\n");
    result = run("koza");
    EXPECT_EQ(result.status, 0);
    // The line number has to be counted across all the pieces and not begin again with each one.
    EXPECT_EQ(result.out, "100003\n");
    EXPECT_EQ(result.err, "");
}

} // namespace
