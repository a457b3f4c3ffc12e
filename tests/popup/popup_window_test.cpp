/*
 * Checks the popup's page, its place on the screen and its answer to keys and focus. The page
 * tests pass a lookup filled by hand through PopupHtml into a real PopupWindow, and Show reads
 * back plain text and bold parts, so the markup itself is not compared. PopupGeometry is tested on
 * rectangles alone, without a window. The window tests send Qt events or switch the active window
 * themselves, so they do not wait for a user.
 */
#include "popup_window.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include "test_text.h"
#include "widgets/application.h"

namespace lexidor::popup {
namespace {

using test::Cp;

// Takes UTF-8 and stores Windows-1250, as a lookup does. The line number is 0 throughout, since
// the expected pages do not show it.
FoundEntry Entry(std::size_t dictionary, const char* word, const char* meaning) {
    return {dictionary, 0, Cp(word), Cp(meaning)};
}

// The page as the window shows it: its plain text, and which of its letters are bold.
struct Shown {
    QString text;
    // Each bold run followed by "|", so that two neighbouring runs stay apart.
    QString bold;
};

Shown Show(const QString& html) {
    PopupWindow window(QStringLiteral("t"), html);
    Shown shown{window.Text()->toPlainText(), {}};
    // A block is a paragraph or line of the page, a fragment a run of letters in one format. A
    // bold headword is thus a fragment of its own, and two entries give "abeceda|Abeceda|".
    for (QTextBlock block = window.Text()->document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().fontWeight() >= QFont::Bold) {
                shown.bold += fragment.fragment().text() + u'|';
            }
        }
    }
    return shown;
}

TEST(PopupHtml, ShowsEachEntryInOrderWithItsMeaningLineByLine) {
    WordLookup lookup;
    // "<znaků>" must come out as typed: put into the HTML unescaped, it would be taken for a tag
    // and vanish from the plain text.
    lookup.entries = {Entry(0, "abeceda", "seznam písmen; řada <znaků>"), Entry(0, "Abeceda", "jméno")};
    const Shown one = Show(PopupHtml(QStringLiteral("abeceda"), lookup, {QStringLiteral("lexidor.dat")}));
    EXPECT_EQ(one.text, QStringLiteral("abeceda\nseznam písmen\nřada <znaků>\nAbeceda\njméno"));
    EXPECT_EQ(one.bold, QStringLiteral("abeceda|Abeceda|"));

    // With several dictionaries each entry names its own.
    lookup.entries[1].dictionary = 1;
    // The number is an index into the names below, so 2 is reported as x.dat, after the entries.
    lookup.problems = {{2, "No such file or directory"}};
    const QStringList names = {QStringLiteral("lexidor.dat"), QStringLiteral("eng-ces.dat"), QStringLiteral("x.dat")};
    EXPECT_EQ(Show(PopupHtml(QStringLiteral("abeceda"), lookup, names)).text,
              QStringLiteral("abeceda (slovník lexidor.dat)\nseznam písmen\nřada <znaků>\n"
                             "Abeceda (slovník eng-ces.dat)\njméno\n"
                             "Slovník „x.dat“ nelze přečíst: No such file or directory"));
}

TEST(PopupHtml, NothingFoundNamesTheNearWords) {
    WordLookup lookup;
    EXPECT_EQ(Show(PopupHtml(QStringLiteral("xyz"), lookup, {QStringLiteral("a.dat")})).text,
              QStringLiteral("Slovo „xyz“ nebylo nalezeno."));
    // The order given is the order shown; the page joins the words with commas and sets none in
    // bold.
    lookup.nearWords = {Cp("abstrakce"), Cp("abstrakt")};
    const Shown shown = Show(PopupHtml(QStringLiteral("abstrakse"), lookup, {QStringLiteral("a.dat")}));
    EXPECT_EQ(shown.text, QStringLiteral("Slovo „abstrakse“ nebylo nalezeno.\nPodobná slova: abstrakce, abstrakt"));
    EXPECT_TRUE(shown.bold.isEmpty());
}

TEST(PopupGeometry, FollowsThePointerAndStaysOnTheScreen) {
    const QRect screen(0, 0, 1280, 1024);
    // The popup goes 16 pixels right of and below the pointer: (100, 100) gives (116, 116). Where
    // it would cross an edge, it goes to the other side, on each axis by itself: 1270 - 16 - 300 =
    // 954 and 1010 - 16 - 200 = 794. If neither side has room it starts at the screen's edge, and
    // a width of 2000 is cut to 1280. Without a pointer it is centred: (1280 - 300) / 2 = 490. The
    // row starting at 1280 is a second screen whose origin is not zero.
    struct Case {
        QSize size;
        std::optional<QPoint> pointer;
        QRect available;
        QRect expected;
    } cases[] = {
        {{300, 200}, QPoint(100, 100), screen, {116, 116, 300, 200}},
        {{300, 200}, QPoint(1270, 1010), screen, {954, 794, 300, 200}},
        {{300, 200}, QPoint(1270, 100), screen, {954, 116, 300, 200}},
        {{300, 200}, QPoint(100, 900), screen, {116, 684, 300, 200}},
        {{300, 200}, std::nullopt, screen, {490, 412, 300, 200}},
        {{300, 200}, QPoint(1300, 500), QRect(1280, 0, 1024, 768), {1316, 516, 300, 200}},
        {{300, 200}, QPoint(150, 100), QRect(0, 0, 320, 240), {0, 0, 300, 200}},
        {{2000, 200}, QPoint(10, 10), screen, {0, 26, 1280, 200}},
    };
    for (const Case& c : cases) {
        // -1 in the trace marks the row without a pointer.
        SCOPED_TRACE(c.pointer ? c.pointer->x() : -1);
        EXPECT_EQ(PopupGeometry(c.size, c.pointer, c.available), c.expected);
    }
}

TEST(PopupWindow, IsFramelessNamedByItsTitleAndEscapeClosesIt) {
    PopupWindow window(QStringLiteral("abeceda – Lexidor cizích slov"), MessageHtml(QStringLiteral("a")));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("abeceda – Lexidor cizích slov"));
    EXPECT_TRUE(window.Text()->isReadOnly());
    window.show();
    // Fires inside exec() below. The key goes to the page and not to the dialog, so the test also
    // covers its way from the text to the window that closes.
    QTimer::singleShot(0, window.Text(), [&] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window.Text(), &escape);
    });
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    EXPECT_FALSE(window.isVisible());
}

TEST(PopupWindow, ClosesWhenItLosesTheFocusOnlyAfterItHadIt) {
    PopupWindow window(QStringLiteral("t"), MessageHtml(QStringLiteral("a")));
    window.show();
    // An activation change also reaches a window that has not been active yet. Closing on it would
    // take the popup away before it was ever used.
    QEvent change(QEvent::ActivationChange);
    QApplication::sendEvent(&window, &change); // not active, and never was
    EXPECT_TRUE(window.isVisible());
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    // The second half means something only if the window really was active; otherwise its staying
    // open or closing would prove nothing about losing the focus.
    ASSERT_TRUE(window.isActiveWindow());
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    EXPECT_FALSE(window.isVisible());
}

// Qt's own texts in the popup are the window's Czech: the page's context menu through Qt's Czech catalogue, which
// lexidor-popup loads as the window does.
TEST(PopupWindow, ThePageContextMenuIsCzech) {
    // Has to come before the menu is made, because Qt translates the action texts as it creates
    // them.
    const QString file = ui::InstallQtTranslation();
    ASSERT_FALSE(file.isEmpty()) << "no qtbase_cs.qm (Debian: qt6-translations-l10n, scripts/setup.sh)";

    PopupWindow window(QStringLiteral("abeceda"), PopupHtml(QStringLiteral("abeceda"), {}, {}));
    window.Text()->selectAll();
    // Qt leaves the menu to the caller, hence the unique_ptr.
    const std::unique_ptr<QMenu> menu(window.Text()->createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            // Qt puts the shortcut behind a tab and marks the access key with "&":
            // "&Kopírovat\tCtrl+C" is compared as "Kopírovat".
            texts << action->text().section(u'\t', 0, 0).remove(u'&');
        }
    }
    EXPECT_EQ(texts.join(QStringLiteral(", ")).toStdString(), "Kopírovat, Kopírovat adresu odkazu, Vybrat vše");
}

TEST(PopupWindow, WantsRoomForItsTextWithinLimits) {
    const PopupWindow one(QStringLiteral("t"), MessageHtml(QStringLiteral("a")));
    // 5000 one-letter words with spaces between them, so the text can wrap and fill far more lines
    // than the window may take.
    const PopupWindow many(QStringLiteral("t"), MessageHtml(QString(5000, u'a').replace(u'a', QStringLiteral("a "))));
    const int line = one.Text()->fontMetrics().lineSpacing();
    EXPECT_EQ(one.WantedSize().width(), many.WantedSize().width());
    // Even a single letter gets the height of three lines, and the long text stops at 18; the
    // width is the same for both.
    EXPECT_EQ(one.WantedSize().height(), 3 * line);
    EXPECT_EQ(many.WantedSize().height(), 18 * line);
}

} // namespace
} // namespace lexidor::popup
