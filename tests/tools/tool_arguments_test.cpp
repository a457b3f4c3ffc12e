// The command line the tools share: --help, --version, a wrong argument and the exit statuses read the same in each
// of them, and a tool's own rules between options are told in the same form.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "check_tool.h"
#include "export_tool.h"
#include "file_bytes.h"
#include "find_tool.h"
#include "import_tool.h"
#include "lexidor/text.h"
#include "lexidor/version.h"
#include "output_file.h"
#include "temp_dir.h"
#include "test_text.h"
#include "tool_arguments.h"

namespace lexidor {
namespace {

struct Tool {
    const char* name;
    int (*run)(const std::vector<std::string>&, std::FILE*, std::FILE*);
    const char* optionInHelp;
    std::vector<std::string> given; // arguments enough to run
};

struct Result {
    int status;
    std::string out, err;
};
Result RunTool(const Tool& tool, const std::vector<std::string>& args) {
    test::OutputFile out, err;
    const int status = tool.run(args, out.get(), err.get());
    return {status, out.Bytes(), err.Bytes()};
}

TEST(ToolArguments, HelpVersionAndWrongArgumentsAlikeInEveryTool) {
    const Tool tools[] = {
        {"lexidor-find", find::RunFind, "--numbers", {"word"}},
        {"lexidor-check", check::RunCheck, "--json", {}},
        {"lexidor-export", exporter::RunExport, "--force", {"in.dat", "out.tsv"}},
        {"lexidor-import", import::RunImport, "--force", {"in.ifo", "out.dat"}},
    };
    for (const Tool& tool : tools) {
        SCOPED_TRACE(tool.name);
        const Result help = RunTool(tool, {"--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find(std::string("Usage: ") + tool.name), std::string::npos) << help.out;
        EXPECT_NE(help.out.find(tool.optionInHelp), std::string::npos) << help.out;
        // optionInHelp is a flag: its row names no value to give it.
        EXPECT_EQ(help.out.find(std::string(tool.optionInHelp) + " VALUE"), std::string::npos) << help.out;
        // One table of exit statuses, word for word in every tool.
        EXPECT_NE(help.out.find(tools::kExitStatusHelp), std::string::npos) << help.out;
        // Within an 80-column terminal, in our own words rather than the option library's.
        for (const std::string_view line : SplitLines(help.out)) {
            const auto characters = std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; });
            EXPECT_LE(characters, 80) << line;
            for (const char* jargon : {"TEXT", "REQUIRED", "Excludes", "Needs", "Positionals"}) {
                EXPECT_EQ(line.find(jargon), std::string_view::npos) << line;
            }
        }
        EXPECT_EQ(help.err, "");

        const Result version = RunTool(tool, {"--version"});
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out.substr(0, version.out.find('\n') + 1), std::string(tool.name) + " " + kVersion + "\n");
        EXPECT_NE(version.out.find("\nLicense GPL-3.0-or-later"), std::string::npos) << version.out;

        std::vector<std::string> args = tool.given;
        args.push_back("--no-such-option");
        const Result wrong = RunTool(tool, args);
        EXPECT_EQ(wrong.status, 2);
        EXPECT_EQ(wrong.out, "");
        EXPECT_EQ(wrong.err, std::string(tool.name) +
                                 ": The following argument was not expected: --no-such-option (see --help)\n");

        // --help goes first even beside a wrong argument, and a closed output is a failure, not a help shown.
        EXPECT_EQ(RunTool(tool, {"--help", "--no-such-option"}).status, 0);
        test::OutputFile closed("rb");
        test::OutputFile err;
        EXPECT_EQ(tool.run({"--help"}, closed.get(), err.get()), 2);
    }
    // A rule of the tool's own, checked after the parse, is told in the same form.
    const Result rule = RunTool(tools[0], {"-f", "-m", "letter", "a"});
    EXPECT_EQ(rule.status, 2);
    EXPECT_EQ(rule.err, "lexidor-find: --fold: works with the modes starts, contains, meaning and word (see --help)\n");
}

// A wrong value names its option once, and the value as the help names it: a check that names the option itself
// (the mode's), one thrown after the parse, a value missing, a value given to a flag.
TEST(ToolArguments, AWrongValueNamesItsOptionOnce) {
    const Tool find{"lexidor-find", find::RunFind, "", {}};
    const Tool exporter{"lexidor-export", exporter::RunExport, "", {}};
    const Tool import{"lexidor-import", import::RunImport, "", {}};
    const Tool check{"lexidor-check", check::RunCheck, "", {}};
    const struct {
        const Tool& tool;
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {find, {"-m", "foo", "x"}, "--mode: foo is not one of contains, letter, meaning, starts, word"},
        {find, {"-m", "", "x"}, "--mode: \"\" is not one of contains, letter, meaning, starts, word"},
        {find, {"-m"}, "--mode: 1 required MODE missing"},
        {find, {"x", "-d"}, "--dict: 1 required FILE missing"},
        {find, {"-d", "", "x"}, "--dict: the dictionary's name is empty"},
        {find, {"--all=foo"}, "--all takes no value, not foo"},
        {exporter, {"--name"}, "--name: 1 required TITLE missing"},
        {exporter, {"-f", "a.dat", "b.tsv"}, "-f: is no short --force: write --force to replace the files"},
        {import, {"--force=x", "a.ifo", "b.dat"}, "--force takes no value, not x"},
        {check, {"--json=x", "a.dat"}, "--json takes no value, not x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool.name) + " " + c.args.front());
        const Result r = RunTool(c.tool, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, std::string(c.tool.name) + ": " + c.said + " (see --help)\n");
    }
}

// The help's own layout: prose wrapped at 80 columns whatever its line breaks, a table's row wrapped under its
// right side, a heading kept on its line, an option's description from column 24.
TEST(ToolArguments, HelpLaysItsTextOutWithin80Columns) {
    CLI::App app("Does one thing.", "lexidor-x");
    std::string file;
    app.add_option("-d,--dict", file, "The dictionary read, with a description long enough to need a second line")
        ->option_text("FILE");
    app.footer("A paragraph given\nwith breaks of its own, which the help joins and lays out again as one paragraph "
               "of words.\n\nHeading:\n  left    a right side long enough to go past the eightieth column and on to "
               "the next line\n");
    EXPECT_EQ(tools::HelpText(app), "Usage: lexidor-x [OPTIONS]\n"
                                    "Does one thing.\n"
                                    "\n"
                                    "Options:\n"
                                    "  -d, --dict FILE       The dictionary read, with a description long enough to\n"
                                    "                        need a second line\n"
                                    "  -h, --help            Show this help and end\n"
                                    "      --version         Show the version and the licence and end\n"
                                    "\n"
                                    "A paragraph given with breaks of its own, which the help joins and lays out\n"
                                    "again as one paragraph of words.\n"
                                    "\n"
                                    "Heading:\n"
                                    "  left    a right side long enough to go past the eightieth column and on to the\n"
                                    "          next line\n");
}

TEST(ToolFaults, OneFaultInTheSameWordsInEveryTool) {
    test::TempDir dir;
    const std::string missing = (*dir / "nope").string();
    const std::string written = (*dir / "out").string();
    test::WriteBytes(*dir / "in.dat", test::Cp("čaj¤nápoj\r\n"));
    const std::string in = (*dir / "in.dat").string();
    struct Case {
        Tool tool;
        std::string file;                   // named in the message
        std::vector<std::string> closedOut; // arguments of a run that only standard output fails
    } cases[] = {
        {{"lexidor-find", find::RunFind, "", {"-d", missing + ".dat", "čaj"}}, missing + ".dat", {"-d", in, "čaj"}},
        {{"lexidor-check", check::RunCheck, "", {missing + ".dat"}}, missing + ".dat", {in}},
        {{"lexidor-export", exporter::RunExport, "", {missing + ".dat", written + ".tsv"}},
         missing + ".dat",
         {in, written + ".tsv"}},
        {{"lexidor-import", import::RunImport, "", {missing + ".tsv", written + ".dat"}},
         missing + ".tsv",
         {written + ".tsv", written + ".dat"}},
    };
    std::string reason; // the system's words for a missing file, the same in every tool
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool.name);
        const Result r = RunTool(c.tool, c.tool.given);
        EXPECT_EQ(r.status, 2);
        const std::string start = std::string(c.tool.name) + ": " + c.file + ": cannot read (";
        ASSERT_TRUE(r.err.starts_with(start) && r.err.ends_with(")\n")) << r.err;
        const std::string said = r.err.substr(start.size());
        EXPECT_EQ(said, reason.empty() ? said : reason);
        reason = said;

        // Standard output that takes no bytes: the work is done (the export's table is the import's input),
        // and the failed report is told, not kept silent.
        test::OutputFile closed("rb");
        test::OutputFile err;
        EXPECT_EQ(c.tool.run(c.closedOut, closed.get(), err.get()), 2);
        EXPECT_TRUE(err.Bytes().starts_with(std::string(c.tool.name) + ": standard output: cannot write"))
            << err.Bytes();
    }
}

} // namespace
} // namespace lexidor
