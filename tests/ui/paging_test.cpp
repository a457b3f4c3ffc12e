// Page ranges, page fill and the navigation through the controls.
#include "window_fixture.h"

#include "test_text.h"
#include "widgets/range_list_model.h"
#include "widgets/result_list.h"

#include <QTest>

namespace {

using lexidor::test::Cp;

// Line 0 never matches; lines 1..count are "x0001¤m1" .. in file order.
std::string Found(int count) {
    std::vector<std::string> lines{Cp("y¤nic")};
    for (int i = 1; i <= count; ++i) {
        lines.push_back("x" + QString::number(i).rightJustified(4, u'0').toStdString() + Cp("¤m") + std::to_string(i));
    }
    return DatBytes(lines);
}

// Both ends are included: Words(1, 3) gives x0001, x0002, x0003, and a last below first gives an
// empty list.
QStringList Words(int first, int last) {
    QStringList words;
    for (int i = first; i <= last; ++i) {
        words << u'x' + QString::number(i).rightJustified(4, u'0');
    }
    return words;
}

// These are the expected line numbers in the second column; they equal the hit numbers only for
// texts built by Found.
QStringList Numbers(int first, int last) {
    QStringList numbers;
    for (int i = first; i <= last; ++i) {
        numbers << QString::number(i);
    }
    return numbers;
}

class PagingTest : public WindowTest {
protected:
    // Looks the size up by its text, so the tests do not depend on its place in the box; findText
    // gives -1 for a size that is not offered.
    int SizeIndex(int size) const { return cmbPocet()->findText(QString::number(size)); }
    void ChoosePageSize(int size) { ChooseWithKeys(cmbPocet(), SizeIndex(size)); }
    void Nav(const char* picture) { Click(Picture(picture)); }
    // Checks a filled page as a whole. The last two checks hold the state a fill must leave
    // behind: no row selected and painting of the list switched on.
    void ExpectPage(const QString& range, int first, int last) {
        EXPECT_EQ(cmbOdDo()->currentText(), range);
        EXPECT_EQ(RowCaptions(), Words(first, last));
        EXPECT_EQ(RowSecondValues(), Numbers(first, last));
        EXPECT_TRUE(LVVysledek()->selectedItems().isEmpty());
        EXPECT_TRUE(LVVysledek()->updatesEnabled());
    }
};

// The ranges for every count and page size are the core's (tests/core/paging_test.cpp); these two cases show that
// a search and the chosen page size reach the range box and the first page.
TEST_F(PagingTest, RangesAfterASearch) {
    struct Case {
        int found;
        int size;
        QStringList ranges;
    };
    // With 75 hits at 20 to a page the fourth range is short, 61 to 75. No hits still give one
    // range, "0 - 0", not an empty box.
    const Case cases[] = {
        {0, 30, {"0 - 0"}},
        {75, 20, {"1 - 20", "21 - 40", "41 - 60", "61 - 75"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.found) + " found, page size " + std::to_string(c.size));
        // Lets go of the previous case's window, so that each case starts from a newly opened one.
        form.reset();
        Open(Found(c.found));
        ChoosePageSize(c.size);
        Search(QStringLiteral("x"));
        EXPECT_EQ(RangeTexts(), c.ranges);
        EXPECT_EQ(cmbOdDo()->currentIndex(), 0);
        if (c.found == 0) {
            EXPECT_EQ(LVVysledek()->topLevelItemCount(), 0);
        } else {
            // The first page ends at the smaller of the two numbers: min(75, 20) is 20.
            ExpectPage(c.ranges.front(), 1, std::min(c.found, c.size));
        }
    }
}

TEST_F(PagingTest, NavigationPicturesAndTheirEdges) {
    Open(Found(75));
    ChoosePageSize(20);
    Search(QStringLiteral("x"));
    Nav("imgLast");
    ExpectPage("61 - 75", 61, 75);
    Nav("imgPrevious");
    ExpectPage("41 - 60", 41, 60);
    Nav("imgNext");
    ExpectPage("61 - 75", 61, 75);

    // A command that cannot move refills the same page and leaves no row selected.
    ClickRow(2);
    // Without a selected row here, the empty selection expected after the refill would prove
    // nothing.
    ASSERT_EQ(LVVysledek()->selectedItems().size(), 1);
    Nav("imgNext");
    ExpectPage("61 - 75", 61, 75);
    Nav("imgFirst");
    ExpectPage("1 - 20", 1, 20);
    ClickRow(0);
    Nav("imgPrevious");
    ExpectPage("1 - 20", 1, 20);
    // Navigation only picks among the ranges; it must not divide the hits anew.
    EXPECT_EQ(RangeTexts().size(), 4);
}

// Last has nowhere to go with one range, so the text and rows stay the same; the lost selection of
// row 1 is what shows the refill.
TEST_F(PagingTest, LastWithASingleRangeRefillsIt) {
    Open(Found(3));
    Search(QStringLiteral("x"));
    ClickRow(1);
    Nav("imgLast");
    ExpectPage("1 - 3", 1, 3);
}

TEST_F(PagingTest, RangePickShowsThatPage) {
    Open(Found(75));
    ChoosePageSize(20);
    Search(QStringLiteral("x"));
    // Two steps down from index 0 reach index 2, the third range.
    QTest::keyClick(cmbOdDo(), Qt::Key_Down);
    QTest::keyClick(cmbOdDo(), Qt::Key_Down);
    ExpectPage("41 - 60", 41, 60);
    QTest::keyClick(cmbOdDo(), Qt::Key_End);
    ExpectPage("61 - 75", 61, 75);
    EXPECT_EQ(RangeTexts().size(), 4);
}

// The text holds 40 lines that would match, yet neither navigation nor a new page size may list
// them before a search has run.
TEST_F(PagingTest, NothingMovesBeforeAnySearch) {
    Open(Found(40));
    for (const char* picture : {"imgFirst", "imgPrevious", "imgNext", "imgLast"}) {
        SCOPED_TRACE(picture);
        Nav(picture);
        EXPECT_EQ(RangeTexts(), QStringList{"0 - 0"});
        EXPECT_EQ(LVVysledek()->topLevelItemCount(), 0);
    }
    ChoosePageSize(10);
    QTest::keyClick(cmbOdDo(), Qt::Key_Down);
    QTest::keyClick(cmbOdDo(), Qt::Key_Up);
    EXPECT_EQ(RangeTexts(), QStringList{"0 - 0"});
    EXPECT_EQ(cmbOdDo()->currentText(), QStringLiteral("0 - 0"));
    EXPECT_EQ(LVVysledek()->topLevelItemCount(), 0);
}

TEST_F(PagingTest, PageSizeChangeRebuildsFromTheLastSearch) {
    Open(Found(75));
    Search(QStringLiteral("x"));
    Nav("imgLast");
    ASSERT_EQ(cmbOdDo()->currentText(), QStringLiteral("61 - 75"));
    // A new query typed but not searched: the page size works on the found list of the last search.
    edtFind()->clear();
    TypeText(edtFind(), QStringLiteral("y"));
    ChoosePageSize(50);
    EXPECT_EQ(RangeTexts(), (QStringList{"1 - 50", "51 - 75"}));
    ExpectPage("1 - 50", 1, 50);
    ChoosePageSize(10);
    // 75 hits at 10 to a page make seven full ranges and an eighth of five.
    EXPECT_EQ(RangeTexts().size(), 8);
    EXPECT_EQ(RangeTexts().back(), QStringLiteral("71 - 75"));
    ExpectPage("1 - 10", 1, 10);

    // Choosing away and back to the same size still ends on the first page.
    Nav("imgNext");
    // Standing on the second page first makes the return to "1 - 10" visible.
    ASSERT_EQ(cmbOdDo()->currentText(), QStringLiteral("11 - 20"));
    QTest::keyClick(cmbPocet(), Qt::Key_Down);
    QTest::keyClick(cmbPocet(), Qt::Key_Up);
    ExpectPage("1 - 10", 1, 10);
}

TEST_F(PagingTest, RowWithoutSeparatorHasAnEmptyCaptionAndItsLineNumber) {
    Open(DatBytes({"no separator x", Cp("x1¤mx")}));
    // Picks the third search kind, which finds the first line although it has no separator; "x"
    // stands at its end.
    ChooseWithKeys(cmbDruhHledani(), 2);
    edtFind()->setFocus();
    Search(QStringLiteral("x"));
    EXPECT_EQ(RowCaptions(), (QStringList{"", "x1"}));
    EXPECT_EQ(RowSecondValues(), (QStringList{"0", "1"}));
}

// Works on the model alone, without a window. Row 99999 starts at 99999 * 10 + 1 = 999991.
// SetRanges(0, 10) keeps one "0 - 0" row, while Clear leaves none.
TEST_F(PagingTest, RangeBoxItemsAreMadeOnDemand) {
    lexidor::ui::RangeListModel model;
    model.SetRanges(1000000, 10);
    ASSERT_EQ(model.rowCount(), 100000);
    EXPECT_EQ(model.data(model.index(0)).toString(), QStringLiteral("1 - 10"));
    EXPECT_EQ(model.data(model.index(99999)).toString(), QStringLiteral("999991 - 1000000"));
    model.SetRanges(0, 10);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0)).toString(), QStringLiteral("0 - 0"));
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
