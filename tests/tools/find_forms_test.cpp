// lexidor-find's word lookup of inflected forms, run in process on the morphology tests' own cs_CZ files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "find_run.h"
#include "run_program.h"
#include "temp_dir.h"
#include "test_text.h"

namespace fs = std::filesystem;

namespace {

using lexidor::test::Cp;
using lexidor::test::TempDir;
using Result = lexidor::test::FindResult;

// Checks how a word lookup answers for an inflected form such as "abstrakcemi": the headword's
// entry goes to standard output and a line on standard error tells whose form it is. The fixture
// writes one small dictionary for the whole suite and points DICPATH at the test's Czech files, so
// that setting is shared by the process and a test that changes it has to put it back. Most tests
// pass their arguments through WithDict to RunFind in this process and compare output and messages
// exactly. One starts the built program instead, because there standard input can be the
// dictionary itself.
void SetDicpath(const std::string& value) {
#if defined(_WIN32)
    _putenv_s("DICPATH", value.c_str());
#else
    setenv("DICPATH", value.c_str(), 1);
#endif
}

// The members are static because gtest makes a new fixture object for each test, while the
// dictionary and the changed environment last from the first test to the last.
class FindForms : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Has to come first: Dict() dereferences dir_.
        dir_ = new TempDir;
        // The stream is a temporary, so the file is flushed and closed when the statement ends.
        // The order of the entries matters: -n and -j print these line numbers, 2 for "abstrakce"
        // and 3 for "režim".
        std::ofstream(Dict(), std::ios::binary) << Cp("abstrakt¤pojem\r\n"                  // 1
                                                      "abstrakce¤odtažení\r\n"              // 2
                                                      "režim¤způsob\r\n"                    // 3
                                                      "stat¤statistika\r\n"                 // 4
                                                      "stát¤země\r\n"                       // 5
                                                      "intrakce¤slovo bez vzoru\r\n"        // 6
                                                      "algoritmus, algorismus¤postup\r\n"); // 7
        const char* before = std::getenv("DICPATH");
        // Copied, because the text getenv points to may change once the variable is set again.
        // Null records that DICPATH was unset, which differs from set but empty.
        kept_ = before ? new std::string(before) : nullptr;
        SetDicpath(fs::path(LEXIDOR_MORPH_FIXTURES).string());
    }
    static void TearDownTestSuite() {
        if (kept_) {
            SetDicpath(*kept_);
        } else {
#if defined(_WIN32)
            // On Windows an empty value removes the variable, so both branches leave it unset.
            _putenv_s("DICPATH", "");
#else
            unsetenv("DICPATH");
#endif
        }
        delete kept_;
        delete dir_;
        dir_ = nullptr;
    }
    // Takes a copy and puts the dictionary in front, so the case's own arguments keep their order
    // and the query stays last.
    static std::vector<std::string> WithDict(std::vector<std::string> args) {
        args.insert(args.begin(), {"-d", Dict().string()});
        return args;
    }
    // The first star follows the pointer, the second takes the folder's path from the TempDir.
    static fs::path Dict() { return **dir_ / "lexidor.dat"; }
    static TempDir* dir_;
    // DICPATH as it was before the suite, or null if it was unset.
    static std::string* kept_;
};
TempDir* FindForms::dir_ = nullptr;
std::string* FindForms::kept_ = nullptr;

TEST_F(FindForms, AWordLookupPrintsTheHeadwordsOfAForm) {
    const struct {
        std::vector<std::string> args;
        std::string out;
        std::string err;
    } cases[] = {
        {{"abstrakcemi"}, "abstrakce\todtažení\n", "\"abstrakcemi\" is a form of \"abstrakce\""},
        {{"ABSTRAKCEMI"}, "abstrakce\todtažení\n", "\"ABSTRAKCEMI\" is a form of \"abstrakce\""},
        {{"rezimech"}, "režim\tzpůsob\n", "\"rezimech\" is a form of \"režim\""},
        {{"-f", "REZIMECH"}, "režim\tzpůsob\n", "\"REZIMECH\" is a form of \"režim\""},
        // a later variant's form, and the entry printed once
        {{"algorismy"},
         "algoritmus, algorismus\tpostup\n",
         "\"algorismy\" may be a form of \"algorismus\" (its endings guessed from words that end alike)"},
        // two headwords, the one whose form it is as typed first
        {{"statu"},
         "stat\tstatistika\nstát\tzemě\n",
         "\"statu\" may be a form of \"stat\" (its endings guessed from words that end alike); it is also a form of "
         "\"stát\""},
        {{"státu"},
         "stát\tzemě\nstat\tstatistika\n",
         "\"státu\" is a form of \"stát\"; it may also be a form of \"stat\" (its endings guessed from words that "
         "end alike)"},
        {{"intrakcím"},
         "intrakce\tslovo bez vzoru\n",
         "\"intrakcím\" may be a form of \"intrakce\" (its endings guessed from words that end alike)"},
        {{"-n", "abstrakcemi"}, "2\n", "\"abstrakcemi\" is a form of \"abstrakce\""},
        {{"-c", "abstrakcemi"}, "1\n", "\"abstrakcemi\" is a form of \"abstrakce\""},
        {{"-j", "abstrakcemi"},
         "[\n{\"line\":2,\"word\":\"abstrakce\",\"meaning\":\"odtažení\",\"form_of\":\"abstrakcemi\"}\n]\n",
         "\"abstrakcemi\" is a form of \"abstrakce\""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"-m", "word"};
        // The mode goes in front, so a case lists just its further options and the query.
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.back());
        const Result result = lexidor::test::RunFindCaught(WithDict(args));
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, c.out);
        // One line says what happened.
        EXPECT_EQ(result.err, "lexidor-find: " + c.err + "\n");
    }
}

TEST_F(FindForms, OnlyTheWordLookupPrintsForms) {
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        // the starts and contains modes name the stem's headword first among the near words
        {{"abstrakcemi"}, "lexidor-find: nothing found; did you mean: abstrakce\n"},
        {{"-m", "contains", "abstrakcemi"}, "lexidor-find: nothing found; did you mean: abstrakce\n"},
        {{"režimech"}, "lexidor-find: nothing found; did you mean: režim\n"}, // too far to be a near word
        {{"-m", "meaning", "abstrakcemi"}, ""},
        // the headword in other letters is no form: -f finds it
        {{"-m", "word", "REZIM"}, "lexidor-find: nothing found; did you mean: režim\n"},
        {{"-m", "word", "--no-suggest", "xyz"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        // No mode is added here, unlike in the test above: a case without -m runs in the default
        // starts mode.
        const Result result = lexidor::test::RunFindCaught(WithDict(c.args));
        // A near word named on standard error is no result, so the status stays 1 with or without
        // one.
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
    }
    // The letter mode is as it was.
    EXPECT_EQ(lexidor::test::RunFindCaught(WithDict({"-m", "letter", "s"})).out, "stat\tstatistika\nstát\tzemě\n");
}

// The candidates are gathered in the search's own pass once the rules are read, and always from standard input,
// which cannot be read again: a dictionary read before the rules, after them, or from standard input answers alike
// (run as a process: its standard input is the dictionary).
TEST_F(FindForms, EveryWayOfReadingFindsTheSameForms) {
    // Read back in binary from the suite's file, so that standard input carries the same bytes, CR
    // LF included, as the lookups by name read.
    std::string bytes;
    {
        std::ifstream file(Dict(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), {});
    }
    TempDir other;
    // A dictionary whose one entry answers none of the queries, used to place a fruitless pass
    // before or after a real one.
    const std::string none = (*other / "none.dat").string();
    std::ofstream(none, std::ios::binary) << Cp("pojem¤slovo\r\n");
    const std::string dict = Dict().string();
    // A file so large that its pass watches for the candidates before the rules are read.
    const std::string large = (*other / "large.dat").string();
    {
        std::ofstream out(large, std::ios::binary);
        const std::string filler = Cp("pojem¤slovo, které nic netvoří\r\n");
        // At least 9 MiB of filler (9 << 20 is 9437184 bytes) comes before the real entries, so
        // the matches lie at the very end. Their line numbers are then large, which is why the
        // cases on this file print no numbers.
        for (std::size_t size = 0; size < (std::size_t{9} << 20); size += filler.size()) {
            out << filler;
        }
        out << bytes;
    }
    // Kept without the program's prefix so that a case can repeat it: each dictionary that holds
    // the headword gives its own message, two for the case that reads the file and then standard
    // input.
    const std::string form = "\"abstrakcemi\" is a form of \"abstrakce\"\n";
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::string out;
        std::string err;
    } cases[] = {
        {{"-d", "-", "-m", "word", "abstrakcemi"}, bytes, "abstrakce\todtažení\n", "lexidor-find: " + form},
        {{"-d", "-", "-n", "-m", "word", "rezimech"},
         bytes,
         "3\n",
         "lexidor-find: \"rezimech\" is a form of \"režim\"\n"},
        {{"-d", "-", "režimech"}, bytes, "", "lexidor-find: nothing found; did you mean: režim\n"},
        {{"-d", "-", "-m", "contains", "abstrakcemi"},
         bytes,
         "",
         "lexidor-find: nothing found; did you mean: abstrakce\n"},
        // the rules read after the first dictionary found nothing: the second gathers in its pass
        {{"-d", none, "-d", dict, "-m", "word", "abstrakcemi"},
         "",
         dict + "\tabstrakce\todtažení\n",
         "lexidor-find: " + form},
        {{"-d", dict, "-d", none, "-d", "-", "-m", "word", "abstrakcemi"},
         bytes,
         dict + "\tabstrakce\todtažení\nstandard input\tabstrakce\todtažení\n",
         "lexidor-find: " + form + "lexidor-find: " + form},
        {{"-d", none, "-d", dict, "rezimech"}, "", "", "lexidor-find: nothing found; did you mean: režim\n"},
        {{"-d", large, "-m", "word", "abstrakcemi"}, "", "abstrakce\todtažení\n", "lexidor-find: " + form},
        {{"-d", large, "-m", "word", "--no-suggest", "rezimech"},
         "",
         "režim\tzpůsob\n",
         "lexidor-find: \"rezimech\" is a form of \"režim\"\n"},
        {{"-d", large, "režimech"}, "", "", "lexidor-find: nothing found; did you mean: režim\n"},
    };
    for (const auto& c : cases) {
        // The first argument is "-d" in each case, so the second one, the dictionary, tells the
        // cases apart.
        SCOPED_TRACE(c.args.front() + " " + c.args[1] + " " + c.args.back());
        // A process of its own: standard input is its own.
        lexidor::test::RunOptions options;
        options.input = c.input;
        const lexidor::test::RunResult result = lexidor::test::RunProgram(LEXIDOR_FIND_PROGRAM, c.args, {}, options);
        // Status follows from the expected output: near words go to standard error, so a case that
        // only suggests expects 1.
        EXPECT_EQ(result.exitCode, c.out.empty() ? 1 : 0);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
    }
}

TEST_F(FindForms, BatchLooksUpEachLine) {
    // The lines cover a form, a headword, a word that is not found and another form.
    const Result text =
        lexidor::test::RunFindWithInput(WithDict({"--batch", "-m", "word"}), "abstrakcemi\nrežim\nxyz\nrezimu\n");
    EXPECT_EQ(text.status, 0);
    // Each result starts with its query. "xyz" leaves no trace in the output, and the status is
    // still 0 because other lines found something.
    EXPECT_EQ(text.out, "abstrakcemi\tabstrakce\todtažení\nrežim\trežim\tzpůsob\nrezimu\trežim\tzpůsob\n");
    EXPECT_EQ(text.err, "lexidor-find: <stdin>:1: \"abstrakcemi\" is a form of \"abstrakce\"\n"
                        "lexidor-find: <stdin>:4: \"rezimu\" is a form of \"režim\"\n");
    const Result json = lexidor::test::RunFindWithInput(WithDict({"--batch", "-j", "-m", "word"}), "abstrakcemi\n");
    // In a batch each query gives one object on a line of its own, without the brackets that
    // enclose a single lookup's entries.
    EXPECT_EQ(json.out, "{\"query\":\"abstrakcemi\",\"entries\":[{\"line\":2,\"word\":\"abstrakce\",\"meaning\":"
                        "\"odtažení\",\"form_of\":\"abstrakcemi\"}]}\n");
}

TEST_F(FindForms, WithoutTheCzechFilesFormsAreOffAndSaidSo) {
    TempDir empty;
    // An existing but empty folder, so the Czech files cannot be found through DICPATH.
    SetDicpath((*empty).string());
    // Without suggestions, the notice about the forms is all that standard error can hold.
    const Result one = lexidor::test::RunFindCaught(WithDict({"-m", "word", "--no-suggest", "abstrakcemi"}));
    const Result batch =
        lexidor::test::RunFindWithInput(WithDict({"--batch", "-m", "word"}), "abstrakcemi\nrezimu\nrežim\n");
    const Result direct = lexidor::test::RunFindCaught(WithDict({"-m", "word", "režim"}));
    // Put back before the checks, since the fixture sets it only once and other tests need it.
    SetDicpath(fs::path(LEXIDOR_MORPH_FIXTURES).string());
    const std::string off = "lexidor-find: inflected forms are off: Hunspell's Czech dictionary (cs_CZ.aff and "
                            "cs_CZ.dic, Debian's hunspell-cs) is not installed\n";
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(one.out, "");
    EXPECT_EQ(one.err, off);
    EXPECT_EQ(batch.out, "režim\trežim\tzpůsob\n");
    EXPECT_EQ(batch.err, off); // once
    // A lookup that finds its word never looks for the files.
    EXPECT_EQ(direct.err, "");
}

} // namespace
