// The meaning pane (line breaks, scroll bar) and the letters' hover looks.
#include "window_fixture.h"

#include "test_text.h"
#include "widgets/meaning_pane.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

namespace {

using lexidor::test::Cp;

const std::string kLong =
    Cp("slovo, které má význam tak dlouhý, že se v podokně nevejde na tři řádky a musí se zalomit do více řádků "
       "podle šířky podokna");

const std::vector<std::string> kLines = {
    Cp("a1¤počítadlo; deska; tabulka"),   // 0: three lines
    Cp("a2¤jedna; dva; tři; čtyři; pět"), // 1: five lines
    Cp("a3¤") + kLong + " " + kLong,      // 2: one long line that wraps
    Cp("a4¤jedna; dva; tři; "),           // 3: ends in a line break
    Cp("a5¤"),                            // 4: empty meaning
    Cp("a6¤krátký"),                      // 5: one short line
    Cp("a7¤x;y; z;  w"),                  // 6: only "; " breaks
};

class MeaningTest : public WindowTest {
protected:
    void SetUp() override {
        Open(DatBytes(kLines));
        Search(QStringLiteral("a"));
        ASSERT_EQ(LVVysledek()->topLevelItemCount(), 7);
        LVVysledek()->setFocus();
    }
    void ClickEmptyPartOfList() {
        QTreeWidget* list = LVVysledek();
        const QRect last = list->visualItemRect(list->topLevelItem(list->topLevelItemCount() - 1));
        ASSERT_LT(last.bottom() + 5, list->viewport()->height());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(30, last.bottom() + 5));
    }
};

TEST_F(MeaningTest, SelectedRowShowsItsMeaningWithLineBreaks) {
    struct Case {
        int row;
        QString text;
        bool scrollBar;
    };
    const Case cases[] = {
        {0, "počítadlo\ndeska\ntabulka", false},
        {1, "jedna\ndva\ntři\nčtyři\npět", true},
        {5, "krátký", false},
        {3, "jedna\ndva\ntři\n", false}, // the empty last row does not count
        {6, "x;y\nz\n w", false},
        {1, "jedna\ndva\ntři\nčtyři\npět", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ClickRow(c.row);
        EXPECT_EQ(mm()->toPlainText(), c.text);
        EXPECT_EQ(mm()->HasVerticalScrollBar(), c.scrollBar);
        EXPECT_EQ(mm()->verticalScrollBar()->isVisible(), c.scrollBar);
    }
}

TEST_F(MeaningTest, LongMeaningWrapsIntoMoreThanThreeRows) {
    ClickRow(2);
    ASSERT_EQ(mm()->toPlainText().count(u'\n'), 0);
    EXPECT_GT(mm()->VisualLineCount(), 3);
    EXPECT_TRUE(mm()->HasVerticalScrollBar());
    // The count is of rows as drawn: the same text in a pane wide enough for it is one row.
    lexidor::ui::MeaningPane wide;
    wide.setFont(mm()->font());
    wide.resize(20000, 200);
    wide.show();
    wide.SetText(mm()->toPlainText());
    EXPECT_EQ(wide.VisualLineCount(), 1);
}

TEST_F(MeaningTest, EmptiedPaneKeepsTheLastScrollBarSetting) {
    form->resize(487, 413); // room below the rows
    QApplication::processEvents();
    ClickRow(1);
    ASSERT_TRUE(mm()->HasVerticalScrollBar());
    ClickEmptyPartOfList();
    EXPECT_TRUE(LVVysledek()->selectedItems().isEmpty());
    EXPECT_TRUE(mm()->toPlainText().isEmpty());
    EXPECT_TRUE(mm()->HasVerticalScrollBar());
    // An empty meaning empties the pane and reports no change either.
    ClickRow(4);
    EXPECT_TRUE(mm()->toPlainText().isEmpty());
    EXPECT_TRUE(mm()->HasVerticalScrollBar());
    ClickRow(0);
    EXPECT_FALSE(mm()->HasVerticalScrollBar());
}

TEST_F(MeaningTest, KeyboardSelectionFollowsToo) {
    ClickRow(0);
    QTest::keyClick(LVVysledek(), Qt::Key_Down);
    EXPECT_EQ(mm()->toPlainText(), QStringLiteral("jedna\ndva\ntři\nčtyři\npět"));
    EXPECT_EQ(LVVysledek()->selectedItems().size(), 1);
}

TEST_F(MeaningTest, PaneReportsOnlyDifferentTexts) {
    lexidor::ui::MeaningPane pane;
    int reports = 0;
    QObject::connect(&pane, &lexidor::ui::MeaningPane::changed, [&reports] { ++reports; });
    pane.SetText(QStringLiteral("a"));
    pane.SetText(QStringLiteral("a"));
    EXPECT_EQ(reports, 1);
    pane.clear();
    EXPECT_EQ(reports, 1);
    pane.SetText(QString());
    EXPECT_EQ(reports, 1);
    pane.SetText(QStringLiteral("b"));
    pane.SetVerticalScrollBar(true);
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(pane.toPlainText(), QStringLiteral("b"));
}

TEST_F(MeaningTest, LetterHoverLooks) {
    QLabel* c = Letter('C');
    QLabel* d = Letter('D');
    const QRect box = c->geometry();
    const QColor designed = c->palette().color(QPalette::WindowText);
    ASSERT_NE(designed, QColor(0, 255, 0));

    QTest::mouseMove(c, QPoint(7, 8));
    EXPECT_EQ(c->font().pixelSize(), 17); // 13 points at 96 pixels per inch
    EXPECT_EQ(c->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    EXPECT_EQ(c->geometry(), box);
    EXPECT_EQ(c->font().family(), QStringLiteral("Arial"));
    EXPECT_TRUE(c->font().bold());

    // Straight on to the neighbour: it lights up, the first one takes the left look.
    QTest::mouseMove(d, QPoint(7, 8));
    EXPECT_EQ(d->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    EXPECT_EQ(c->font().pixelSize(), 13);
    EXPECT_EQ(c->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(c->geometry(), box);

    QTest::mouseMove(edtFind(), QPoint(5, 5));
    EXPECT_EQ(d->font().pixelSize(), 13);
    EXPECT_EQ(d->palette().color(QPalette::WindowText), QColor(Qt::black));
    // Untouched letters keep the designed look.
    EXPECT_EQ(Letter('E')->palette().color(QPalette::WindowText), designed);
}

} // namespace
