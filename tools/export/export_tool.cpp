#include "export_tool.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <system_error>

#include "atomic_file.h"
#include "dictd/dictd_writer.h"
#include "lexidor/dictionary.h"
#include "lexidor/platform.h"
#include "lexidor/version.h"
#include "stardict/stardict_writer.h"
#include "table/table_writer.h"
#include "tool_arguments.h"

namespace lexidor::exporter {

namespace fs = std::filesystem;

namespace {

constexpr int kOutput = tools::kExitNo;
constexpr int kError = tools::kExitError;

enum class Format { StarDict, Dictd, Tsv };

// The format told by the output's name, and the name without its suffix: "x/cizi.ifo" -> StarDict, "x/cizi".
std::optional<Format> FormatOf(const std::string& out, std::string& base) {
    static const std::pair<std::string_view, Format> kSuffixes[] = {
        {".ifo", Format::StarDict}, {".index", Format::Dictd}, {".tsv", Format::Tsv}};
    for (const auto& [suffix, format] : kSuffixes) {
        if (out.size() > suffix.size() && out.ends_with(suffix)) {
            base = out.substr(0, out.size() - suffix.size());
            return format;
        }
    }
    return std::nullopt;
}

// Every file a format may write, the one a reader opens first first.
std::vector<std::string_view> SuffixesOf(Format format) {
    switch (format) {
    case Format::StarDict:
        return {".ifo", ".idx", ".dict.dz", ".syn"};
    case Format::Dictd:
        return {".index", ".dict.dz"};
    case Format::Tsv:
        return {".tsv"};
    }
    return {};
}

int Fail(std::FILE* err, int status, const std::string& message) {
    std::fprintf(err, "lexidor-export: %s\n", message.c_str());
    return status;
}

} // namespace

int RunExport(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    CLI::App app{"Writes a lexidor.dat in a format other dictionary programs read."};
    app.footer("The format is told by OUT's name:\n"
               "  NAME.ifo    StarDict (version 2.4.2): NAME.ifo, .idx, .dict.dz and .syn (the comma-separated variants)\n"
               "  NAME.index  dictd: NAME.index and NAME.dict.dz\n"
               "  NAME.tsv    UTF-8 \"word<TAB>meaning\" lines; \\n for each \"; \", \\t and \\\\ escaped\n"
               "Lines without \"¤\" or with an empty word have no headword and are left out.\n"
               "--force replaces only regular files: a folder, device, named pipe or socket is refused, and so\n"
               "is a symbolic link (it is not written through: name the file itself).\n"
               "The files are replaced as one set: on failure or an interrupt no output file is created or\n"
               "changed.\n\n" +
               std::string(tools::kExitStatusHelp));
    std::string inArg, outArg, name, url = "unknown";
    bool force = false;
    app.add_flag("--force", force, "Replace output files that exist (regular files only)");
    bool shortForce = false; // -f is lexidor-find's --fold: files are replaced only when --force is spelt out
    app.add_flag("-f", shortForce)->group("");
    app.add_option("--name", name, "The dictionary's title (default: IN's file name without .dat)");
    app.add_option("--url", url, "dictd: the 00-database-url entry")->capture_default_str();
    app.add_option("IN.dat", inArg, "The lexidor.dat to export")->required();
    app.add_option("OUT", outArg, "NAME.ifo, NAME.index or NAME.tsv")->required();
    app.set_version_flag("--version", kToolVersion);
    app.name("lexidor-export");
    if (const auto status = tools::ParseArguments(app, args, out, err, kError, [&] {
            if (shortForce) {
                throw CLI::ValidationError("-f", "is no short --force: write --force to replace the files");
            }
        })) {
        return *status;
    }

    std::string base;
    const auto format = FormatOf(outArg, base);
    if (!format) {
        return Fail(err, kError, outArg + ": the name must end in .ifo, .index or .tsv");
    }
    const fs::path in = PathFromUtf8(inArg);
    if (name.empty()) {
        name = PathToUtf8(in.stem());
    }

    // Every name is checked before anything is read or written.
    for (const std::string_view suffix : SuffixesOf(*format)) {
        if (const auto refusal = tools::TargetRefusal(PathFromUtf8(base + std::string(suffix)), force);
            !refusal.empty()) {
            return Fail(err, kOutput, refusal);
        }
    }

    Dictionary dictionary;
    try {
        dictionary = LoadDictionary(in);
    } catch (const LoadError& e) {
        return Fail(err, kError, e.what());
    }

    try {
        const ExportEntries entries = EntriesOf(dictionary);
        std::vector<OutputFile> files;
        switch (*format) {
        case Format::StarDict:
            files = StarDictFiles(entries.entries, name);
            break;
        case Format::Dictd:
            files = DictdFiles(
                entries.entries,
                {name, "Exported from " + PathToUtf8(in.filename()) + " by lexidor-export " + kToolVersion + ".", url});
            break;
        case Format::Tsv:
            files.push_back({".tsv", TsvText(entries.entries)});
            break;
        }
        // The set is written as one transaction (atomic_file.h): every temporary file first, then all renamed at
        // once, the file a reader opens first (the writers list it first: .ifo, .index) renamed last.
        std::vector<std::unique_ptr<tools::AtomicFile>> written;
        for (const auto& file : files) {
            written.push_back(std::make_unique<tools::AtomicFile>(PathFromUtf8(base + file.suffix)));
            written.back()->Write(file.bytes);
            tools::TestStep("written " + file.suffix);
        }
        std::vector<tools::AtomicFile*> order;
        for (std::size_t i = 1; i < written.size(); ++i) {
            order.push_back(written[i].get());
        }
        order.push_back(written.front().get());
        // An old file of the set that the new one lacks (a .syn, when no headword has variants any more) would be
        // read with the new files: it goes with the same commit. Without --force none was there, and one that
        // appeared meanwhile is not ours to remove.
        std::vector<fs::path> stale;
        for (const std::string_view suffix : SuffixesOf(*format)) {
            if (force && std::none_of(files.begin(), files.end(),
                                      [&](const OutputFile& file) { return file.suffix == suffix; })) {
                stale.push_back(PathFromUtf8(base + std::string(suffix)));
            }
        }
        // Without --force, a file that appeared at a target while the export ran is kept as well.
        tools::CommitAll(order, force ? tools::Existing::Replace : tools::Existing::Keep, stale);
        std::fprintf(out, "Exported %zu entries", entries.entries.size());
        if (entries.leftOut > 0) {
            std::fprintf(out, "; left out %zu %s without a word (the first at line %zu)", entries.leftOut,
                         entries.leftOut == 1 ? "line" : "lines", entries.firstLeftOut);
        }
        std::fprintf(out, ".\n");
        for (const auto& file : files) {
            std::fprintf(out, "Wrote %s%s\n", base.c_str(), file.suffix.c_str());
        }
    } catch (const tools::TargetExists& e) {
        return Fail(err, kOutput, std::string(e.what()) + "; add --force to replace it");
    } catch (const tools::WriteError& e) {
        return Fail(err, kOutput, e.what());
    } catch (const std::bad_alloc&) {
        return Fail(err, kError, inArg + ": not enough memory to export it");
    } catch (const std::exception& e) {
        return Fail(err, kError, inArg + ": " + e.what());
    }
    return std::fflush(out) == 0 ? tools::kExitDone : kError;
}

} // namespace lexidor::exporter
