// The tools in a Czech locale, as built programs: they speak Czech, with the right form after each number, and
// what other programs read of them (statuses, JSON, FILE:LINE:, entries, written files) is what they write in
// C.UTF-8, byte for byte.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include "file_bytes.h"
#include "run_program.h"
#include "temp_dir.h"
#include "test_text.h"

namespace fs = std::filesystem;

namespace {

using lexidor::test::Cp;
using lexidor::test::ReadBytes;
using lexidor::test::RunOptions;
using lexidor::test::RunProgram;
using lexidor::test::RunResult;
using lexidor::test::TempDir;
using lexidor::test::WriteBytes;

// Runs the built find, import, check and export programs as child processes on small dictionaries
// written for each test, and judges them by exit status, standard output, standard error and
// written files. Text meant for people is compared with Czech strings spelled out in the tests, so
// a reworded translation must be changed here too. Data meant for other programs is compared with
// a second run in C.UTF-8 instead, so a change of format passes as long as both locales change
// alike.
constexpr const char* kCzech = "cs_CZ.UTF-8";

// The input files, built anew by each test that declares one. Their line counts are chosen to
// reach different Czech plural forms, so adding or removing a line changes the numbers in the
// expected messages.
struct Files {
    TempDir dir;
    Files() {
        WriteBytes(*dir / "one.dat", Cp("abak¤počítadlo\nabak¤znovu\n"));
        WriteBytes(*dir / "two.dat", Cp("abak¤počítadlo\nabak¤znovu\nabak¤potřetí\n"));
        // No line has the separator, so check counts 5 problems in 5 lines and export has no entry
        // to write and leaves out all 5.
        WriteBytes(*dir / "five.dat", Cp("a\nb\nc\nd\ne\n"));
        // The second line holds two spellings under one headword, so that a search for "abusus"
        // can meet a variant which is not the whole headword.
        WriteBytes(*dir / "words.dat", Cp("abeceda¤seznam písmen\nabúzus, abusus¤zneužívání\nčaj¤nápoj\n"));
        WriteBytes(*dir / "table.tsv", "abeceda\tseznam písmen\nkočka\tcat\n");
        // A dictd dictionary whose data is no gzip stream: zlib's own words for it, translated.
        WriteBytes(*dir / "broken.index", "abeceda\tA\tK\n");
        // Shares its stem with broken.index: the import is given the index and its error names
        // this file. The index line is well formed (in dictd's base 64, A is offset 0 and K is
        // length 10), so the fault comes from the data.
        WriteBytes(*dir / "broken.dict.dz", "no gzip data at all");
    }
    // Only joins the folder and the name and does not look at the disk, so it also serves for
    // outputs still to be written and for missing.dat, which must not exist.
    std::string operator()(const char* name) const { return (*dir / name).string(); }
};

// Runs a program with the given locale and with input as its standard input, which the --batch
// cases use to send their queries.
RunResult RunIn(const char* program, const std::vector<std::string>& args, const char* locale,
                const std::string& input = "") {
    RunOptions options;
    options.locale = locale;
    options.input = input;
    return RunProgram(program, args, {}, options);
}

// The expected texts are parts to be found, not whole outputs: an empty one matches anything, so
// it does not assert that the stream stayed silent.
TEST(Czech, TheToolsSpeakCzechWithEachNumberInItsForm) {
    const Files files;
    struct Case {
        const char* program;
        std::vector<std::string> args;
        int status;
        std::string out; // what standard output must hold
        std::string err; // what standard error must hold
    };
    // The cases share one folder and run in order. imported.dat, words.tsv and five.tsv must not
    // exist beforehand, as these runs pass no --force, while the import into one.dat needs that
    // file to be there to be refused with status 1. Zero takes the same form as five: "0 hesel"
    // beside "3 hesla".
    const Case cases[] = {
        // 1 problém, 2 problémy, 5 problémů; 2 and 3 řádky, 5 řádků
        {LEXIDOR_CHECK_PROGRAM, {files("one.dat")}, 1, files("one.dat") + ": 2 řádky, 1 problém: 1 duplicate\n", ""},
        {LEXIDOR_CHECK_PROGRAM,
         {files("two.dat")},
         1,
         files("two.dat") + ":3: opakované slovo \"abak\" (poprvé na řádku 1)\n" + files("two.dat") +
             ": 3 řádky, 2 problémy: 2 duplicate\n",
         ""},
        {LEXIDOR_CHECK_PROGRAM, {files("five.dat")}, 1, ": 5 řádků, 5 problémů: 5 no-separator\n", ""},
        {LEXIDOR_CHECK_PROGRAM,
         {files("five.dat")},
         1,
         ":1: mezi slovem a významem chybí „¤“: celý řádek je významem prázdného slova\n",
         ""},
        {LEXIDOR_FIND_PROGRAM,
         {"-d", files("words.dat"), "abecedx"},
         1,
         "",
         "lexidor-find: nic nenalezeno; podobná slova: abeceda\n"},
        {LEXIDOR_FIND_PROGRAM,
         {"-d", files("words.dat"), "abusus"},
         1,
         "",
         "lexidor-find: nic nenalezeno; „abusus“ je podobou hesla „abúzus, abusus“, které najde -m word\n"},
        {LEXIDOR_FIND_PROGRAM, {"-d", files("words.dat"), ""}, 2, "", "dotaz je prázdný: zadejte hledaný text"},
        {LEXIDOR_FIND_PROGRAM, {"-d", files("words.dat"), "a", "b"}, 2, "", "nečekaný argument: b (viz --help)\n"},
        {LEXIDOR_FIND_PROGRAM,
         {"-m", "foo", "a"},
         2,
         "",
         "lexidor-find: --mode: foo není žádné z: contains, letter, meaning, starts, word (viz --help)\n"},
        {LEXIDOR_FIND_PROGRAM, {"--all=x"}, 2, "", "lexidor-find: --all se zadává bez hodnoty, ne s hodnotou x (viz"},
        {LEXIDOR_FIND_PROGRAM,
         {"-d", files("missing.dat"), "a"},
         2,
         "",
         "lexidor-find: " + files("missing.dat") + ": nelze přečíst ("},
        {LEXIDOR_IMPORT_PROGRAM,
         {files("table.tsv"), files("imported.dat")},
         0,
         "Import „table“: zapsána 2 hesla, přeskočeno 0, nahrazeno 0 znaků.\nPřečteno jako UTF-8.\nZapsán soubor " +
             files("imported.dat") + "\n",
         ""},
        {LEXIDOR_IMPORT_PROGRAM,
         {files("table.tsv"), files("one.dat")},
         1,
         "",
         "; chcete-li ho nahradit, přidejte --force\n"},
        {LEXIDOR_IMPORT_PROGRAM,
         {files("broken.index"), files("broken.dat")},
         2,
         "",
         "broken.dict.dz: porušený proud gzip (hlavička neprošla kontrolou)\n"},
        {LEXIDOR_EXPORT_PROGRAM,
         {files("words.dat"), files("words.tsv")},
         0,
         "Vyvezena 3 hesla.\nZapsán soubor " + files("words.tsv") + "\n",
         ""},
        {LEXIDOR_EXPORT_PROGRAM,
         {files("five.dat"), files("five.tsv")},
         0,
         "Vyvezeno 0 hesel; vynecháno 5 řádků bez slova (první je řádek 1).\n",
         ""},
    };
    for (const Case& c : cases) {
        // The failure messages print only the output, so the trace adds the program and its last
        // argument. The test for empty arguments is there because back() on an empty vector is
        // undefined.
        SCOPED_TRACE(std::string(c.program) + " " + (c.args.empty() ? "" : c.args.back()));
        const RunResult r = RunIn(c.program, c.args, kCzech);
        EXPECT_EQ(r.exitCode, c.status) << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

// The morphology's words for Hunspell files it cannot read are Czech too (the child takes DICPATH from here).
TEST(Czech, TheMorphologysFaultsAreCzech) {
    const Files files;
    WriteBytes(*files.dir / "cs_CZ.aff", "SET ISO8859-2\n");
    WriteBytes(*files.dir / "cs_CZ.dic", "1\nabeceda\n");
    const char* before = std::getenv("DICPATH");
    // Copied before the variable is changed, since the pointer from getenv may no longer be valid
    // after setenv. No value is kept apart from an empty one, so that an unset variable is unset
    // again afterwards.
    const std::optional<std::string> kept = before ? std::optional<std::string>(before) : std::nullopt;
    // A null value removes the variable.
    const auto setDicpath = [](const char* value) {
#ifdef _WIN32
        _putenv_s("DICPATH", value ? value : ""); // an empty value removes it
#else
        value ? setenv("DICPATH", value, 1) : unsetenv("DICPATH");
#endif
    };
    setDicpath((*files.dir).string().c_str());
    // The searched form stands in no line of words.dat. Status 2 with the file and line of the
    // fault is expected, not the status 1 of a search that found nothing.
    const RunResult r = RunIn(LEXIDOR_FIND_PROGRAM, {"-d", files("words.dat"), "abecedami"}, kCzech);
    // Put back before the checks, because the variable belongs to the whole test process and later
    // tests' children would inherit it.
    setDicpath(kept ? kept->c_str() : nullptr);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("cs_CZ.aff: řádek 1: pravidla jsou v kódování ISO8859-2, ne v UTF-8\n"), std::string::npos)
        << r.err;
}

// Without LANGUAGE, LC_ALL, LC_MESSAGES or LANG the language is the system's: on Windows the user's interface
// language (the .cs pass runs Wine in Czech), elsewhere the C locale's English.
TEST(Czech, WithoutLocaleVariablesTheSystemChooses) {
    const Files files;
#ifdef _WIN32
    // Compares the primary language alone, so the region part of the identifier does not matter.
    const bool czech = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CZECH;
#else
    const bool czech = false;
#endif
    const RunResult r = RunIn(LEXIDOR_FIND_PROGRAM, {"-d", files("words.dat"), "abecedx"}, "");
    EXPECT_EQ(r.exitCode, 1);
    // The whole of standard error is compared here, so an extra warning fails the test as well.
    EXPECT_EQ(r.err, czech ? "lexidor-find: nic nenalezeno; podobná slova: abeceda\n"
                           : "lexidor-find: nothing found; did you mean: abeceda\n");
}

// Columns a UTF-8 line takes: one a character.
std::size_t Width(const std::string& line) {
    std::size_t width = 0;
    for (const char c : line) {
        // Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx). "čaj" is C4 8D
        // 61 6A: 8D is skipped, which leaves 3 columns for 4 bytes. A combining mark would count
        // as a column of its own.
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return width;
}

TEST(Czech, EveryHelpIsCzechAndWithinEightyColumns) {
    for (const char* program :
         {LEXIDOR_FIND_PROGRAM, LEXIDOR_IMPORT_PROGRAM, LEXIDOR_CHECK_PROGRAM, LEXIDOR_EXPORT_PROGRAM}) {
        SCOPED_TRACE(program);
        const RunResult r = RunIn(program, {"--help"}, kCzech);
        EXPECT_EQ(r.exitCode, 0);
        // The stem drops an extension such as .exe, which the usage line does not show.
        const std::string name = fs::path(program).stem().string();
        // Searching backwards from position 0 can match only at the start, so this demands that
        // the help begins with the usage line.
        EXPECT_EQ(r.out.rfind("Použití: " + name + " [VOLBY]", 0), 0u) << r.out;
        for (const char* heading : {"\nVolby:\n", "\nSoubory:\n", "\nNávratová hodnota, stejná ve všech nástrojích"}) {
            EXPECT_NE(r.out.find(heading), std::string::npos) << heading;
        }
        std::size_t start = 0;
        // The step moves start past the newline before it searches again: for "ab\ncd\n" the lines
        // are cut at 0 to 2 and 3 to 5. Text after the last newline would not be measured.
        for (std::size_t end = r.out.find('\n'); end != std::string::npos; end = r.out.find('\n', start = end + 1)) {
            const std::string line = r.out.substr(start, end - start);
            EXPECT_LE(Width(line), 80u) << line;
        }
        const RunResult version = RunIn(program, {"--version"}, kCzech);
        EXPECT_NE(version.out.find("Licence GPL-3.0-or-later: GNU GPL verze 3 nebo pozdější"), std::string::npos);
    }
}

// check -j without the words meant for people (each problem's message and the summary), which are translated.
nlohmann::json MachineFields(const std::string& report) {
    nlohmann::json json = nlohmann::json::parse(report);
    // Taken by reference, so that erasing changes the report itself and not a copy. Position,
    // order and number of the problems stay and are compared.
    for (nlohmann::json& problem : json["problems"]) {
        problem.erase("message");
    }
    json.erase("summary");
    return json;
}

TEST(Czech, WhatOtherProgramsReadIsTheSameInEveryLocale) {
    const Files files;
    struct Case {
        const char* program;
        std::vector<std::string> args;
        std::string input;
        const char* written; // a file the tool writes, compared too
    };
    // Each case runs twice on the same files, so the export and import need --force: the second
    // run finds the file the first one wrote. With a file named in written, standard output is not
    // compared, because the tools' closing report is translated.
    const Case cases[] = {
        {LEXIDOR_FIND_PROGRAM, {"-d", files("words.dat"), "-j", "a"}, "", nullptr},
        {LEXIDOR_FIND_PROGRAM, {"-d", files("words.dat"), "-n", "-f", "-m", "meaning", "pismen"}, "", nullptr},
        {LEXIDOR_FIND_PROGRAM, {"-d", files("words.dat"), "-m", "word", "abusus"}, "", nullptr},
        {LEXIDOR_FIND_PROGRAM,
         {"-d", files("words.dat"), "--batch", "-c", "-m", "word"},
         "abusus\nxyz\nčaj\n",
         nullptr},
        {LEXIDOR_FIND_PROGRAM, {"-d", files("words.dat"), "--batch", "-j"}, "ab\n\tx\n", nullptr},
        {LEXIDOR_FIND_PROGRAM, {"-d", files("words.dat"), "-c", "-m", "letter", "č"}, "", nullptr},
        {LEXIDOR_EXPORT_PROGRAM, {"--force", files("words.dat"), files("out.tsv")}, "", "out.tsv"},
        {LEXIDOR_IMPORT_PROGRAM, {"--force", files("table.tsv"), files("out.dat")}, "", "out.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.args.back());
        const RunResult english = RunIn(c.program, c.args, "C.UTF-8", c.input);
        // Must be read before the Czech run, which overwrites the same file; read later, the Czech
        // file would be compared with itself.
        const std::string englishFile = c.written ? ReadBytes(*files.dir / c.written) : "";
        const RunResult czech = RunIn(c.program, c.args, kCzech, c.input);
        EXPECT_EQ(czech.exitCode, english.exitCode);
        if (c.written) {
            // Two empty files would be equal too, so the comparison counts only when something was
            // written; the same holds for standard output below.
            EXPECT_FALSE(englishFile.empty());
            EXPECT_EQ(ReadBytes(*files.dir / c.written), englishFile);
        } else {
            EXPECT_FALSE(english.out.empty());
            EXPECT_EQ(czech.out, english.out);
        }
    }
    // The check: its JSON but for the words meant for people, and the FILE:LINE: of each problem of its report.
    for (const char* name : {"one.dat", "five.dat", "words.dat"}) {
        SCOPED_TRACE(name);
        const RunResult english = RunIn(LEXIDOR_CHECK_PROGRAM, {"-j", files(name)}, "C.UTF-8");
        const RunResult czech = RunIn(LEXIDOR_CHECK_PROGRAM, {"-j", files(name)}, kCzech);
        EXPECT_EQ(czech.exitCode, english.exitCode);
        EXPECT_EQ(MachineFields(czech.out), MachineFields(english.out));
        // Keeps each line up to its first colon followed by a blank: "two.dat:3: opakované slovo"
        // gives "two.dat:3", and the summary line gives the path alone. A colon inside a Windows
        // path has no blank after it and does not cut. A line without such a colon is kept whole,
        // so translated text in it would show as a difference.
        const auto prefixes = [](const std::string& report) {
            std::vector<std::string> lines;
            std::size_t start = 0;
            for (std::size_t end = report.find('\n'); end != std::string::npos;
                 end = report.find('\n', start = end + 1)) {
                const std::string line = report.substr(start, end - start);
                const std::size_t colon = line.find(": ");
                lines.push_back(line.substr(0, colon));
            }
            return lines;
        };
        // Comparing the lists also demands the same number of lines in the same order in both
        // languages.
        EXPECT_EQ(prefixes(RunIn(LEXIDOR_CHECK_PROGRAM, {files(name)}, kCzech).out),
                  prefixes(RunIn(LEXIDOR_CHECK_PROGRAM, {files(name)}, "C.UTF-8").out));
    }
}

} // namespace
