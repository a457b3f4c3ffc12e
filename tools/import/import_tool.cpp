#include "import_tool.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <new>
#include <system_error>

#include "atomic_file.h"
#include "buffered_output.h"
#include "i18n.h"
#include "importer.h"
#include "lexidor/platform.h"
#include "lexidor/version.h"
#include "progress_bar.h"
#include "stardict/stardict.h"
#include "tool.h"
#include "tool_arguments.h"

namespace lexidor::import {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgram = "lexidor-import";

} // namespace

int RunImport(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    CLI::App app{_("Turns a StarDict or dictd dictionary, or a text table, into a lexidor.dat: Windows-1250 text, "
                   "one \"word¤meaning\" entry a line.")};
    app.footer(std::string(
                   _("The name tells the format:\n"
                     "  DICT.ifo      StarDict, its DICT.idx (or .idx.gz) and DICT.dict (or .dict.dz) beside it\n"
                     "  DICT.index    dictd, its DICT.dict (or .dict.dz) beside it\n"
                     "  DICT.tsv      a text table, as DICT.txt\n"
                     "A text table has one \"word<TAB>meaning\" or \"word¤meaning\" entry a line, in UTF-8 (with or "
                     "without a byte-order mark) or Windows-1250; after a tab, \\n is a line break (\"; \"), \\t a tab "
                     "and \\\\ a backslash.")) +
               "\n\n" +
               _("--force replaces only a regular file: a folder, a device, a named pipe or a socket is refused, "
                 "and so is a symbolic link, which is not written through (name the file itself). On failure "
                 "OUT.dat is neither created nor changed.") +
               "\n\n" +
               _("Files:\n"
                 "  DICT       the dictionary read, with the files beside it that its format names\n"
                 "  OUT.dat    the lexidor.dat written, through a temporary file beside it") +
               "\n\n" + _(tools::kExitStatusHelp));
    bool force = false;
    std::string dictionaryArg;
    std::string outArg;
    app.add_flag("--force", force, _("Replace OUT.dat when it exists (a regular file only)"));
    bool shortForce = false; // -f is lexidor-find's --fold: a file is replaced only when --force is spelt out
    app.add_flag("-f", shortForce)->group("");
    app.add_option("DICT", dictionaryArg, _("The dictionary: a StarDict .ifo, a dictd .index, a .tsv or .txt table"))
        ->required();
    app.add_option("OUT.dat", outArg, _("The lexidor.dat to write"))->required();
    app.set_version_flag("--version", kVersion);
    app.name(kProgram);
    if (const auto status = tools::ParseArguments(app, args, out, err, [&] {
            if (shortForce) {
                throw CLI::ValidationError("-f", _("is no short --force: write --force to replace OUT.dat"));
            }
        })) {
        return *status;
    }

    const fs::path target = PathFromUtf8(outArg);
    const fs::path dictionary = PathFromUtf8(dictionaryArg);
    // The output goes to the temporary file as it is made, a quarter megabyte at a time (the import only appends to
    // bytes), so that a large dictionary is not held twice; it takes the target's place only when complete.
    constexpr std::size_t kFlushBytes = 1 << 18;
    tools::ProgressBar bar(StderrIsTerminal());
    return tools::RunGuarded(kProgram, err, PathToUtf8(dictionary), [&] {
        if (const auto refusal = tools::TargetRefusal(target, force); !refusal.empty()) {
            throw tools::ToolError(tools::Fault::Output, "", refusal);
        }
        // --force over the dictionary itself would put the lexidor.dat in place of one of its files.
        if (const auto refusal = tools::InputRefusal(target, InputFiles(dictionary)); !refusal.empty()) {
            throw tools::ToolError(tools::Fault::Output, "", refusal);
        }
        std::string bytes;
        ImportSummary summary;
        tools::AtomicFile file(target);
        try {
            summary = ImportDictionary(dictionary, bytes, [&](std::size_t done, std::size_t total) {
                bar(done, total);
                if (bytes.size() >= kFlushBytes) {
                    file.Write(bytes);
                    bytes.clear();
                }
            });
        } catch (...) {
            bar.Clear(); // the message takes the bar's line
            throw;
        }
        bar.Clear();
        file.Write(bytes);
        // Without --force, a file that appeared at the target while the import ran is kept as well.
        file.Commit(force ? tools::Existing::Replace : tools::Existing::Keep);
        tools::Output output(out);
        output.Append(SummaryText(summary) + tools::Format(_("Wrote %s"), {PathToUtf8(target)}) + "\n");
        output.FinishSummaryOfWritten();
        return tools::kExitDone;
    });
}

} // namespace lexidor::import
