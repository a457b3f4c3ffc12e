// Controls as a user meets them where Qt's defaults differ from the window's rules: a double-click is one click,
// the result list has a thin single-line frame, the search box takes any length, screen readers can tell the
// three boxes apart, and the meaning pane's change reports follow the text it shows.
#include "window_fixture.h"

#include "test_text.h"
#include "widgets/clickable_image.h"
#include "widgets/letter_label.h"
#include "widgets/meaning_pane.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

using lexidor::test::Cp;

TEST(ClickableLabels, ADoubleClickIsOneClick) {
    lexidor::ui::ClickableImage picture;
    lexidor::ui::LetterLabel letter;
    for (lexidor::ui::ClickableLabel* label :
         {static_cast<lexidor::ui::ClickableLabel*>(&picture), static_cast<lexidor::ui::ClickableLabel*>(&letter)}) {
        SCOPED_TRACE(label->metaObject()->className());
        label->resize(24, 24);
        int clicks = 0;
        QObject::connect(label, &lexidor::ui::ClickableLabel::clicked, [&clicks] { ++clicks; });
        const QPoint inside(5, 5);
        QTest::mouseClick(label, Qt::LeftButton, {}, inside);
        EXPECT_EQ(clicks, 1);
        DoubleClick(label, inside);
        EXPECT_EQ(clicks, 2);
        QTest::mouseClick(label, Qt::RightButton, {}, inside);
        EXPECT_EQ(clicks, 2);
        QTest::mousePress(label, Qt::LeftButton, {}, inside);
        QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(40, 5)); // let go outside: no click
        EXPECT_EQ(clicks, 2);
    }
}

// 35 words under "a", so page size 10 gives four ranges.
std::string Words() {
    std::vector<std::string> lines;
    for (int i = 0; i < 35; ++i) {
        lines.push_back(Cp("a" + std::to_string(100 + i) + "¤význam"));
    }
    return DatBytes(lines);
}

class ControlsTest : public WindowTest {};

TEST_F(ControlsTest, ADoubleClickOnAPictureOrALetterActsOnce) {
    Open(Words());
    ChooseWithKeys(cmbPocet(), 0); // page size 10
    Search(QStringLiteral("a"));
    ASSERT_EQ(cmbOdDo()->currentText(), QStringLiteral("1 - 10"));
    DoubleClick(Picture("imgNext"), QPoint(12, 12));
    EXPECT_EQ(cmbOdDo()->currentText(), QStringLiteral("11 - 20"));
    DoubleClick(Picture("imgPrevious"), QPoint(12, 12));
    EXPECT_EQ(cmbOdDo()->currentText(), QStringLiteral("1 - 10"));
    DoubleClick(Letter('A'), QPoint(7, 8));
    EXPECT_EQ(cmbOdDo()->currentText(), QStringLiteral("1 - 10"));
    EXPECT_EQ(RangeTexts().size(), 4);
}

TEST_F(ControlsTest, ResultListHasAThinSingleLineFrame) {
    Open(Words());
    QTreeWidget* list = LVVysledek();
    EXPECT_EQ(list->frameWidth(), 1);
    const QImage image = list->grab().toImage();
    const int y = image.height() / 2;
    const QColor line = image.pixelColor(0, y);
    const QColor inside = image.pixelColor(2, y);
    EXPECT_NE(line, inside);
    // One pixel: the column next to the line is already the list's own background.
    EXPECT_EQ(image.pixelColor(1, y), inside);
    EXPECT_EQ(image.pixelColor(image.width() - 1, y), line);
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 1), line);
}

TEST_F(ControlsTest, SearchBoxTakesMoreThanQtsDefaultLimit) {
    const std::string word(40000, 'a');
    Open(DatBytes({word + Cp("¤dlouhé slovo")}));
    struct Case {
        QString pasted;
        int rows;
    };
    const Case cases[] = {
        {QString(40000, u'a'), 1}, {QString(40000, u'a') + u'b', 0}, // cut at 32,767 it would find the word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted.size());
        edtFind()->clear();
        QApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(edtFind(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edtFind()->text().size(), c.pasted.size());
        PressEnter();
        EXPECT_EQ(LVVysledek()->topLevelItemCount(), c.rows);
    }
}

// On Linux a combo box is named by its current text; what tells the three apart is the label of the page-size
// box and each box's description.
TEST_F(ControlsTest, ScreenReadersCanTellTheBoxesApart) {
    Open(Words());
    QAccessibleInterface* pocet = QAccessible::queryAccessibleInterface(cmbPocet());
    ASSERT_NE(pocet, nullptr);
    const auto labels = pocet->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first->object(), Find<QLabel>("Label1"));
    EXPECT_EQ(labels.front().first->text(QAccessible::Name), QStringLiteral("Načítat po:"));
    // The label keeps its text: a buddy only links the two.
    EXPECT_EQ(Find<QLabel>("Label1")->text(), QStringLiteral("Načítat po:"));

    QStringList descriptions;
    for (QComboBox* box : {cmbPocet(), cmbOdDo(), cmbDruhHledani()}) {
        const QString description = QAccessible::queryAccessibleInterface(box)->text(QAccessible::Description);
        EXPECT_FALSE(description.isEmpty()) << box->objectName().toStdString();
        EXPECT_NE(description, box->currentText());
        descriptions << description;
    }
    descriptions.removeDuplicates();
    EXPECT_EQ(descriptions.size(), 3);
}

// The range box of a query with many pages drops down 8 rows, not a list as tall as the screen.
TEST_F(ControlsTest, TheRangeBoxDropsDownEightRows) {
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; ++i) {
        lines.push_back(Cp("a" + std::to_string(1000 + i) + "¤význam"));
    }
    Open(DatBytes(lines));
    ChooseWithKeys(cmbPocet(), 0); // page size 10: 100 ranges
    Search(QStringLiteral("a"));
    ASSERT_EQ(cmbOdDo()->count(), 100);
    cmbOdDo()->showPopup();
    const QAbstractItemView* list = cmbOdDo()->view();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->viewport()->height() / list->sizeHintForRow(0), 8);
    EXPECT_LT(list->window()->height(), 9 * list->sizeHintForRow(0));
    cmbOdDo()->hidePopup();
}

// Emptying the pane by Qt's own clear() leaves nothing behind: putting the same text back shows it and reports it.
TEST(MeaningPaneReports, FollowTheTextShown) {
    lexidor::ui::MeaningPane pane;
    int reports = 0;
    QObject::connect(&pane, &lexidor::ui::MeaningPane::changed, [&reports] { ++reports; });
    pane.SetText(QStringLiteral("a"));
    pane.clear();
    EXPECT_EQ(reports, 1);
    pane.SetText(QStringLiteral("a"));
    EXPECT_EQ(pane.toPlainText(), QStringLiteral("a"));
    EXPECT_EQ(reports, 2);
    pane.SetText(QStringLiteral("a"));
    EXPECT_EQ(reports, 2);
}

} // namespace
