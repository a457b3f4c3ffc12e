// The splitter's rules inside the window (the widgets alone are tested in tests/widgets).
#include "window_fixture.h"

#include "test_text.h"

#include "widgets/splitter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRubberBand>

namespace {

using lexidor::test::Cp;

// Drives the splitter with hand-made mouse events and reads the outcome from the heights of the
// panels around it.
class SplitterTest : public WindowTest {
protected:
    void SetUp() override { Open(DatBytes({Cp("a¤b")})); }
    lexidor::ui::Splitter* bar() const { return Find<lexidor::ui::Splitter>("Splitter1"); }
    QWidget* meaningPanel() const { return Find<QWidget>("Panel4"); }

    // The point is taken from the bar's present place and moved by dy in screen coordinates. Move
    // and release with the same dy hit the same spot only because the bar stays put until the
    // drop.
    void Send(QEvent::Type type, int dy, Qt::MouseButtons buttons) {
        const QPoint local(100, 1);
        const QPoint global = bar()->mapToGlobal(local) + QPoint(0, dy);
        QMouseEvent event(type, bar()->mapFromGlobal(global), QPointF(global), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(bar(), &event);
    }
    // Drags the bar by dy pixels (negative: up) and drops it; returns the meaning panel's height while dragging.
    int Drag(int dy) {
        Send(QEvent::MouseButtonPress, 0, Qt::LeftButton);
        Send(QEvent::MouseMove, dy, Qt::LeftButton);
        const int during = meaningPanel()->height();
        Send(QEvent::MouseButtonRelease, dy, Qt::NoButton);
        QApplication::processEvents();
        return during;
    }
};

TEST_F(SplitterTest, DropMovesTheBarWithinItsLimits) {
    EXPECT_EQ(bar()->cursor().shape(), Qt::SplitVCursor);
    // With the panel at 160 the list above still keeps 311 - 120 - 3 - 160 = 28 pixels.
    EXPECT_EQ(bar()->MaxSize(), 160);
    struct Case {
        const char* name;
        int dy;
        int height;
    };
    // The cases build on each other, so their order matters: 78 + 20 = 98, 98 - 40 = 58, 58 + 200
    // is cut to 160, 160 - 129 = 31. One pixel less, 30, closes the panel to 0; from there 50
    // opens it again, and 50 - 30 = 20 closes it.
    const Case cases[] = {
        {"up 20", -20, 98},          {"down 40", 40, 58},        {"up past the largest", -200, 160},
        {"down to 31", 129, 31},     {"down to 30: shut", 1, 0}, {"up again from shut", -50, 50},
        {"down to 20: shut", 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = meaningPanel()->height();
        EXPECT_EQ(Drag(c.dy), before); // only the line moves while the button is down
        EXPECT_EQ(meaningPanel()->height(), c.height);
        EXPECT_EQ(Find<QWidget>("Panel2")->height(), 120);
        // Holds for a shut panel too: with height 0 its top is 312 and its bottom() 311.
        EXPECT_EQ(bar()->geometry().bottom() + 1, meaningPanel()->geometry().top());
        EXPECT_EQ(meaningPanel()->geometry().bottom(), 311);
    }
}

TEST_F(SplitterTest, LineShowsTheNewPlaceWhileDragging) {
    Send(QEvent::MouseButtonPress, 0, Qt::LeftButton);
    Send(QEvent::MouseMove, -20, Qt::LeftButton);
    auto* line = Find<QWidget>("Panel1")->findChild<QRubberBand*>();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    // Both tops are in Panel1's coordinates, so they compare directly: 231 - 20 = 211.
    EXPECT_EQ(line->geometry().top(), bar()->geometry().top() - 20);
    Send(QEvent::MouseButtonRelease, -20, Qt::NoButton);
    EXPECT_FALSE(line->isVisible());
}

TEST_F(SplitterTest, LargestHeightFollowsTheWindowHeight) {
    form->resize(487, 413);
    QApplication::processEvents();
    // The 100 extra pixels raise the limit from 160 to 260, and the list's 28 stay reserved;
    // dragging up 400 would ask for 478.
    EXPECT_EQ(bar()->MaxSize(), 260);
    Drag(-400);
    EXPECT_EQ(meaningPanel()->height(), 260);
}

} // namespace
