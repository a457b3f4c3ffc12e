// lexidor-import [--force] DICT.ifo|DICT.index|TABLE.tsv|TABLE.txt OUT.dat: a StarDict or dictd dictionary, or a
// text table -> lexidor.dat.
// Exit status: 0 done; 1 wrong usage, the output exists (without --force) or cannot be written; 2 the dictionary
// is missing or corrupt. On any failure no output file appears and an existing one is left as it was.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>

#include "atomic_file.h"
#include "importer.h"
#include "lexidor/platform.h"
#include "lexidor/version.h"
#include "licence.h"
#include "progress_bar.h"
#include "stardict/stardict.h"

namespace fs = std::filesystem;
using lexidor::PathFromUtf8;
using lexidor::PathToUtf8;

namespace {

constexpr int kUsageOrOutput = 1;
constexpr int kBadInput = 2;

int Fail(int status, const std::string& message) {
    std::cerr << "lexidor-import: " << message << '\n';
    return status;
}

} // namespace

int main(int argc, char** argv) {
    lexidor::UseUtf8Console();
    CLI::App app{"Turns a StarDict or dictd dictionary, or a text table, into a lexidor.dat: Windows-1250 text, one "
                 "\"word¤meaning\" a line."};
    app.footer("The format is told by the name: DICT.ifo is StarDict (its .idx[.gz] and .dict[.dz] lie beside it),\n"
               "DICT.index is dictd (its .dict or .dict.dz lies beside it), DICT.tsv or DICT.txt a text table:\n"
               "\"word<TAB>meaning\" or \"word¤meaning\" a line, UTF-8 (with or without a byte-order mark) or\n"
               "Windows-1250; after a tab \\n is a line break (\"; \"), \\t a tab and \\\\ a backslash.\n"
               "--force replaces only a regular file: a folder, device, named pipe or socket is refused, and so\n"
               "is a symbolic link (it is not written through: name the file itself).\n"
               "Exit status: 0 done; 1 wrong usage, OUT.dat exists (without --force) or cannot be written;\n"
               "2 the dictionary is missing or corrupt. On failure OUT.dat is neither created nor changed.");
    bool force = false;
    std::string dictionaryArg;
    std::string outArg;
    app.add_flag("-f,--force", force, "Replace OUT.dat when it exists (a regular file only)");
    app.add_option("DICT", dictionaryArg, "The dictionary: a StarDict .ifo, a dictd .index, or a .tsv or .txt table")
        ->required();
    app.add_option("OUT.dat", outArg, "The lexidor.dat to write")->required();
    app.set_version_flag("--version", std::string("lexidor-import ") + lexidor::kToolVersion + "\n" +
                                          lexidor::tools::kLicenceNotice);
    try {
        app.name("lexidor-import");
        // "/x" is a path here, not an option.
        app.allow_windows_style_options(false);
        std::vector<std::string> args = lexidor::Utf8Arguments(argc, argv);
        std::reverse(args.begin(), args.end()); // CLI11 takes them last first
        app.parse(args);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : kUsageOrOutput;
    }

    const fs::path target = PathFromUtf8(outArg);
    const fs::path dictionary = PathFromUtf8(dictionaryArg);
    if (const auto refusal = lexidor::tools::TargetRefusal(target, force); !refusal.empty()) {
        return Fail(kUsageOrOutput, refusal);
    }

    // The output goes to the temporary file as it is made, a quarter megabyte at a time (the import only appends to
    // bytes), so that a large dictionary is not held twice; it takes the target's place only when complete.
    constexpr std::size_t kFlushBytes = 1 << 18;
    std::string bytes;
    lexidor::import::ImportSummary summary;
    lexidor::import::ProgressBar bar(lexidor::StderrIsTerminal());
    try {
        lexidor::tools::AtomicFile file(target);
        summary = lexidor::import::ImportDictionary(dictionary, bytes, [&](std::size_t done, std::size_t total) {
            bar(done, total);
            if (bytes.size() >= kFlushBytes) {
                file.Write(bytes);
                bytes.clear();
            }
        });
        bar.Clear();
        file.Write(bytes);
        // Without --force, a file that appeared at the target while the import ran is kept as well.
        file.Commit(force ? lexidor::tools::Existing::Replace : lexidor::tools::Existing::Keep);
    } catch (const lexidor::tools::TargetExists& e) {
        bar.Clear();
        return Fail(kUsageOrOutput, std::string(e.what()) + "; add --force to replace it");
    } catch (const lexidor::tools::WriteError& e) {
        bar.Clear();
        return Fail(kUsageOrOutput, e.what());
    } catch (const lexidor::import::InputError& e) {
        bar.Clear();
        return Fail(kBadInput, e.what());
    } catch (const std::bad_alloc&) {
        bar.Clear();
        return Fail(kUsageOrOutput, PathToUtf8(dictionary) + ": not enough memory to import it");
    } catch (const std::exception& e) {
        bar.Clear();
        return Fail(kUsageOrOutput, PathToUtf8(dictionary) + ": " + e.what());
    }
    std::cout << lexidor::import::SummaryText(summary) << "Wrote " << PathToUtf8(target) << '\n';
    return 0;
}
