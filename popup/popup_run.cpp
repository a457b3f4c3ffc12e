/*
 * Reads the command line into options, then carries one lookup from word to window. The word,
 * typed or selected, is trimmed first; a text that cannot be looked up skips the dictionaries and
 * becomes a message page. Otherwise the dictionary files, their display names and a callback for
 * inflected forms are prepared, the lookup fills one result, and both the exit status and the page
 * are derived from it. Problems are written to err before the window opens, because showing it
 * blocks until it is closed. The parsing half needs no application object; the run needs one for
 * clipboard, screens and widgets.
 */
#include "popup_run.h"

#include <CLI/CLI.hpp>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include "forms.h"
#include "i18n.h"
#include "lexidor/cp1250.h"
#include "lexidor/dictionary_list.h"
#include "lexidor/morph/morphology.h"
#include "lexidor/platform.h"
#include "lexidor/version.h"
#include "popup_texts.h"
#include "popup_window.h"
#include "selection.h"
#include "tool.h"
#include "tool_arguments.h"

namespace lexidor::popup {
namespace {

// What --help says after the options, a paragraph a text for the translation (in the order shown); the help lays
// them out within 80 columns (tool_arguments.h), so a translation may write a paragraph on one line.
constexpr const char* kHelpParagraphs[] = {
    N_("Without WORD, the text selected in any program is looked up: the primary selection where\n"
       "the system has one (X11, and Wayland where the compositor offers it), otherwise the clipboard. The text is "
       "cut\n"
       "down to its word or phrase, and looked up as lexidor-find -f -m word looks it up: each spelling variant "
       "whole,\n"
       "capitals and accents forgiven. The entries found show in a small window beside the pointer; Escape, a click\n"
       "elsewhere or the loss of the focus closes it. Nothing is written and nothing is kept."),
    N_("Without -d, the dictionaries are the lexidor.dat beside this program, then every *.dat file of the user's\n"
       "folder, in the order of their names; with several, each entry names its dictionary."),
    N_("Bind it to a key in the desktop's keyboard settings as a custom shortcut that runs \"lexidor-popup\", for "
       "example\n"
       "Ctrl+Alt+L; the guide says how in GNOME, KDE and Xfce."),
    N_("Files:\n"
       "  lexidor.dat    the dictionary beside the program, read first when -d names\n"
       "                 none\n"
       "  ~/.local/share/lexidor/*.dat\n"
       "                 your own dictionaries ($XDG_DATA_HOME/lexidor; on Windows\n"
       "                 %APPDATA%\\Lexidor), read after it when -d names none"),
    N_("Exit status:\n"
       "  0  entries were shown\n"
       "  1  nothing was found\n"
       "  2  wrong usage, nothing to look up (an empty selection, a long text, no text),\n"
       "     or a dictionary could not be read and nothing was found"),
};

std::string HelpFooter() {
    std::string footer;
    for (const char* paragraph : kHelpParagraphs) {
        // The separator depends on what has been gathered so far, so the footer does not begin
        // with a blank line. N_ only marks the texts in the table; _ translates them here, at run
        // time.
        footer += std::string(footer.empty() ? "" : "\n\n") + _(paragraph);
    }
    return footer;
}

void Say(std::FILE* err, const QString& text) {
    tools::Tell(err, kProgram, text.toStdString());
}

// Where the popup may follow the pointer: on Wayland a window can neither learn the pointer's place nor choose
// its own.
std::optional<QPoint> PointerPosition() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") || platform == QLatin1String("windows")) {
        return QCursor::pos();
    }
    return std::nullopt;
}

// Runs the window to its end and hands back the status it was given: how the user closes the popup
// does not change the exit code.
int Show(const QString& title, const QString& html, int status) {
    PopupWindow window(title, html);
    const std::optional<QPoint> pointer = PointerPosition();
    // screenAt gives null for a point on no screen, and without a pointer position there is
    // nothing to ask; both cases fall back to the primary screen.
    QScreen* screen = pointer ? QGuiApplication::screenAt(*pointer) : nullptr;
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    // Placed before it is shown, so that it does not appear elsewhere and then jump.
    window.setGeometry(PopupGeometry(window.WantedSize(), pointer, screen->availableGeometry()));
    window.show();
    window.raise();
    // The window closes itself on losing the focus only if it once had it, and Escape reaches it
    // only with the keyboard focus, so the focus is asked for here.
    window.activateWindow();
    window.exec();
    return status;
}

} // namespace

bool AsksHelpOrVersion(const std::vector<std::string>& args) {
    // Compares whole arguments, so this is a hint and no parse: when ParsePopupArguments returns
    // options after all, main goes on and parses again with the application built.
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& arg) { return arg == "-h" || arg == "--help" || arg == "--version"; });
}

// The int alternative means the program ends with that status; PopupOptions means it goes on to
// RunPopup.
std::variant<int, PopupOptions> ParsePopupArguments(const std::vector<std::string>& args, std::FILE* out,
                                                    std::FILE* err) {
    CLI::App app(_("Shows the meaning of the selected word in a small window."), kProgram);
    app.footer(HelpFooter());
    app.set_version_flag("--version", std::string(kVersion));
    PopupOptions options;
    app.add_option("-d,--dict", options.dictionaries,
                   _("Dictionary file, any number of times, asked in the order given (default: see below)"))
        ->option_text("FILE")
        ->allow_extra_args(false); // "-d a.dat čaj": čaj is the word

    // Left unset when no WORD is given, which is what sends RunPopup to the selection.
    app.add_option("WORD", options.word, _("Word or phrase to look up (UTF-8) instead of the selection"));
    const auto status = tools::ParseArguments(app, args, out, err, [&] {
        for (const std::string& name : options.dictionaries) {
            if (name.empty()) {
                throw CLI::ValidationError("--dict", _("the dictionary's name is empty"));
            }
        }
    });
    // Tests whether a status is present, not its value: a status of 0 ends the run too.
    if (status) {
        return *status;
    }
    return options;
}

int RunPopup(const PopupOptions& options, std::FILE* err) {
    // A typed word is trimmed by the same rules as a selection, so "(cizí slovo)." becomes "cizí
    // slovo" and 101 characters are refused. The selection is read only when no word was given.
    const SelectedWord selected = TrimSelection(
        options.word ? QString::fromUtf8(options.word->data(), static_cast<qsizetype>(options.word->size()))
                     : ReadSelection());
    if (selected.problem != SelectedWord::kNone) {
        // The last branch takes whatever is neither empty nor too long, so a new Problem value
        // would be reported as "not text" until it gets its own case.
        const QString message = selected.problem == SelectedWord::kEmpty ? EmptySelectionText()
                                : selected.problem == SelectedWord::kTooLong
                                    ? TooLongSelectionText(selected.characters, kLongestLookup)
                                    : NotTextSelectionText();
        Say(err, message);
        return Show(PopupTitle(QString()), MessageHtml(message), tools::StatusOf(tools::Fault::Usage));
    }

    std::vector<std::filesystem::path> files;
    for (const std::string& name : options.dictionaries) {
        files.push_back(PathFromUtf8(name));
    }
    // Problems with the default list go to err alone; they affect neither the page nor the status.
    if (files.empty()) {
        DictionaryList list = DefaultDictionaries();
        for (const std::string& problem : list.problems) {
            Say(err, QString::fromUtf8(problem));
        }
        files = std::move(list.files);
    }
    // Parallel to files: the lookup reports a dictionary by its index, and that index picks the
    // name here. Reordering either list alone would credit entries to the wrong dictionary.
    QStringList names;
    for (const std::filesystem::path& file : files) {
        names << QString::fromUtf8(PathToUtf8(file.filename()));
    }

    // The Czech morphology, read only when a dictionary lacks the word itself; without hunspell-cs, no forms.
    std::optional<std::unique_ptr<morph::Morphology>> morphology;
    // Two layers of emptiness: no value means the morphology was not tried yet, a null pointer
    // inside means it was tried and is not to be had. Captured by reference, so the callback must
    // not outlive this call.
    const InflectedForms forms = [&](const std::filesystem::path& dictionary, std::string_view word) {
        if (!morphology) {
            // Set before the attempt, so that a failure is remembered: with three dictionaries
            // lacking the word, the files are tried once and the message is written once.
            morphology.emplace();
            try {
                if (const std::optional<morph::MorphologyFiles> czech = morph::FindCzechFiles()) {
                    *morphology = std::make_unique<morph::Morphology>(*czech);
                }
            } catch (const std::runtime_error& e) {
                Say(err, QString::fromUtf8(e.what()));
            }
        }
        std::vector<FormEntry> entries;
        if (*morphology) {
            for (find::FormHit& hit : find::FindForms(dictionary, word, **morphology)) {
                entries.push_back({hit.line, std::move(hit.text), std::move(hit.headword)});
            }
        }
        return entries;
    };
    WordLookup lookup;
    // A word that Windows-1250 cannot write is in no dictionary; it is still told as not found.
    const std::optional<std::string> cp1250 = Utf16ToCp1250(selected.word.toStdU16String());
    // When skipped, the lookup stays empty, without entries or problems, and so ends as "nothing
    // found"; the dictionaries are not opened.
    if (cp1250) {
        lookup = LookUpWord(files, *cp1250, forms);
    }
    for (const DictionaryProblem& problem : lookup.problems) {
        Say(err, UnreadableDictionaryText(names.value(static_cast<qsizetype>(problem.dictionary)),
                                          QString::fromUtf8(problem.reason)));
    }
    // Entries shown are an answer even when a dictionary failed; without them a failure counts before "nothing".
    const int status = !lookup.entries.empty()    ? tools::kExitDone
                       : !lookup.problems.empty() ? tools::StatusOf(tools::Fault::Input)
                                                  : tools::kExitNo;
    if (lookup.entries.empty()) {
        Say(err, NothingFoundText(selected.word));
    }
    return Show(PopupTitle(selected.word), PopupHtml(selected.word, lookup, names), status);
}

} // namespace lexidor::popup
