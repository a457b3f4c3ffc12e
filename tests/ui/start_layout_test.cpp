// The window as it first shows: contents, looks, geometry, title bar, tab order, hints and accessible names.
#include "window_fixture.h"

#include "test_text.h"
#include "widgets/clickable_image.h"
#include "widgets/meaning_pane.h"
#include "widgets/panel.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

namespace {

using lexidor::test::Cp;

// One entry is enough here: these tests look at the window itself, and "ab" is typed only as text
// for the search box, without Enter.
const std::string kSmall = DatBytes({Cp("abak¤počítadlo")});

// Opens a new window for each test, so a resize or typed text in one test can't reach the next.
class StartTest : public WindowTest {
protected:
    void SetUp() override { Open(kSmall); }
};

TEST_F(StartTest, FirstShowingState) {
    ASSERT_FALSE(form->Refused());
    EXPECT_TRUE(recorded.boxes.empty());
    EXPECT_EQ(form->objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Lexidor cizích slov - [by Brelk]"));

    EXPECT_TRUE(edtFind()->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), edtFind());
    EXPECT_EQ(cmbDruhHledani()->currentText(), QStringLiteral("cizí slovo začínající na"));
    EXPECT_EQ(cmbDruhHledani()->count(), 3);
    EXPECT_EQ(cmbDruhHledani()->itemText(2), QStringLiteral("cizí slovo mající význam"));
    EXPECT_EQ(cmbPocet()->currentText(), QStringLiteral("30"));
    QStringList sizes;
    for (int i = 0; i < cmbPocet()->count(); ++i) {
        sizes << cmbPocet()->itemText(i);
    }
    EXPECT_EQ(sizes, (QStringList{"10", "20", "30", "40", "50"}));
    // Before any search the range box isn't empty: it holds the single entry "0 - 0", the same as
    // after a search that finds nothing.
    EXPECT_EQ(RangeTexts(), QStringList{"0 - 0"});
    EXPECT_EQ(cmbOdDo()->currentText(), QStringLiteral("0 - 0"));
    for (QComboBox* box : {cmbPocet(), cmbOdDo(), cmbDruhHledani()}) {
        EXPECT_FALSE(box->isEditable()) << box->objectName().toStdString();
    }

    EXPECT_EQ(LVVysledek()->topLevelItemCount(), 0);
    EXPECT_EQ(LVVysledek()->columnCount(), 1);
    EXPECT_EQ(LVVysledek()->headerItem()->text(0), QStringLiteral("Seznam nalezených slov"));
    EXPECT_FALSE(LVVysledek()->isHeaderHidden());
    EXPECT_FALSE(LVVysledek()->header()->sectionsClickable());
    // The column is narrower than the list, which is 483 pixels wide, so it has to be set
    // explicitly and not stretched to fit.
    EXPECT_EQ(LVVysledek()->header()->sectionSize(0), 460);
    EXPECT_FALSE(LVVysledek()->isSortingEnabled());
    EXPECT_EQ(LVVysledek()->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(LVVysledek()->editTriggers(), QAbstractItemView::NoEditTriggers);

    EXPECT_TRUE(mm()->toPlainText().isEmpty());
    EXPECT_TRUE(mm()->isReadOnly());
    EXPECT_FALSE(mm()->HasVerticalScrollBar());
    EXPECT_EQ(mm()->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_EQ(mm()->frameShape(), QFrame::NoFrame);
}

TEST_F(StartTest, Fonts) {
    // The list type is spelled out because the controls have different classes, from which a
    // braced list can't deduce a common pointer type.
    for (QWidget* w : std::initializer_list<QWidget*>{edtFind(), cmbPocet(), cmbOdDo(), cmbDruhHledani(),
                                                      Find<QLabel>("Label1"), LVVysledek(), Letter('A'), Letter('Z')}) {
        SCOPED_TRACE(w->objectName().toStdString());
        // family() gives back the name that was asked for, whether or not such a font is
        // installed, so this checks the setting and not the drawn face.
        EXPECT_EQ(w->font().family(), QStringLiteral("Arial"));
        // pixelSize() is -1 for a font sized in points, so the size must have been set in pixels,
        // which keeps text the same height at any DPI setting.
        EXPECT_EQ(w->font().pixelSize(), 13);
        EXPECT_TRUE(w->font().bold());
    }
    EXPECT_EQ(mm()->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(mm()->font().pixelSize(), 16);
    EXPECT_TRUE(mm()->font().bold());
    // Arial is not installed here: the face actually drawn must be a metric-compatible stand-in, not a fallback.
    const QString drawn = QFontInfo(mm()->font()).family();
    EXPECT_TRUE(drawn == QStringLiteral("Arial") || drawn == QStringLiteral("Liberation Sans")) << drawn.toStdString();
}

// The width is fixed, with minimum and maximum both 487, while the height can only grow from 313.
// The position holds on a screen with room for the designed place; PlaceOnScreen moves the window
// on a smaller one.
TEST_F(StartTest, WindowFrameAndSizeLimits) {
    EXPECT_EQ(form->size(), QSize(487, 313));
    EXPECT_EQ(form->minimumSize(), QSize(487, 313));
    EXPECT_EQ(form->maximumWidth(), 487);
    EXPECT_EQ(form->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_EQ(form->pos(), QPoint(485, 484));
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
}

// Rectangles in the parent's widget coordinates. The letter bar's one-pixel border lies outside its client area,
// so its letters sit one pixel right and down of their designed client positions; the meaning pane sits inside
// Panel4's border and bevel.
TEST_F(StartTest, LayoutGeometry) {
    // The stacked parts fill Panel1 inside its one-pixel border: 1 + 120 = 121 for Panel3, + 110 =
    // 231 for the splitter, + 3 = 234 for Panel4, + 78 = 312, with the last pixel row left for the
    // border. Changing one height therefore shifts every part below it.
    const std::vector<std::pair<const char*, QRect>> table = {
        {"Panel1", {0, 0, 487, 313}},           {"Panel2", {1, 1, 485, 120}},
        {"Panel3", {1, 121, 485, 110}},         {"Splitter1", {1, 231, 485, 3}},
        {"Panel4", {1, 234, 485, 78}},          {"Panel5", {5, 87, 475, 28}},
        {"LVVysledek", {1, 1, 483, 108}},       {"mm", {2, 2, 481, 74}},
        {"edtFind", {6, 7, 388, 22}},           {"imgInfo", {399, 5, 24, 24}},
        {"imgFind", {429, 7, 48, 48}},          {"Label1", {6, 38, 68, 16}},
        {"cmbPocet", {81, 32, 49, 24}},         {"cmbOdDo", {137, 32, 97, 24}},
        {"cmbDruhHledani", {240, 32, 181, 24}}, {"imgFirst", {181, 60, 24, 24}},
        {"imgPrevious", {210, 60, 24, 24}},     {"imgNext", {239, 60, 24, 24}},
        {"imgLast", {268, 60, 24, 24}},
    };
    for (const auto& [name, rect] : table) {
        SCOPED_TRACE(name);
        const QWidget* w = Find<QWidget>(name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), rect);
    }
    // The letters stand 18 pixels apart from 5, except Q: 5 + 16 * 18 would be 293, but it sits at
    // 295. R is back in step at 311, so the table can't be replaced by a formula.
    const int lefts[26] = {5,   23,  41,  59,  77,  95,  113, 131, 149, 167, 185, 203, 221,
                           239, 257, 275, 295, 311, 329, 347, 365, 383, 401, 419, 437, 455};
    const auto* bar = Find<lexidor::ui::Panel>("Panel5");
    // Checked first because all 26 expected rectangles below are shifted by it; a wrong origin
    // would otherwise show up as 26 separate failures.
    ASSERT_EQ(bar->ClientOrigin(), QPoint(1, 1));
    for (int n = 0; n < 26; ++n) {
        const char letter = static_cast<char>('A' + n);
        SCOPED_TRACE(std::string(1, letter));
        QLabel* label = Letter(letter);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->parentWidget(), bar);
        EXPECT_EQ(label->text(), QString(QChar(letter)));
        // For A this gives (6, 6) and for Z (456, 6), each 15 by 16.
        EXPECT_EQ(label->geometry(), QRect(QPoint(lefts[n], 5) + bar->ClientOrigin(), QSize(15, 16)));
        EXPECT_EQ(label->alignment(), Qt::AlignHCenter | Qt::AlignTop);
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
    }
}

// Needs no window: PlaceOnScreen is called on the class with plain rectangles, so screens the test
// machine doesn't have can be tried.
TEST(WindowPlace, DesignedPlaceUnlessTheScreenIsTooSmall) {
    struct Case {
        const char* name;
        QRect available;
        QPoint place;
    };
    // The outer frame, larger than the 487 by 313 client area. Its right edge falls at 485 + 495 =
    // 980 and its bottom at 484 + 340 = 824, just the size of the "fits exactly" screen.
    const QRect frame(485, 484, 495, 340);
    // A frame that sticks out is pushed back by its overhang: 728 - 340 = 388 for the task bar
    // case, 800 - 495 = 305 and 600 - 340 = 260 for the small screen. When even that leaves the
    // screen, the left and top edges win: 400 - 495 = -95 becomes 0. Edges are the screen's own,
    // not zero: the left screen ends at x = 0, giving -495, and the last one starts at 1280, which
    // lifts x from 485 while y = 484 still fits.
    const Case cases[] = {
        {"fits", {0, 0, 1280, 1024}, {485, 484}},
        {"fits exactly", {0, 0, 980, 824}, {485, 484}},
        {"short screen with a task bar", {0, 0, 1366, 728}, {485, 388}},
        {"small screen", {0, 0, 800, 600}, {305, 260}},
        {"smaller than the window", {0, 0, 400, 300}, {0, 0}},
        {"second screen on the left", {-1920, 0, 1920, 1080}, {-495, 484}},
        {"screen starting lower right", {1280, 100, 1024, 768}, {1280, 484}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TForm1::PlaceOnScreen(frame, c.available), c.place) << c.name;
    }
}

// The extra 100 pixels all go to Panel3, 110 to 210. Panel4 then starts at 1 + 120 + 210 + 3 = 334
// and ends at 411, since QRect's bottom() is the last row inside it.
TEST_F(StartTest, TallerWindowGivesTheHeightToTheResultList) {
    form->resize(487, 413);
    QApplication::processEvents();
    EXPECT_EQ(Find<QWidget>("Panel2")->height(), 120);
    EXPECT_EQ(Find<QWidget>("Panel4")->height(), 78);
    EXPECT_EQ(Find<QWidget>("Panel3")->height(), 210);
    EXPECT_EQ(Find<QWidget>("Panel4")->geometry().bottom(), 411);
}

TEST_F(StartTest, TabOrderCyclesThroughTheSixFocusableControls) {
    // Seven steps for six controls: the last one shows that the order wraps round from the search
    // box to cmbPocet.
    const QStringList expected{"cmbPocet", "cmbOdDo", "cmbDruhHledani", "LVVysledek", "mm", "edtFind", "cmbPocet"};
    ASSERT_EQ(QApplication::focusWidget(), edtFind());
    TypeText(edtFind(), QStringLiteral("ab"));
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        // Tab goes to whichever control has the focus now, so each step starts where the one
        // before ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
        // Entered by the keyboard, the search box selects its whole text.
        if (QApplication::focusWidget() == edtFind()) {
            EXPECT_EQ(edtFind()->selectedText(), QStringLiteral("ab"));
        }
    }
    EXPECT_EQ(visited, expected);
}

TEST_F(StartTest, HintsOnlyOnFindAndInfoPictures) {
    QStringList withHint;
    // Searches all descendants, including unnamed widgets inside the combo boxes and the list, so
    // a hint on one of those would also show up here.
    for (const QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->toolTip().isEmpty()) {
            withHint << w->objectName() + u'=' + w->toolTip();
        }
    }
    // findChildren returns widgets in tree order; sorting keeps the comparison independent of the
    // order of creation.
    withHint.sort();
    EXPECT_EQ(withHint, (QStringList{"imgFind=Hledat", "imgInfo=Informace"}));
}

TEST_F(StartTest, PicturesTagsAndAccessibleNames) {
    // The tags don't follow the pictures' order on screen: the last picture has 1, before previous
    // and next.
    const std::vector<std::pair<const char*, int>> tags = {
        {"imgFirst", 0}, {"imgLast", 1}, {"imgPrevious", 2}, {"imgNext", 3}};
    for (const auto& [name, tag] : tags) {
        SCOPED_TRACE(name);
        const auto* picture = Find<lexidor::ui::ClickableImage>(name);
        EXPECT_EQ(picture->tag(), tag);
        EXPECT_EQ(picture->cursor().shape(), Qt::PointingHandCursor);
        // Without a focus policy a click leaves the focus where it was, so the user can go on
        // typing in the search box.
        EXPECT_EQ(picture->focusPolicy(), Qt::NoFocus);
    }
    for (const char* name : {"edtFind", "cmbPocet", "cmbOdDo", "cmbDruhHledani", "imgFind", "imgInfo", "imgFirst",
                             "imgPrevious", "imgNext", "imgLast", "LVVysledek", "mm"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Find<QWidget>(name)->accessibleName().isEmpty());
    }
    EXPECT_EQ(Find<QWidget>("cmbDruhHledani")->accessibleName(), QStringLiteral("Druh hledání"));
}

} // namespace
