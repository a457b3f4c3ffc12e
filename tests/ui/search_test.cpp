// Searching from the window: Enter in the search box, the find picture, the search kind and the letter bar.
#include "window_fixture.h"

#include "test_text.h"

#include <QApplication>
#include <QTest>

namespace {

using lexidor::test::Cp;

// Line 0 matches none of the queries below, so line numbers and list positions differ.
const std::vector<std::string> kLines = {
    Cp("zzz¤nic"),                  // 0
    Cp("abak¤počítadlo; deska"),    // 1
    Cp("abdikace¤vzdání se trůnu"), // 2
    Cp("Abakus¤počítadlo"),         // 3
    Cp("bez oddělovače"),           // 4: no separator
    Cp("čaj¤nápoj"),                // 5
    Cp("cibule¤zelenina"),          // 6
    Cp("Čech¤obyvatel"),            // 7
    Cp("ţart¤ písmeno ţ"),          // 8: under no letter A to Z
};

class SearchTest : public WindowTest {
protected:
    void SetUp() override { Open(DatBytes(kLines)); }
};

TEST_F(SearchTest, EnterSearchesAndSelectsTheWholeQuery) {
    TypeText(edtFind(), QStringLiteral("ab"));
    PressEnter();
    EXPECT_EQ(RowCaptions(), (QStringList{"abak", "abdikace", "Abakus"}));
    EXPECT_EQ(RowSecondValues(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(RangeTexts(), QStringList{"1 - 3"});
    EXPECT_EQ(edtFind()->selectedText(), QStringLiteral("ab"));
    EXPECT_EQ(QApplication::focusWidget(), edtFind());
    EXPECT_EQ(LVVysledek()->selectedItems().size(), 0);
    // The next typed character replaces the query.
    TypeText(edtFind(), QStringLiteral("c"));
    EXPECT_EQ(edtFind()->text(), QStringLiteral("c"));
}

TEST_F(SearchTest, EveryEnterKeySearchesAndOtherKeysOnlyEdit) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool searches;
    };
    const Case cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, true},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, true},
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, true},
        {"Alt+Return", Qt::Key_Return, Qt::AltModifier, true},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
        {"Space", Qt::Key_Space, Qt::NoModifier, false},
        {"End", Qt::Key_End, Qt::NoModifier, false},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edtFind()->clear();
        TypeText(edtFind(), QStringLiteral("abd"));
        QTest::keyClick(edtFind(), c.key, c.modifiers);
        EXPECT_EQ(RowCaptions(), c.searches ? QStringList{"abdikace"} : QStringList{});
        EXPECT_EQ(RangeTexts(), c.searches ? QStringList{"1 - 1"} : QStringList{"0 - 0"});
        // Reset to the state before any search.
        edtFind()->clear();
        PressEnter();
        ASSERT_EQ(RangeTexts(), QStringList{"0 - 0"});
    }
}

TEST_F(SearchTest, EnterInAnEmptyBoxFindsNothing) {
    Search(QStringLiteral("ab"));
    ASSERT_EQ(LVVysledek()->topLevelItemCount(), 3);
    edtFind()->clear();
    PressEnter();
    EXPECT_EQ(RangeTexts(), QStringList{"0 - 0"});
    EXPECT_EQ(cmbOdDo()->currentText(), QStringLiteral("0 - 0"));
    EXPECT_EQ(LVVysledek()->topLevelItemCount(), 0);
}

TEST_F(SearchTest, FindPictureSearchesWithoutMovingFocusOrSelecting) {
    TypeText(edtFind(), QStringLiteral("ab"));
    Click(Picture("imgFind"));
    EXPECT_EQ(RowCaptions(), (QStringList{"abak", "abdikace", "Abakus"}));
    EXPECT_TRUE(edtFind()->selectedText().isEmpty());
    EXPECT_EQ(edtFind()->text(), QStringLiteral("ab"));
    EXPECT_EQ(QApplication::focusWidget(), edtFind());
}

TEST_F(SearchTest, SearchKindIsReadOnlyWhenSearching) {
    TypeText(edtFind(), QStringLiteral("po"));
    PressEnter();
    EXPECT_EQ(LVVysledek()->topLevelItemCount(), 0);
    // Choosing "cizí slovo mající význam" starts nothing; the next Enter searches the meanings.
    ChooseWithKeys(cmbDruhHledani(), 2);
    EXPECT_EQ(LVVysledek()->topLevelItemCount(), 0);
    EXPECT_EQ(RangeTexts(), QStringList{"0 - 0"});
    edtFind()->setFocus();
    PressEnter();
    EXPECT_EQ(RowSecondValues(), (QStringList{"1", "3", "5"}));
    // "cizí slovo obsahující": the query anywhere in the upper-cased word.
    ChooseWithKeys(cmbDruhHledani(), 1);
    Search(QStringLiteral("ik"));
    EXPECT_EQ(RowCaptions(), QStringList{"abdikace"});
}

TEST_F(SearchTest, QueryIsTakenInTheDictionarysCodePage) {
    // č is Windows-1250 byte 0xE8 and is not upper-cased; a, j are.
    Search(QStringLiteral("čaj"));
    EXPECT_EQ(RowSecondValues(), QStringList{"5"});
    // ā has no Windows-1250 form, so no line can hold it.
    Search(QStringLiteral("ā"));
    EXPECT_EQ(RangeTexts(), QStringList{"0 - 0"});
    EXPECT_EQ(LVVysledek()->topLevelItemCount(), 0);
    // Text after the word's end does not count, blanks are kept.
    Search(QStringLiteral("abak "));
    EXPECT_EQ(LVVysledek()->topLevelItemCount(), 0);
}

TEST_F(SearchTest, LetterClickSearchesUnderTheBaseLetter) {
    ChooseWithKeys(cmbDruhHledani(), 2);
    TypeText(edtFind(), QStringLiteral("xyz"));
    edtFind()->setFocus();
    Click(Letter('C'));
    // čaj, cibule, Čech: the accented capitals and smalls fold to C; any search kind.
    EXPECT_EQ(RowCaptions(), (QStringList{"čaj", "cibule", "Čech"}));
    EXPECT_EQ(RowSecondValues(), (QStringList{"5", "6", "7"}));
    EXPECT_EQ(RangeTexts(), QStringList{"1 - 3"});
    EXPECT_EQ(cmbOdDo()->currentIndex(), 0);
    EXPECT_EQ(edtFind()->text(), QStringLiteral("xyz"));
    EXPECT_EQ(cmbDruhHledani()->currentIndex(), 2);
    EXPECT_EQ(QApplication::focusWidget(), edtFind());

    Click(Letter('A'));
    EXPECT_EQ(RowSecondValues(), (QStringList{"1", "2", "3"}));
    Click(Letter('Q'));
    EXPECT_EQ(RangeTexts(), QStringList{"0 - 0"});
    EXPECT_EQ(LVVysledek()->topLevelItemCount(), 0);
}

TEST_F(SearchTest, EmptyOrBlankDictionaryFindsNothingWithoutAMessage) {
    for (const std::string& bytes : {std::string(), std::string("\r\n\r\n\n")}) {
        SCOPED_TRACE(bytes.size());
        form.reset();
        Open(bytes);
        ASSERT_FALSE(form->Refused());
        EXPECT_TRUE(recorded.boxes.empty());
        Search(QStringLiteral("a"));
        EXPECT_EQ(RangeTexts(), QStringList{"0 - 0"});
        Click(Letter('A'));
        EXPECT_EQ(LVVysledek()->topLevelItemCount(), 0);
    }
}

} // namespace
