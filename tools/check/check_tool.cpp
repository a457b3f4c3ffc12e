#include "check_tool.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <map>
#include <new>
#include <optional>

#include "buffered_output.h"
#include "checker.h"
#include "i18n.h"
#include "json.h"
#include "lexidor/dictionary.h"
#include "lexidor/platform.h"
#include "lexidor/text.h"
#include "lexidor/version.h"
#include "tool.h"
#include "tool_arguments.h"

namespace lexidor::check {

namespace {

constexpr const char* kProgram = "lexidor-check";

// "3 lines, 3 problems: 2 duplicate, 1 no-separator": the kinds in the order of their names.
std::string SummaryOf(const CheckSummary& summary) {
    std::map<std::string, std::size_t> byKind;
    for (std::size_t k = 0; k < kProblemKinds; ++k) {
        if (summary.byKind[k] > 0) {
            byKind[ProblemName(static_cast<ProblemKind>(k))] = summary.byKind[k];
        }
    }
    const std::string lines =
        tools::Format(tools::NGettext("%s line", "%s lines", summary.lines), {std::to_string(summary.lines)});
    if (summary.problems == 0) {
        return tools::Format(_("%s, no problems"), {lines});
    }
    // The kinds are named as in -j: names, not words to translate.
    std::string text = tools::Format(tools::NGettext("%s, %s problem:", "%s, %s problems:", summary.problems),
                                     {lines, std::to_string(summary.problems)});
    const char* comma = " ";
    for (const auto& [kind, n] : byKind) {
        text += comma + std::to_string(n) + " " + kind;
        comma = ", ";
    }
    return text;
}

} // namespace

int RunCheck(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    CLI::App app(_("Checks a Lexidor dictionary for the slips of hand editing; never writes it."), kProgram);
    app.footer(
        std::string(_("Each problem is told as FILE:LINE: message, then a line sums them up; lines count from 1, "
                      "as grep and editors count them. The checks: a file saved as UTF-8, a line without "
                      "\"¤\", an empty line, word or meaning, a headword given twice, a NUL byte (nothing "
                      "after it is read), bytes that are no character in Windows-1250 (0x81, 0x83, 0x88, "
                      "0x90, 0x98), blanks around a word, a lone CR, LF CR, mixed line ends (told at the "
                      "first line of the kind fewer lines have) and a file without any entry.")) +
        "\n\n" + _("Files:") + "\n" +
        _("  lexidor.dat    the dictionary beside the program, checked when FILE is not given") + "\n\n" +
        _(tools::kExitStatusHelp));
    bool json = false;
    std::optional<std::string> fileArg;
    app.add_flag("-j,--json", json, _("Write the problems and the summary as one JSON object"));
    app.add_option("FILE", fileArg, _("The dictionary (default: lexidor.dat beside the program)"));
    app.set_version_flag("--version", kVersion);
    if (const auto status = tools::ParseArguments(app, args, out, err)) {
        return *status;
    }

    const std::filesystem::path path = fileArg ? PathFromUtf8(*fileArg) : DataFilePath();
    const std::string name = fileArg ? *fileArg : PathToUtf8(path);
    return tools::RunGuarded(kProgram, err, name, [&] {
        // The report goes out a block at a time as the problems come: a file of a million slips makes a long
        // report, in text as in JSON. The JSON object therefore names the file first and gives the counts after
        // the problems.
        tools::Output output(out);
        std::string& text = output.Buffer();
        tools::JsonWriter report(text, tools::JsonWriter::kDepth, 2);
        if (json) {
            report.BeginObject();
            report.Key("file");
            report.Text(name);
            report.Key("problems");
            report.BeginArray();
        }
        const CheckSummary summary = CheckFile(path, [&](const Problem& problem) {
            if (json) {
                report.BeginObject();
                report.Key("line");
                report.Number(problem.line);
                report.Key("kind");
                report.String(ProblemName(problem.kind));
                report.Key("message");
                report.Text(problem.message);
                report.EndObject();
            } else {
                text += name;
                text += ':';
                AppendDecimal(text, problem.line);
                text += ": ";
                text += problem.message;
                text += '\n';
            }
            output.MaybeFlush();
        });
        if (json) {
            report.EndArray();
            report.Key("lines");
            report.Number(summary.lines);
            report.Key("utf8");
            report.Bool(summary.utf8);
            report.Key("summary");
            report.Text(SummaryOf(summary));
            report.EndObject();
            text += '\n';
        } else {
            text += name + ": " + SummaryOf(summary) + "\n";
        }
        output.Finish();
        return summary.problems == 0 ? tools::kExitDone : tools::kExitNo;
    });
}

} // namespace lexidor::check
