// The result list's repaint suspension: it nests, and it ends on every path out of a fill. The keyboard after a
// fill: no row is current, so the first Down selects the first row.
#include "widgets/result_list.h"

#include <QTest>

#include <gtest/gtest.h>

#include <QLineEdit>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(ResultListUpdates, SuspensionNestsAndEndsOnEveryPath) {
    lexidor::ui::ResultList list;
    {
        lexidor::ui::UpdateSuspension outer(list);
        {
            lexidor::ui::UpdateSuspension inner(list);
            EXPECT_FALSE(list.updatesEnabled());
        }
        EXPECT_FALSE(list.updatesEnabled());
        EXPECT_EQ(list.UpdateDepth(), 1);
    }
    EXPECT_TRUE(list.updatesEnabled());
    try {
        lexidor::ui::UpdateSuspension suspended(list);
        throw std::runtime_error("fill failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(list.updatesEnabled());
    EXPECT_EQ(list.UpdateDepth(), 0);
    list.EndUpdate(); // unbalanced: ignored
    EXPECT_EQ(list.UpdateDepth(), 0);
}

// The row a key selects, -1 for none.
int SelectedRow(const lexidor::ui::ResultList& list) {
    const QList<QTreeWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.indexOfTopLevelItem(selected.front());
}

void Fill(lexidor::ui::ResultList& list, int rows) {
    lexidor::ui::UpdateSuspension suspended(list);
    list.clear();
    std::vector<std::pair<QString, QString>> page;
    for (int i = 0; i < rows; ++i) {
        page.emplace_back(QStringLiteral("word %1").arg(i), QString::number(100 + i));
    }
    list.AddRows(page);
}

TEST(ResultListKeys, AfterAFillTheFirstArrowKeySelectsAnEndRow) {
    struct Case {
        const char* how; // how the list got the focus
        Qt::Key key;
        int selected;
    } cases[] = {
        {"tab", Qt::Key_Down, 0},  {"tab", Qt::Key_Up, 0},   {"tab", Qt::Key_Home, 0},   {"tab", Qt::Key_End, 4},
        {"kept", Qt::Key_Down, 0}, {"kept", Qt::Key_End, 4}, {"mouse", Qt::Key_Down, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + ", key " + QKeySequence(c.key).toString().toStdString());
        QWidget window;
        QLineEdit before(&window);
        lexidor::ui::ResultList list(&window);
        list.setGeometry(0, 30, 300, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        Fill(list, 5);
        if (std::string(c.how) == "kept") {
            // The list holds the focus while a new page replaces the one whose row 2 was selected.
            list.setFocus(Qt::TabFocusReason);
            QTest::keyClick(&list, Qt::Key_Down);
            QTest::keyClick(&list, Qt::Key_Down);
            QTest::keyClick(&list, Qt::Key_Down);
            ASSERT_EQ(SelectedRow(list), 2);
            Fill(list, 5);
        } else {
            before.setFocus();
            list.setFocus(std::string(c.how) == "tab" ? Qt::TabFocusReason : Qt::MouseFocusReason);
        }
        ASSERT_TRUE(list.hasFocus());
        EXPECT_EQ(SelectedRow(list), -1) << "a fill leaves no row selected";
        QTest::keyClick(&list, c.key);
        EXPECT_EQ(SelectedRow(list), c.selected);
        // From there on the keys move as usual.
        QTest::keyClick(&list, Qt::Key_Down);
        EXPECT_EQ(SelectedRow(list), std::min(c.selected + 1, 4));
    }
}

} // namespace
