// The open list of a combo box keeps to maxVisibleItems rows, also in the styles that drop it as a menu (Fusion,
// Qt's style on Linux and the one the tests run with), which would make it as tall as the screen.
#include "widgets/combo_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

// The rows of the open list that lie wholly inside it.
int RowsShown(const QComboBox& box) {
    const QAbstractItemView* view = box.view();
    int rows = 0;
    for (int i = 0; i < box.count(); ++i) {
        rows += view->viewport()->rect().contains(view->visualRect(box.model()->index(i, 0))) ? 1 : 0;
    }
    return rows;
}

TEST(ComboBox, TheOpenListShowsMaxVisibleItemsRows) {
    struct Case {
        int items;
        int maxVisible;
        int shown;
    } cases[] = {
        {1000, 8, 8},                       // the range box with the ranges of a common query
        {9, 8, 8},    {8, 8, 8}, {3, 8, 3}, // fewer items than the count: all of them, no empty rows
        {100, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items, " + std::to_string(c.maxVisible) + " visible in style " +
                     QApplication::style()->name().toStdString());
        QWidget window;
        window.resize(300, 600);
        lexidor::ui::ComboBox box(&window);
        box.setGeometry(10, 280, 97, 24);
        for (int i = 0; i < c.items; ++i) {
            box.addItem(QString::number(i * 10 + 1) + QStringLiteral(" - ") + QString::number(i * 10 + 10));
        }
        box.setMaxVisibleItems(c.maxVisible);
        box.setCurrentIndex(c.items / 2);
        window.show();
        box.showPopup();
        const QAbstractItemView* view = box.view();
        ASSERT_TRUE(view->isVisible());
        EXPECT_EQ(RowsShown(box), c.shown);
        // The list is as tall as those rows and its frame: not one row more.
        const int rowHeight = view->sizeHintForRow(0);
        EXPECT_LT(view->window()->height(), (c.shown + 1) * rowHeight);
        // The current item is among the rows shown.
        EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(view->currentIndex())));
        box.hidePopup();
        EXPECT_FALSE(view->isVisible());
    }
}

} // namespace
