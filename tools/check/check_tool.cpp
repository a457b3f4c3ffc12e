/*
 * Turns the command line into one check of one dictionary and prints the result as text or as
 * JSON. Two report types with the same Add and Finish append to the buffer of a shared output, and
 * a variant picks one of them at run time. CheckFile drives the rest: it calls back for each
 * problem, the report appends it, and the output may flush. Only when CheckFile returns are the
 * counts complete, so Finish comes after the last Add, and the output is finished last.
 */
#include "check_tool.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <variant>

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
    // Keyed by name to sort the kinds: NoSeparator precedes Duplicate in the enum, yet "duplicate"
    // is printed before "no-separator". Kinds with a zero count are left out.
    std::map<std::string, std::size_t> byKind;
    for (std::size_t k = 0; k < kProblemKinds; ++k) {
        if (summary.byKind[k] > 0) {
            byKind[ProblemName(static_cast<ProblemKind>(k))] = summary.byKind[k];
        }
    }
    // The line count is worded apart from the problem count because each number needs its own
    // plural form, as in "1 line, 2 problems:".
    const std::string lines =
        tools::Format(tools::NGettext("%s line", "%s lines", summary.lines), {std::to_string(summary.lines)});
    if (summary.problems == 0) {
        return tools::Format(_("%s, no problems"), {lines});
    }
    // The kinds are named as in -j: names, not words to translate.
    std::string text = tools::Format(tools::NGettext("%s, %s problem:", "%s, %s problems:", summary.problems),
                                     {lines, std::to_string(summary.problems)});
    // A blank follows the colon before the first kind; the later ones are parted by ", ".
    const char* comma = " ";
    for (const auto& [kind, n] : byKind) {
        text += comma + std::to_string(n) + " " + kind;
        comma = ", ";
    }
    return text;
}

// The report as text: "FILE:LINE: message" a problem, then "FILE: summary".
class TextReport {
public:
    TextReport(tools::Output& output, const std::string& name) : text_(output.Buffer()), name_(name) {}
    void Add(const Problem& problem) {
        text_ += name_;
        text_ += ':';
        AppendDecimal(text_, problem.line);
        text_ += ": ";
        text_ += problem.message;
        text_ += '\n';
    }
    void Finish(const CheckSummary& summary) { text_ += name_ + ": " + SummaryOf(summary) + "\n"; }

private:
    // Both members are references, so the output and the name must outlive the report.
    std::string& text_;
    const std::string& name_;
};

// The report as one JSON object, written as the problems come: so it names the file first and gives the counts
// after the problems.
//   {"file": "x.dat", "problems": [{"line": 2, "kind": "no-separator", "message": "…"}], "lines": 3, ...}
class JsonReport {
public:
    // Opens the object and the "problems" array, which stay open until Finish closes them. Add is
    // valid only in between, and Finish must run once or the JSON is left incomplete.
    JsonReport(tools::Output& output, const std::string& name)
        : text_(output.Buffer()), json_(text_, tools::JsonWriter::kDepth, 2) {
        json_.BeginObject();
        json_.Key("file");
        json_.Text(name);
        json_.Key("problems");
        json_.BeginArray();
    }
    void Add(const Problem& problem) {
        json_.BeginObject();
        json_.Key("line");
        json_.Number(problem.line);
        json_.Key("kind");
        json_.String(ProblemName(problem.kind));
        json_.Key("message");
        json_.Text(problem.message);
        json_.EndObject();
    }
    void Finish(const CheckSummary& summary) {
        json_.EndArray();
        json_.Key("lines");
        json_.Number(summary.lines);
        json_.Key("utf8");
        json_.Bool(summary.utf8);
        json_.Key("summary");
        json_.Text(SummaryOf(summary));
        json_.EndObject();
        text_ += '\n';
    }

private:
    // Declared before json_, whose initializer uses it: members are initialized in the order of
    // declaration.
    std::string& text_;
    tools::JsonWriter json_;
};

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
    // json and fileArg hold the user's choices only after this call. A returned status ends the
    // run before the dictionary is opened.
    if (const auto status = tools::ParseArguments(app, args, out, err)) {
        return *status;
    }

    // The argument is UTF-8 and is converted for opening the file, while the report shows it just
    // as it was typed.
    const std::filesystem::path path = fileArg ? PathFromUtf8(*fileArg) : DataFilePath();
    const std::string name = fileArg ? *fileArg : PathToUtf8(path);
    return tools::RunGuarded(kProgram, err, name, [&] {
        // The report goes out a block at a time as the problems come: a file of a million slips makes a long
        // report, in text as in JSON.
        tools::Output output(out);
        // Each arm builds its report in place inside the variant, and both arms have the same
        // variant type, as the conditional needs. Choosing JSON already writes the opening of the
        // object, before the file is read.
        std::variant<TextReport, JsonReport> report =
            json ? std::variant<TextReport, JsonReport>(std::in_place_type<JsonReport>, output, name)
                 : std::variant<TextReport, JsonReport>(std::in_place_type<TextReport>, output, name);
        // The problem lives only for this call, so the report copies what it needs into the buffer
        // at once.
        const CheckSummary summary = CheckFile(path, [&](const Problem& problem) {
            std::visit([&](auto& printer) { printer.Add(problem); }, report);
            output.MaybeFlush();
        });
        // With no problems, Add never ran, and Finish alone gives "x.dat: 3 lines, no problems" or
        // closes an empty JSON array.
        std::visit([&](auto& printer) { printer.Finish(summary); }, report);
        // Must follow the report's Finish, which still appends to the buffer.
        output.Finish();
        return summary.problems == 0 ? tools::kExitDone : tools::kExitNo;
    });
}

} // namespace lexidor::check
