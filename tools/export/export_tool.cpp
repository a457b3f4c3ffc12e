#include "export_tool.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "atomic_file.h"
#include "buffered_output.h"
#include "dictd/dictd_writer.h"
#include "headword_forms.h"
#include "i18n.h"
#include "input_look.h"
#include "lexidor/dictionary.h"
#include "lexidor/platform.h"
#include "lexidor/text.h"
#include "lexidor/version.h"
#include "progress_bar.h"
#include "stardict/stardict_writer.h"
#include "table/table_writer.h"
#include "tool.h"
#include "tool_arguments.h"
#include "utf8_advice.h"
#include "write_steps.h"

namespace lexidor::exporter {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgram = "lexidor-export";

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

// The files of the set, each a temporary file beside its target (atomic_file.h) written through a buffer as the
// writer makes it. A file is complete when the next is begun or the writer returns.
class AtomicOutputs : public OutputFiles {
public:
    explicit AtomicOutputs(std::string base) : base_(std::move(base)) {}

    ByteSink& Create(std::string_view suffix) override {
        Complete();
        files_.push_back(std::make_unique<Sink>(PathFromUtf8(base_ + std::string(suffix)), suffix));
        return *files_.back();
    }
    // Ends the last file.
    void Complete() {
        if (!files_.empty() && !files_.back()->complete) {
            files_.back()->Flush();
            files_.back()->complete = true;
            tools::WriteStep("written " + files_.back()->suffix);
        }
    }
    // The files in the order of suffixes, those that were made.
    std::vector<tools::AtomicFile*> InOrder(const std::vector<std::string_view>& suffixes) {
        std::vector<tools::AtomicFile*> order;
        for (const std::string_view suffix : suffixes) {
            for (const auto& file : files_) {
                if (file->suffix == suffix) {
                    order.push_back(&file->file);
                }
            }
        }
        return order;
    }
    bool Made(std::string_view suffix) const {
        return std::any_of(files_.begin(), files_.end(), [&](const auto& file) { return file->suffix == suffix; });
    }

private:
    struct Sink : ByteSink {
        Sink(const fs::path& target, std::string_view name) : file(target), suffix(name) {}
        // Writes of a megabyte: few calls, little memory.
        void Write(std::string_view bytes) override { buffer.Write(bytes); }
        void WriteAt(std::uint64_t offset, std::string_view bytes) override {
            Flush();
            file.WriteAt(offset, bytes);
        }
        void Flush() { buffer.Flush(); }
        tools::AtomicFile file;
        std::string suffix;
        tools::Output buffer{[this](std::string_view bytes) { file.Write(bytes); }};
        bool complete = false;
    };
    std::string base_;
    std::vector<std::unique_ptr<Sink>> files_;
};

} // namespace

int RunExport(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    CLI::App app{_("Writes a lexidor.dat in a format that other dictionary programs read.")};
    app.footer(
        std::string(
            _("The name of OUT tells the format:\n"
              "  NAME.ifo      StarDict 2.4.2: NAME.ifo, .idx, .dict.dz, and .syn for the spellings after a "
              "headword's first\n"
              "  NAME.index    dictd: NAME.index and NAME.dict.dz\n"
              "  NAME.tsv      UTF-8 \"word<TAB>meaning\" lines, with \\n for each \"; \" and \\t and \\\\ escaped\n"
              "Lines without \"¤\" or with an empty word have no headword and are left out.")) +
        "\n\n" +
        _("--forms adds every Czech inflected form of each headword (\"abstrakcemi\" for \"abstrakce\") to the "
          ".syn of StarDict or the .index of dictd, so that a reader finds the entry by it. The forms are "
          "made by the rules of Hunspell's Czech dictionary (package hunspell-cs); a headword it does not "
          "list is inflected as the listed words that end alike.") +
        "\n\n" +
        _("--force replaces only regular files: a folder, a device, a named pipe or a socket is refused, "
          "and so is a symbolic link, which is not written through (name the file itself). The files are "
          "replaced as one set: on a failure or an interrupt no output file is created or changed.") +
        "\n\n" +
        _("Files:\n"
          "  IN.dat    the lexidor.dat read\n"
          "  NAME.*    the files written, each through a temporary file beside it") +
        "\n\n" + _(tools::kExitStatusHelp));
    std::string inArg, outArg, name, url = "unknown";
    bool force = false;
    app.add_flag("--force", force, _("Replace output files that exist (regular files only)"));
    bool withForms = false;
    app.add_flag("--forms", withForms, _("StarDict and dictd: add each headword's Czech inflected forms"));
    bool shortForce = false; // -f is lexidor-find's --fold: files are replaced only when --force is spelt out
    app.add_flag("-f", shortForce)->group("");
    app.add_option("--name", name, _("The dictionary's title (default: the name of IN without .dat)"))
        ->option_text("TITLE");
    app.add_option("--url", url, _("dictd: the URL its 00-database-url entry gives"))
        ->capture_default_str()
        ->option_text("URL");
    app.add_option("IN.dat", inArg, _("The lexidor.dat to export"))->required();
    app.add_option("OUT", outArg, _("NAME.ifo, NAME.index or NAME.tsv"))->required();
    app.set_version_flag("--version", kVersion);
    app.name(kProgram);
    if (const auto status = tools::ParseArguments(app, args, out, err, [&] {
            if (shortForce) {
                throw CLI::ValidationError("-f", _("is no short --force: write --force to replace the files"));
            }
        })) {
        return *status;
    }

    std::string base;
    const auto format = FormatOf(outArg, base);
    const fs::path in = PathFromUtf8(inArg);
    if (name.empty()) {
        name = PathToUtf8(in.stem());
    }
    tools::ProgressBar bar(StderrIsTerminal());
    return tools::RunGuarded(kProgram, err, inArg, [&] {
        if (!format) {
            throw tools::ToolError(tools::Fault::Usage, outArg, _("the name must end in .ifo, .index or .tsv"));
        }
        if (withForms && *format == Format::Tsv) {
            throw tools::ToolError(tools::Fault::Usage, outArg, _("--forms goes with .ifo and .index, not .tsv"));
        }
        // Every name is checked before anything is read or written; none may be the dictionary itself.
        for (const std::string_view suffix : SuffixesOf(*format)) {
            const fs::path target = PathFromUtf8(base + std::string(suffix));
            if (auto refusal = tools::TargetRefusal(target, force); !refusal.empty()) {
                throw tools::ToolError(tools::Fault::Output, "", refusal);
            }
            if (auto refusal = tools::InputRefusal(target, {&in, 1}); !refusal.empty()) {
                throw tools::ToolError(tools::Fault::Output, "", refusal);
            }
        }

        // Data that is no dictionary's text would be exported as a handful of nonsense entries, or none.
        const InputLook look = LookAtInput(in);
        if (!look.refusal.empty()) {
            throw tools::ToolError(tools::Fault::Input, inArg, look.refusal);
        }
        // The dictionary is read as it is written out, never held: only its headwords and where its lines lie.
        DatEntries entries(in);
        // The forms need the headwords' flags first: one more read of the headwords, before the writer's.
        std::unique_ptr<morph::Morphology> morphology;
        std::optional<HeadwordForms> headwordForms;
        WordForms forms;
        if (withForms) {
            const std::optional<morph::MorphologyFiles> czech = morph::FindCzechFiles();
            if (!czech) {
                throw tools::ToolError(tools::Fault::Usage, "",
                                       _("--forms needs Hunspell's Czech dictionary (cs_CZ.aff and cs_CZ.dic, "
                                         "Debian's hunspell-cs), which is not installed"));
            }
            morphology = std::make_unique<morph::Morphology>(*czech);
            headwordForms.emplace(in, *morphology);
            forms = [&](std::string_view headword, std::vector<std::string>& made) {
                headwordForms->FormsOf(headword, made);
            };
        }
        // The set is written as one transaction (atomic_file.h): every temporary file first, then all renamed at
        // once, the file a reader opens first (listed first by SuffixesOf: .ifo, .index) renamed last.
        AtomicOutputs files(base);
        try {
            switch (*format) {
            case Format::StarDict:
                WriteStarDict(entries, name, files, std::ref(bar), forms);
                break;
            case Format::Dictd:
                WriteDictd(
                    entries,
                    {name, "Exported from " + PathToUtf8(in.filename()) + " by lexidor-export " + kVersion + ".", url},
                    files, std::ref(bar), forms);
                break;
            case Format::Tsv:
                WriteTsv(entries, files.Create(".tsv"), std::ref(bar));
                break;
            }
            files.Complete();
        } catch (...) {
            bar.Clear(); // the message takes the bar's line
            throw;
        }
        bar.Clear();
        std::vector<tools::AtomicFile*> order = files.InOrder(SuffixesOf(*format));
        std::rotate(order.begin(), order.begin() + 1, order.end());
        // An old file of the set that the new one lacks (a .syn, when no headword has variants any more) would be
        // read with the new files: it goes with the same commit. Without --force none was there, and one that
        // appeared meanwhile is not ours to remove.
        std::vector<fs::path> stale;
        for (const std::string_view suffix : SuffixesOf(*format)) {
            if (force && !files.Made(suffix)) {
                stale.push_back(PathFromUtf8(base + std::string(suffix)));
            }
        }
        // Without --force, a file that appeared at a target while the export ran is kept as well.
        tools::CommitAll(order, force ? tools::Existing::Replace : tools::Existing::Keep, stale);
        // Written as asked, but a reader of the files would see each accented letter as two.
        tools::WarnIfUtf8(err, kProgram, entries.Utf8(), inArg);
        // Every reader of the file stops at a NUL, the window too: what lies after it was not exported.
        if (look.nul) {
            tools::Warn(err, kProgram,
                        tools::Format(tools::NGettext("%s: line %s holds a NUL byte, which ends the text: the %s byte "
                                                      "after it is left out",
                                                      "%s: line %s holds a NUL byte, which ends the text: the %s bytes "
                                                      "after it are left out",
                                                      look.nul->bytesAfter),
                                      {inArg, DecimalText(look.nul->line), DecimalText(look.nul->bytesAfter)}));
        }
        tools::Output output(out);
        std::string& text = output.Buffer();
        const std::string exported =
            tools::Format(tools::NGettext("Exported %s entry", "Exported %s entries", entries.Count()),
                          {DecimalText(entries.Count())});
        if (entries.LeftOut() > 0) {
            text += tools::Format(tools::NGettext("%s; left out %s line without a word (the first at line %s).",
                                                  "%s; left out %s lines without a word (the first at line %s).",
                                                  entries.LeftOut()),
                                  {exported, DecimalText(entries.LeftOut()), DecimalText(entries.FirstLeftOut())});
        } else {
            // TRANSLATORS: the end of the sentence "Exported N entries".
            text += tools::Format(_("%s."), {exported});
        }
        text += "\n";
        if (headwordForms) {
            const std::string added = tools::Format(
                tools::NGettext("Added %s inflected form", "Added %s inflected forms", headwordForms->Made()),
                {DecimalText(headwordForms->Made())});
            if (headwordForms->Guessed() > 0) {
                text += tools::Format(tools::NGettext("%s, %s of them guessed from words that end alike.",
                                                      "%s, %s of them guessed from words that end alike.",
                                                      headwordForms->Guessed()),
                                      {added, DecimalText(headwordForms->Guessed())});
            } else {
                text += tools::Format(_("%s."), {added});
            }
            text += "\n";
        }
        for (const std::string_view suffix : SuffixesOf(*format)) {
            if (files.Made(suffix)) {
                text += tools::Format(_("Wrote %s"), {base + std::string(suffix)}) + "\n";
            }
        }
        output.FinishSummaryOfWritten();
        return tools::kExitDone;
    });
}

} // namespace lexidor::exporter
