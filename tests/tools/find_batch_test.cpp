// lexidor-find's exact-word mode, counts and batches, run in process through RunFind.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <poll.h>
#include <unistd.h>
#endif

#include "find_run.h"
#include "output_file.h"
#include "temp_dir.h"
#include "test_text.h"

namespace fs = std::filesystem;

namespace {

using lexidor::test::Cp;
using lexidor::test::TempDir;
using Result = lexidor::test::FindResult;

// The dictionary is written once for the whole suite and the tests only read it. A test that
// changed it would alter the line numbers and counts that the others expect.
class FindWords : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        std::ofstream(Dict(), std::ios::binary) << Cp("abúzus, abusus¤nadměrné užívání\r\n"     // 1
                                                      "filozofie, filosofie¤věda o myšlení\r\n" // 2
                                                      "ABUSUS¤velkými písmeny\r\n"              // 3
                                                      "čaj¤nápoj\r\n"                           // 4
                                                      "Čaj¤velké písmeno\r\n"                   // 5
                                                      "tab¤s\ttabulátorem\r\n"                  // 6
                                                      "\r\n"                                    // 7
                                                      "gymnázium,gymnasium¤škola\r\n");         // 8
    }
    // Deleting the directory object here, and not leaving it to the end of the program, ties its
    // life to the suite. The pointer is cleared so that a repeated run of the suite starts afresh.
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // The first star follows the static pointer, the second asks the TempDir for its path. Valid
    // only between the set-up and the tear-down of the suite.
    static fs::path Dict() { return **dir_ / "lexidor.dat"; }
    static std::vector<std::string> WithDict(std::vector<std::string> args) {
        // The option goes to the front because the arguments may hold "--", after which "-d" would
        // be read as a query. The list is taken by value, so the caller's own stays unchanged.
        args.insert(args.begin(), {"-d", Dict().string()});
        return args;
    }
    static Result Run(const std::vector<std::string>& args) { return lexidor::test::RunFindCaught(WithDict(args)); }
    // Puts --batch before the given arguments and feeds the input as the queries. For {"-c"} the
    // tool gets -d, the path, --batch, -c.
    static Result Batch(const std::vector<std::string>& args, const std::string& input) {
        std::vector<std::string> all = {"--batch"};
        all.insert(all.end(), args.begin(), args.end());
        return lexidor::test::RunFindWithInput(WithDict(all), input);
    }
    static TempDir* dir_;
};
TempDir* FindWords::dir_ = nullptr;

TEST_F(FindWords, WordModeMatchesAWholeVariant) {
    struct Case {
        std::vector<std::string> args;
        std::string lines;
    } cases[] = {
        // line numbers count from 1
        {{"abusus"}, "1\n3\n"},    {{"ABúZUS"}, "1\n"},    {{"ABÚZUS"}, ""}, // accented letters as written: Ú is not ú
        {{"-f", "abuzus"}, "1\n"}, {{"čaj"}, "4\n"},       {{"-f", "CAJ"}, "4\n5\n"},
        {{"filosofie"}, "2\n"},    {{"gymnasium"}, "8\n"}, {{"filo"}, ""}, // a variant is matched whole
        {{"abúzus, abusus"}, ""},                                          // the headword is no variant
        {{"nápoj"}, ""},                                                   // nor is the meaning
        {{"-f", "tab"}, "6\n"},
    };
    for (const Case& c : cases) {
        // Without --no-suggest a lookup that finds nothing could name near words on standard
        // error, and the check for an empty one would fail.
        std::vector<std::string> args = {"-n", "--no-suggest", "-m", "word"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.back());
        const Result result = Run(args);
        EXPECT_EQ(result.out, c.lines);
        EXPECT_EQ(result.status, c.lines.empty() ? 1 : 0);
        EXPECT_EQ(result.err, "");
    }
    // The hint names the single variant that is near, "filozofie", and not the whole headword
    // "filozofie, filosofie".
    const Result near = Run({"-m", "word", "filozofje"});
    EXPECT_EQ(near.err, "lexidor-find: nothing found; did you mean: filozofie\n");
    EXPECT_EQ(near.status, 1);
    const Result entries = Run({"-m", "word", "gymnasium"});
    EXPECT_EQ(entries.out, "gymnázium,gymnasium\tškola\n");
}

TEST_F(FindWords, CountPrintsTheNumberOfMatchesZeroIncluded) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
        int status;
    } cases[] = {
        {{"ab"}, "2\n", 0},
        {{"-m", "word", "abusus"}, "2\n", 0},
        {{"--count", "-f", "-m", "word", "caj"}, "2\n", 0},
        {{"-m", "meaning", "písm"}, "2\n", 0},
        {{"--no-suggest", "xyz"}, "0\n", 1},
        {{"--all"}, "8\n", 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-c"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.back());
        const Result result = Run(args);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(FindWords, BatchAnswersEveryQueryInInputOrderInEachForm) {
    // CR LF, LF, a lone CR and no break at the end all end a query; the empty line is a query that finds nothing.
    const std::string input = "abusus\r\nčaj\n\nxyz\rfilosofie";
    // The input holds five queries. The plain form and -n leave out those without a match, -c and
    // -j write one line for each of the five, and --missing writes just the two that found
    // nothing, the empty one among them.
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{},
         "abusus\tabúzus, abusus\tnadměrné užívání\nabusus\tABUSUS\tvelkými písmeny\nčaj\tčaj\tnápoj\n"
         "filosofie\tfilozofie, filosofie\tvěda o myšlení\n"},
        {{"-n"}, "abusus\t1\nabusus\t3\nčaj\t4\nfilosofie\t2\n"},
        {{"-c"}, "abusus\t2\nčaj\t1\n\t0\nxyz\t0\nfilosofie\t1\n"},
        {{"-j"},
         "{\"query\":\"abusus\",\"entries\":[{\"line\":1,\"word\":\"abúzus, abusus\",\"meaning\":"
         "\"nadměrné užívání\"},{\"line\":3,\"word\":\"ABUSUS\",\"meaning\":\"velkými písmeny\"}]}\n"
         "{\"query\":\"čaj\",\"entries\":[{\"line\":4,\"word\":\"čaj\",\"meaning\":\"nápoj\"}]}\n"
         "{\"query\":\"\",\"entries\":[]}\n"
         "{\"query\":\"xyz\",\"entries\":[]}\n"
         "{\"query\":\"filosofie\",\"entries\":[{\"line\":2,\"word\":\"filozofie, filosofie\",\"meaning\":"
         "\"věda o myšlení\"}]}\n"},
        {{"--missing"}, "\nxyz\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-m", "word"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.empty() ? "plain" : c.args.back());
        const Result result = Batch(args, input);
        EXPECT_EQ(result.out, c.out);
        // Status 0 in each form, --missing included, because some of the queries found an entry.
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, ""); // no near words for xyz, nor for anything else
    }
}

// Each query of a batch finds what the same lookup alone finds, in every mode, exact and forgiving.
TEST_F(FindWords, BatchFindsWhatSingleLookupsFind) {
    const std::vector<std::string> queries = {"abusus", "ab", "čaj", "Č", "c", "o", "písm", "PISM", "us, ab", "a"};
    std::string input;
    for (const std::string& q : queries) {
        input += q + "\n";
    }
    // The letter mode refuses queries such as "ab". That adds no line to either side, and only
    // standard output is compared, so the same list of queries serves every mode.
    for (const std::string mode : {"starts", "contains", "meaning", "letter", "word"}) {
        for (const bool fold : {false, true}) {
            // The tool refuses --fold together with the letter mode, so there is nothing to
            // compare.
            if (fold && mode == "letter") {
                continue;
            }
            std::vector<std::string> args = {"-n", "-m", mode};
            if (fold) {
                args.push_back("-f");
            }
            std::string expected;
            for (const std::string& q : queries) {
                std::vector<std::string> single = args;
                // The "--" keeps a query from being taken as an option, and --no-suggest keeps
                // near words out of the single runs, as a batch names none.
                single.insert(single.end(), {"--no-suggest", "--", q});
                std::istringstream lines(Run(single).out);
                for (std::string n; std::getline(lines, n);) {
                    // A single run prints bare line numbers, while a batch puts the query and a
                    // tab before each: "3" for "abusus" becomes "abusus", tab, "3".
                    expected += q + "\t" + n + "\n";
                }
            }
            SCOPED_TRACE(mode + (fold ? " -f" : ""));
            // Guards against a mode in which nothing is found at all, where two empty outputs
            // would agree.
            EXPECT_NE(expected, "");
            EXPECT_EQ(Batch(args, input).out, expected);
        }
    }
}

TEST_F(FindWords, BatchSaysWhichQueriesCannotBeAnsweredAndGoesOn) {
    // A tab would split the QUERY<TAB> line: refused there (status 2), written by -j and --missing.
    Result result = Batch({"-c", "-m", "meaning"}, "s\ttab\nnápoj\n");
    EXPECT_EQ(result.out, "nápoj\t1\n");
    EXPECT_EQ(result.err,
              "lexidor-find: <stdin>:1: the query holds a tab, which would split its output line (-j can write it)\n");
    EXPECT_EQ(result.status, 2);
    result = Batch({"-j", "-m", "meaning"}, "s\ttab\n");
    EXPECT_EQ(result.out, "{\"query\":\"s\\ttab\",\"entries\":[{\"line\":6,\"word\":\"tab\",\"meaning\":"
                          "\"s\\ttabulátorem\"}]}\n");
    EXPECT_EQ(result.status, 0);
    result = Batch({"--missing"}, "x\ty\n");
    EXPECT_EQ(result.out, "x\ty\n");
    EXPECT_EQ(result.status, 1);
    // The letter mode takes the letters of the letter bar, č under C; any other query is refused aloud.
    result = Batch({"-c", "-m", "letter"}, "č\nab\n\nä\nc\n");
    EXPECT_EQ(result.out, "č\t2\n\t0\nc\t2\n");
    EXPECT_EQ(result.err, "lexidor-find: <stdin>:2: -m letter takes one letter, A-Z or a Czech accented one listed "
                          "under its base letter (č under C), not \"ab\"\n"
                          "lexidor-find: <stdin>:4: -m letter takes one letter, A-Z or a Czech accented one listed "
                          "under its base letter (č under C), not \"ä\"\n");
    EXPECT_EQ(result.status, 2);
    // A query that Windows-1250 cannot hold finds nothing, says why, and JSON writes it as valid UTF-8.
    result = Batch({"-j"}, "ā\n\xFFx\nčaj\n");
    EXPECT_EQ(result.out, "{\"query\":\"ā\",\"entries\":[]}\n{\"query\":\"\xEF\xBF\xBDx\",\"entries\":[]}\n"
                          "{\"query\":\"čaj\",\"entries\":[{\"line\":4,\"word\":\"čaj\",\"meaning\":\"nápoj\"}]}\n");
    EXPECT_EQ(result.err, "lexidor-find: <stdin>:1: the query has a character that Windows-1250 cannot hold (U+0101) "
                          "at byte 0, so nothing matches\n"
                          "lexidor-find: <stdin>:2: the query has bytes that are not UTF-8 at byte 0, so nothing "
                          "matches\n");
    EXPECT_EQ(result.status, 2); // refused, though a query found something
}

// A query is held whole, so one line may take at most 1 MiB: a longer one is refused with its number (status 2),
// its bytes dropped as they come, and the queries after it answered; the line break after it may be of any kind,
// or the input may end.
TEST_F(FindWords, BatchRefusesAQueryLongerThanItsLimitAndGoesOn) {
    const std::size_t most = std::size_t{1} << 20;
    const std::string refusal = "lexidor-find: <stdin>:2: the query is longer than 1048576 bytes\n";
    const struct {
        const char* what;
        std::string input;
        std::string out;
        std::string err;
    } cases[] = {
        {"the longest query", "xyz\n" + std::string(most, 'x') + "\nčaj\n",
         "xyz\t0\n" + std::string(most, 'x') + "\t0\nčaj\t1\n", ""},
        {"a byte longer, CR LF", "xyz\n" + std::string(most + 1, 'x') + "\r\nčaj\n", "xyz\t0\nčaj\t1\n", refusal},
        {"megabytes, a lone CR", "xyz\n" + std::string(3 * most, 'x') + "\rčaj", "xyz\t0\nčaj\t1\n", refusal},
        {"megabytes to the input's end", "xyz\n" + std::string(3 * most, 'x'), "xyz\t0\n", refusal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result result = Batch({"-c"}, c.input);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, c.err.empty() ? 0 : 2);
    }
}

#ifndef _WIN32
// A program that writes a query and waits for its answer before it writes the next (a co-process) gets each
// answer as soon as its line is read: the batch reads no further first.
TEST_F(FindWords, BatchAnswersEachQueryBeforeItReadsTheNext) {
    int queries[2];
    int answers[2];
    ASSERT_EQ(::pipe(queries), 0);
    ASSERT_EQ(::pipe(answers), 0);
    std::FILE* in = ::fdopen(queries[0], "rb");
    std::FILE* out = ::fdopen(answers[1], "wb");
    lexidor::test::OutputFile err;
    int status = -1;
    std::thread batch([&] {
        status = lexidor::find::RunFind(WithDict({"--batch", "-c"}), in, out, err.get());
        std::fclose(out);
    });
    // The answer to one query, or what came within a few seconds.
    const auto answer = [&] {
        std::string got;
        char byte = 0;
        pollfd ready{answers[0], POLLIN, 0};
        while (::poll(&ready, 1, 5000) == 1 && ::read(answers[0], &byte, 1) == 1) {
            got += byte;
            if (byte == '\n') {
                break;
            }
        }
        return got;
    };
    for (const auto& [query, expected] :
         {std::pair{"abusus\n", "abusus\t1\n"}, std::pair{"čaj\r\n", "čaj\t1\n"}, std::pair{"xyz\n", "xyz\t0\n"}}) {
        ASSERT_EQ(::write(queries[1], query, std::strlen(query)), static_cast<ssize_t>(std::strlen(query)));
        EXPECT_EQ(answer(), expected);
    }
    ::close(queries[1]);
    batch.join();
    std::fclose(in);
    ::close(answers[0]);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err.Bytes(), "");
}
#endif

TEST_F(FindWords, BatchExitStatus) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int status;
    } cases[] = {
        {{"-c"}, "xyz\nčaj\n", 0}, // any query found something
        {{"-c"}, "xyz\nqqq\n", 1}, // none did
        {{}, "", 1},               // no query at all
        {{"--missing"}, "čaj\n", 0},
        {{"--missing"}, "xyz\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Batch(c.args, c.input).status, c.status);
    }
    // Errors: usage, a dictionary that cannot be read, a failed write.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--batch", "čaj"},
                                                 {"--batch", "--all"},
                                                 {"--missing", "čaj"},
                                                 {"--batch", "--missing", "-c"},
                                                 {"--batch", "--missing", "-j"},
                                                 {"--batch", "-d", "-"}}) {
        SCOPED_TRACE(args.back());
        const Result result = lexidor::test::RunFindWithInput(args, "čaj\n");
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("(see --help)"), std::string::npos) << result.err;
    }
    Result result = lexidor::test::RunFindWithInput({"--batch", "-d", (**dir_ / "none.dat").string()}, "čaj\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("none.dat"), std::string::npos) << result.err;
    result = lexidor::test::RunFindWithInput(WithDict({"--batch"}), "čaj\n", "rb");
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.err.starts_with("lexidor-find: standard output: cannot write (")) << result.err;
}

} // namespace
