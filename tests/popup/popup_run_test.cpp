/*
 * Runs the popup from its options to its exit status and compares what a run leaves: the status,
 * the window's title, the page's text and the error stream. RunWith arms a timer, lets RunPopup
 * block in its event loop, and the timer reads the window and closes it from inside. The
 * dictionaries are written to a temporary folder beforehand, in Windows-1250. The last test needs
 * no window: it hands argument lists to the parser and checks the options or the status that come
 * back.
 */
#include "popup_run.h"

#include <QApplication>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "file_bytes.h"
#include "lexidor/byte_buffer.h"
#include "lexidor/dictionary.h"
#include "lexidor/morph/morphology.h"
#include "lexidor/platform.h"
#include "popup_window.h"
#include "temp_dir.h"
#include "test_text.h"

namespace lexidor::popup {
namespace {

// What a run showed and said: the popup's title and text, read when it is up and then closed with Escape.
struct Shown {
    int status;
    QString title;
    QString text;
    std::string err;
};

// What the system says of a file that is not there, as core's reading reports it.
std::string MissingReason(const std::string& utf8) {
    // The reason is taken from a real failed read, so the expected text matches on each system. If
    // the file did exist, the fallback below would appear in the expected message and the
    // comparison would fail.
    try {
        (void)ReadWholeFile(PathFromUtf8(utf8));
    } catch (const LoadError& e) {
        return e.Reason();
    }
    return "(it was there)";
}

Shown RunWith(const PopupOptions& options) {
    // Value-initialised, so title and text stay empty when the timer finds no visible popup.
    Shown run{};
    // Must be armed before RunPopup, which holds the thread until the popup closes. With no delay
    // it fires once the event loop runs; without the reject() inside, the run would wait for a
    // user.
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* popup = qobject_cast<PopupWindow*>(widget); popup != nullptr && popup->isVisible()) {
                run.title = popup->windowTitle();
                run.text = popup->Text()->toPlainText();
                popup->reject();
            }
        }
    });
    std::FILE* err = std::tmpfile();
    run.status = RunPopup(options, err);
    // The stream stands behind what RunPopup wrote, so it goes back to the start before reading. C
    // also requires a repositioning or flush between writing and reading one stream.
    std::rewind(err);
    char buffer[4096];
    // The count from fread sets the length, so no terminating zero is needed; anything past 4096
    // bytes would be cut off.
    run.err.assign(buffer, std::fread(buffer, 1, sizeof buffer, err));
    std::fclose(err);
    return run;
}

TEST(RunPopup, ShowsWhatItFoundAndEndsWithTheStatusOfIt) {
    test::TempDir dir;
    // The popup takes its dictionaries' names in UTF-8, as its command line gives them.
    const std::filesystem::path goodPath = *dir / PathFromUtf8("dobrý.dat");
    // The sign ¤ parts the headword from its meaning.
    test::WriteBytes(goodPath, test::Cp("abeceda¤seznam písmen\r\n"));
    const std::string good = PathToUtf8(goodPath);
    const std::string missing = PathToUtf8(*dir / PathFromUtf8("chybí.dat"));
    // The reason in the system's own words, which differ between systems.
    const std::string cannot = "Slovník „chybí.dat“ nelze přečíst: " + MissingReason(missing);
    // The status is 0 when an entry was found, even if another dictionary failed; 1 when all were
    // read without a match; 2 when nothing was found and one failed, or when no word is left after
    // trimming. So {missing, good} gives 0 and {missing} alone 2, both reporting the failure on
    // the page and on the error stream. " „Abeceda“." becomes Abeceda in the title, while the page
    // shows the dictionary's own abeceda.
    struct Case {
        std::vector<std::string> dictionaries;
        const char* word;
        int status;
        const char* title;
        std::string text;
        std::string err;
    } cases[] = {
        {{good}, " „Abeceda“.", 0, "Abeceda – Lexidor cizích slov", "abeceda\nseznam písmen", ""},
        {{good},
         "abecedx",
         1,
         "abecedx – Lexidor cizích slov",
         "Slovo „abecedx“ nebylo nalezeno.\nPodobná slova: abeceda",
         "lexidor-popup: Slovo „abecedx“ nebylo nalezeno.\n"},
        {{good},
         "кот",
         1,
         "кот – Lexidor cizích slov",
         "Slovo „кот“ nebylo nalezeno.",
         "lexidor-popup: Slovo „кот“ nebylo nalezeno.\n"},
        {{missing, good},
         "abeceda",
         0,
         "abeceda – Lexidor cizích slov",
         "abeceda (slovník dobrý.dat)\nseznam písmen\n" + cannot,
         "lexidor-popup: " + cannot + "\n"},
        {{missing},
         "abeceda",
         2,
         "abeceda – Lexidor cizích slov",
         "Slovo „abeceda“ nebylo nalezeno.\n" + cannot,
         "lexidor-popup: " + cannot + "\nlexidor-popup: Slovo „abeceda“ nebylo nalezeno.\n"},
        {{good},
         " \n",
         2,
         "Lexidor cizích slov",
         "Není označeno žádné slovo: označte ho a spusťte vyhledání znovu.",
         "lexidor-popup: Není označeno žádné slovo: označte ho a spusťte vyhledání znovu.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const Shown run = RunWith({c.dictionaries, std::string(c.word)});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.title, QString::fromUtf8(c.title));
        EXPECT_EQ(run.text, QString::fromStdString(c.text));
        EXPECT_EQ(run.err, c.err);
    }
}

// With Hunspell's Czech dictionary, as lexidor-find's word mode: a dictionary without the word itself gives the
// entries of the headwords it is a form of.
TEST(RunPopup, ShowsTheHeadwordsOfAnInflectedForm) {
    if (!morph::FindCzechFiles()) {
        GTEST_SKIP() << "no cs_CZ.aff and cs_CZ.dic (hunspell-cs)";
    }
    test::TempDir dir;
    const std::string file = (*dir / "a.dat").string();
    // Two headwords with the same beginning: only "abstrakce" has the form, so "abstrakt" must
    // stay off the page. The "; " in the meaning becomes a line break there.
    test::WriteBytes(file, test::Cp("abstrakt¤pojem\r\nabstrakce¤odtažení; pojem\r\n"));
    const Shown run = RunWith({{file}, std::string("abstrakcemi")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.text, QStringLiteral("„abstrakcemi“ je tvar slova „abstrakce“.\nabstrakce\nodtažení\npojem"));
    EXPECT_EQ(run.err, "");
}

TEST(ParsePopupArguments, TakesSeveralDictionariesAndOneWord) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const auto parsed = ParsePopupArguments({"-d", "a.dat", "čaj", "-d", "b.dat"}, out, err);
    ASSERT_TRUE(std::holds_alternative<PopupOptions>(parsed));
    EXPECT_EQ(std::get<PopupOptions>(parsed).dictionaries, (std::vector<std::string>{"a.dat", "b.dat"}));
    EXPECT_EQ(std::get<PopupOptions>(parsed).word, "čaj");
    // A wrong command line gives a status in place of options: 2 for two words or an empty
    // dictionary name, 0 for help. Were options returned, std::get<int> would throw and the test
    // fail.
    EXPECT_EQ(std::get<int>(ParsePopupArguments({"a", "b"}, out, err)), 2);
    EXPECT_EQ(std::get<int>(ParsePopupArguments({"-d", ""}, out, err)), 2);
    EXPECT_EQ(std::get<int>(ParsePopupArguments({"--help"}, out, err)), 0);
    EXPECT_TRUE(AsksHelpOrVersion({"x", "--version"}));
    EXPECT_FALSE(AsksHelpOrVersion({"x", "-d", "a.dat"}));
    std::fclose(out);
    std::fclose(err);
}

} // namespace
} // namespace lexidor::popup
