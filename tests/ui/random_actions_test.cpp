// The window under a numbered random sequence of user actions, held after every action against a small model of
// what it must show. The model cuts the file, searches and divides the pages with its own deliberately naive code;
// it shares nothing with the program but the code-page conversion. Every action reaches the window as mouse and
// key events on its controls.
//
// A failure prints the walk and the last 20 actions. LEXIDOR_RANDOM_WALK=<n> replays one walk (it then runs
// alone, on every dictionary); LEXIDOR_RANDOM_CLOCK_WALK=1 adds a second run on a walk taken from the clock, which
// is printed first.
#include "window_fixture.h"

#include "naive_search.h"
#include "test_text.h"
#include "widgets/meaning_pane.h"

#include <lexidor/cp1250.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <sstream>

namespace {

using lexidor::test::Cp;

// A fixed seed gives the same actions on each run, since the output of std::mt19937 is laid down
// by the C++ standard.
constexpr std::uint32_t kDefaultWalk = 20061205;

// The model keeps code-page bytes and the window shows QString, so model text passes through here
// before it is compared.
QString Decode(std::string_view bytes) {
    return QString::fromStdU16String(lexidor::Cp1250ToUtf16(bytes));
}

std::string Narrow(const QString& text) {
    return text.toStdString();
}

// ---- The model -------------------------------------------------------------------------------------------------

// The search's text rules come from the tests' naive reference (upper-casing, word, meaning, the fold table).
using lexidor::naive::BaseLetterText;
using lexidor::naive::MeaningOf;
using lexidor::naive::UpperCopy;
using lexidor::naive::WordOf;

// The dictionary as the model reads it: the bytes up to the first NUL, cut at CR LF, lone CR, lone LF; trailing
// empty lines dropped. Lines are (offset, length) into one buffer, so a million of them stay small; a second,
// upper-cased copy of the buffer serves the search.
struct ModelDictionary {
    // Must stay declared before upper: members are initialised in declaration order, and upper is
    // made from bytes.
    std::string bytes;
    // The spans are used on this copy too, so upper-casing must keep the length and place of each
    // byte.
    std::string upper;
    std::vector<std::pair<std::size_t, std::size_t>> spans;

    // Cuts the buffer in one pass. For "a\r\n\r\nb" the spans are (0, 1), (3, 0) and (5, 1): the
    // empty line in the middle keeps its number, because line numbers are compared with the
    // window.
    explicit ModelDictionary(std::string data) : bytes(std::move(data)), upper(UpperCopy(bytes)) {
        // find gives npos, the largest size, when there is no NUL, and min then takes the whole
        // buffer.
        const std::size_t end = std::min(bytes.find('\0'), bytes.size());
        std::size_t i = 0;
        while (i < end) {
            std::size_t j = i;
            while (j < end && bytes[j] != '\r' && bytes[j] != '\n') {
                ++j;
            }
            spans.emplace_back(i, j - i);
            i = j;
            // Taking one CR and then one LF makes CR LF a single break, while LF CR counts as two
            // with an empty line between. At least one byte is consumed in each round, so the loop
            // ends.
            if (i < end && bytes[i] == '\r') {
                ++i;
            }
            if (i < end && bytes[i] == '\n') {
                ++i;
            }
        }
        // Only lines of length zero go; a last line made of blanks stays and can be found.
        while (!spans.empty() && spans.back().second == 0) {
            spans.pop_back();
        }
    }
    std::size_t Count() const { return spans.size(); }
    // The view points into bytes, so it is good only while this dictionary lives. A line number
    // out of range throws from at().
    std::string_view Line(std::size_t n) const {
        return std::string_view(bytes).substr(spans.at(n).first, spans.at(n).second);
    }
    std::string_view UpperLine(std::size_t n) const {
        return std::string_view(upper).substr(spans.at(n).first, spans.at(n).second);
    }
};

// Row counts of a text in a pane whose lines are width pixels wide: each line wraps at word boundaries, or
// anywhere when a word is too long; an empty last line does not count.
int WrappedRows(const QString& text, const QFont& font, qreal width) {
    // split gives at least one part even for an empty text, so back() has something to look at.
    // "a\nb\n" splits into three parts and counts as two lines.
    QStringList lines = text.split(u'\n');
    if (lines.back().isEmpty()) {
        lines.removeLast();
    }
    int rows = 0;
    for (const QString& line : lines) {
        QTextLayout layout(line, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int made = 0;
        for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
            // The width decides how much text the row takes, so it must be set before the next
            // createLine.
            row.setLineWidth(width);
            ++made;
        }
        layout.endLayout();
        // An empty line inside the text still fills one row of the pane.
        rows += std::max(1, made);
    }
    return rows;
}

// Holds what the window must show after an action. Search fills found, Rebuild divides it into
// ranges, ShowPage turns the selected range into rows and SelectRow derives the pane from a row. A
// step changes only the state that follows it, so a new page size needs no new search.
struct Model {
    // Not owned; RandomActions keeps the dictionary alive for the length of a walk.
    const ModelDictionary* dictionary = nullptr;
    QFont paneFont;
    qreal paneWidth[2] = {0, 0}; // line width without and with the scroll bar

    // Zero-based line numbers in file order. They belong to the last search, not to the text now
    // in the search box.
    std::vector<std::size_t> found;
    int sizeIndex = 2; // "30"
    // Index in the search kind box, 0 to 2. Mode 3 of Search is reached only through the letters.
    int kind = 0;
    // Pairs of one-based hit numbers, both ends included. The pair (0, 0) stands for no hits, so
    // there is always a range to select between actions.
    std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, 0}};
    int selectedRange = 0;
    std::vector<std::size_t> rows; // line numbers
    int selectedRow = -1;
    QString pane;
    // Kept apart from pane because it outlives the text: an emptied pane keeps the bar it had.
    bool scrollBar = false;
    QString edit;
    // Follows QLineEdit::selectionStart, which gives -1 when nothing is selected.
    int selectionStart = -1; // no selection
    int selectionLength = 0;
    QString focus = QStringLiteral("edtFind");

    // Indexes 0 to 4 stand for 10, 20, 30, 40 and 50 rows.
    static int SizeOf(int index) { return 10 * (index + 1); }

    void Search(const QString& query, int mode) {
        // The old hits go first, so a query that cannot be searched ends with none rather than
        // with the previous result.
        found.clear();
        const std::optional<std::string> bytes = lexidor::Utf16ToCp1250(query.toStdU16String());
        // A query with a character outside the code page, such as "ж", finds nothing. The empty
        // query must stop here too, since an empty string would match each line in the tests
        // below.
        if (!bytes || bytes->empty()) {
            return;
        }
        const std::string q = UpperCopy(*bytes);
        for (std::size_t n = 0; n < dictionary->Count(); ++n) {
            const std::string_view line = dictionary->UpperLine(n);
            bool match = false;
            switch (mode) {
            case 0:
                // rfind with position 0 looks at the start of the word only, which makes this a
                // prefix test: "ABA" matches "ABAK", "BAK" does not.
                match = WordOf(line).rfind(q, 0) == 0;
                break;
            case 1:
                match = WordOf(line).find(q) != std::string::npos;
                break;
            case 2:
                match = MeaningOf(line).find(q) != std::string::npos;
                break;
            case 3:
                // Here the whole result is compared with the query, not a part of it. An empty
                // line is excluded before its base letter is asked for.
                match = !line.empty() && BaseLetterText(line) == q;
                break;
            }
            if (match) {
                found.push_back(n);
            }
        }
    }

    // Divides the present hits by the present page size and goes to the first page. With 75 hits
    // and size 30 the ranges are 1 to 30, 31 to 60 and 61 to 75.
    void Rebuild() {
        ranges.clear();
        if (found.empty()) {
            ranges.emplace_back(0, 0);
            selectedRange = 0;
            ClearRows();
            return;
        }
        const std::size_t size = static_cast<std::size_t>(SizeOf(sizeIndex));
        for (std::size_t first = 1; first <= found.size(); first += size) {
            // min shortens the last range when the hits do not fill it.
            ranges.emplace_back(first, std::min(first + size - 1, found.size()));
        }
        selectedRange = 0;
        ShowPage(0);
    }

    // Commands 0 to 3 are first, last, previous and next; another value refills the range already
    // selected. A previous or next at the edge changes no range but still refills the page, so the
    // row selection is lost.
    void ShowPage(int command) {
        ClearRows();
        const int last = static_cast<int>(ranges.size()) - 1;
        if (command == 0) {
            selectedRange = 0;
        } else if (command == 1) {
            selectedRange = last;
        } else if (command == 2 && selectedRange > 0) {
            --selectedRange;
        } else if (command == 3 && selectedRange < last) {
            ++selectedRange;
        }
        const auto [a, b] = ranges[static_cast<std::size_t>(selectedRange)];
        // The range is (0, 0) here, and the loop below would index found with 0 - 1.
        if (found.empty()) {
            return;
        }
        for (std::size_t k = a; k <= b; ++k) {
            // k is a one-based hit number, found is indexed from zero.
            rows.push_back(found[k - 1]);
        }
    }

    // The list reports the lost selection when its rows go.
    void ClearRows() {
        // The selection must go while the rows are still there; it also empties the pane.
        if (selectedRow >= 0) {
            SelectRow(-1);
        }
        rows.clear();
    }

    void SelectRow(int row) {
        // Selecting the selected row again reports no change, so neither the pane nor the scroll
        // bar is worked out anew.
        if (row == selectedRow) {
            return;
        }
        selectedRow = row;
        pane.clear(); // emptying reports no change: the scroll bar stays
        if (row < 0) {
            return;
        }
        // Taken from the bytes in their own case; the upper-cased copy is for matching only.
        QString text = Decode(MeaningOf(dictionary->Line(rows[static_cast<std::size_t>(row)])));
        // "ne; ne" becomes two lines. A semicolon without a blank after it stays in the text.
        text.replace(QStringLiteral("; "), QStringLiteral("\n"));
        // An empty meaning leaves the scroll bar as it was, just like a lost selection.
        if (text.isEmpty()) {
            return;
        }
        pane = text;
        // The text is measured at the width the pane has now. A meaning of three rows at full
        // width may need a fourth beside the bar, so the same row can end with or without a bar
        // depending on what was shown before.
        scrollBar = WrappedRows(text, paneFont, paneWidth[scrollBar ? 1 : 0]) > 3;
    }

    // Leaving the search box drops its selection; moving between the other controls leaves it
    // alone. Selecting on entry is up to the caller, as it depends on how the focus came.
    void MoveFocus(const QString& to) {
        if (focus == QStringLiteral("edtFind") && to != focus) {
            Deselect();
        }
        focus = to;
    }
    void Deselect() {
        selectionStart = -1;
        selectionLength = 0;
    }
    void SelectAll() {
        // Selecting all of an empty text selects nothing, hence -1.
        selectionStart = edit.isEmpty() ? -1 : 0;
        selectionLength = static_cast<int>(edit.size());
    }

    QStringList RangeTexts() const {
        QStringList texts;
        for (const auto& [a, b] : ranges) {
            texts << QStringLiteral("%1 - %2").arg(a).arg(b);
        }
        return texts;
    }
};

// ---- The walk -------------------------------------------------------------------------------------------------

const char* const kTabOrder[] = {"edtFind", "cmbPocet", "cmbOdDo", "cmbDruhHledani", "LVVysledek", "mm"};
// The index goes straight into Model::ShowPage, so this order must agree with its command numbers.
const char* const kPictures[] = {"imgFirst", "imgLast", "imgPrevious", "imgNext"}; // tags 0..3

// Walk opens a dictionary and then alternates Step, which acts on window and model alike, with
// Compare, which reads both. The random numbers are the only source of choice, so a seed and a
// dictionary fix the whole walk.
class RandomActions : public WindowTest {
protected:
    void Walk(const std::string& bytes, int actions, std::uint32_t walk);

private:
    using Action = std::function<void()>;

    // The description is stored before the action runs, so an action that breaks something is the
    // last one in the trail. The action runs before Do returns, which lets the lambdas capture
    // locals of Step by reference.
    void Do(const std::string& what, const Action& action) {
        log_.push_back(what);
        if (log_.size() > 20) {
            log_.pop_front();
        }
        action();
    }
    // Gives an empty string when window and model agree.
    std::string Compare() const;
    void Step();

    QString Query();
    static QString Typable(QString text);
    void FocusEdit();
    void PickInPopup(QComboBox* box, int index);
    bool ListHasRoomBelowRows() const;

    std::mt19937 random_;
    // n must be above zero. The plain remainder gives the same choice with each standard library,
    // which std::uniform_int_distribution does not promise. An added or removed draw shifts the
    // choices after it, so a noted walk number then replays other actions.
    int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }

    // Owns the lines that model_.dictionary points to; Walk replaces both together.
    std::unique_ptr<ModelDictionary> dictionary_;
    Model model_;
    std::deque<std::string> log_;
};

// Starts from a new window and a new model, so one test can make several walks. A failed assertion
// only leaves this function, which is why callers ask HasFailure before the next walk.
void RandomActions::Walk(const std::string& bytes, int actions, std::uint32_t walk) {
    Open(bytes);
    ASSERT_FALSE(form->Refused());
    ASSERT_TRUE(recorded.boxes.empty());
    // Taller than designed, so that short pages leave an empty part of the list to click.
    form->resize(487, 640);
    // The new size must have reached the controls before the pane's width is read below.
    QApplication::processEvents();

    random_ = std::mt19937(walk);
    log_.clear();
    dictionary_ = std::make_unique<ModelDictionary>(bytes);
    model_ = Model{};
    model_.dictionary = dictionary_.get();
    lexidor::ui::MeaningPane* pane = mm();
    model_.paneFont = pane->font();
    // The document keeps its margin on both sides of the text, so the lines are narrower than the
    // viewport by twice that.
    const qreal margins = 2 * pane->document()->documentMargin();
    model_.paneWidth[0] = pane->viewport()->width() - margins;
    model_.paneWidth[1] = model_.paneWidth[0] - pane->verticalScrollBar()->sizeHint().width();

    // How often the walk stood in the states worth reaching, printed so that a walk that never gets there shows.
    int withScrollBar = 0;
    int withSelection = 0;
    int withSeveralRanges = 0;
    // The window is compared once before any action, so a wrong start is not blamed on the first
    // step.
    std::string mismatch = Compare();
    // Stops at the first difference; going on would only pile up errors that follow from it.
    for (int i = 0; i < actions && mismatch.empty(); ++i) {
        Step();
        mismatch = Compare();
        withScrollBar += model_.scrollBar ? 1 : 0;
        withSelection += model_.selectedRow >= 0 ? 1 : 0;
        withSeveralRanges += model_.ranges.size() > 1 ? 1 : 0;
    }
    std::printf("walk %u, %d actions: a scroll bar after %d, a selected row after %d, several ranges after %d\n", walk,
                actions, withScrollBar, withSelection, withSeveralRanges);
    if (!mismatch.empty()) {
        std::ostringstream trail;
        for (const std::string& what : log_) {
            trail << "  " << what << "\n";
        }
        FAIL() << "walk " << walk << " (replay with LEXIDOR_RANDOM_WALK=" << walk << ")\n"
               << mismatch << "last actions, oldest first:\n"
               << trail.str();
    }
}

// Gathers all differences instead of stopping at the first, since several wrong values together
// tell more about the cause.
std::string RandomActions::Compare() const {
    std::ostringstream out;
    const auto check = [&out](const char* what, const auto& window, const auto& expected) {
        if (!(window == expected)) {
            out << what << ": the window shows " << ::testing::PrintToString(window) << ", the model says "
                << ::testing::PrintToString(expected) << "\n";
        }
    };
    const Model& m = model_;
    check("range texts", RangeTexts(), m.RangeTexts());
    check("selected range", cmbOdDo()->currentIndex(), m.selectedRange);
    // value gives an empty string for an index outside the list, so a bad index is reported as a
    // difference and does not end the program.
    check("range box text", cmbOdDo()->currentText(), m.RangeTexts().value(m.selectedRange));
    check("page size", cmbPocet()->currentIndex(), m.sizeIndex);
    check("search kind", cmbDruhHledani()->currentIndex(), m.kind);
    QStringList captions;
    QStringList numbers;
    for (const std::size_t line : m.rows) {
        captions << Decode(WordOf(dictionary_->Line(line)));
        numbers << QString::number(line);
    }
    check("row captions", RowCaptions(), captions);
    check("row line numbers", RowSecondValues(), numbers);
    const QList<QTreeWidgetItem*> selected = LVVysledek()->selectedItems();
    // No selection becomes -1, the model's own sign for it.
    check("selected row", selected.isEmpty() ? -1 : LVVysledek()->indexOfTopLevelItem(selected.front()), m.selectedRow);
    check("meaning", mm()->toPlainText(), m.pane);
    // The policy tells whether the bar was switched on; it does not depend on what has been
    // painted.
    check("meaning scroll bar", mm()->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, m.scrollBar);
    check("search text", edtFind()->text(), m.edit);
    check("search selection start", edtFind()->selectionStart(), m.selectionStart);
    check("search selection length", static_cast<int>(edtFind()->selectedText().size()), m.selectionLength);
    const QWidget* focused = QApplication::focusWidget();
    // With no focused control the placeholder matches none of the model's names and is reported as
    // a difference.
    check("focus", focused != nullptr ? focused->objectName() : QStringLiteral("(none)"), m.focus);
    return out.str();
}

// Draws a query that is likely to hit: six of twelve cases use the word of a random line or its
// start. The others take a piece of a meaning, one Czech letter, blanks, nothing, a character
// outside the code page, or two random letters.
QString RandomActions::Query() {
    const std::size_t count = dictionary_->Count();
    const std::string_view line =
        count > 0 ? dictionary_->Line(static_cast<std::size_t>(random_() % count)) : std::string_view();
    const QString word = Decode(WordOf(line));
    const QString meaning = Decode(MeaningOf(line));
    static const QString czech = QStringLiteral("áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ");
    switch (Below(12)) {
    case 0:
    case 1:
        return word;
    case 2:
    case 3:
        // max keeps the argument of Below above zero for an empty word. "abak" gives one to four
        // letters.
        return word.left(1 + Below(static_cast<int>(std::max<qsizetype>(1, word.size()))));
    case 10:
    case 11:
        return word.left(1 + Below(2)); // short prefixes find many words
    case 4: {
        const int from = Below(static_cast<int>(std::max<qsizetype>(1, meaning.size())));
        return meaning.mid(from, 1 + Below(8));
    }
    case 5:
        return QString(czech[Below(static_cast<int>(czech.size()))]);
    case 6:
        return Chance(50) ? QStringLiteral(" ") : QStringLiteral("  ");
    case 7:
        return QString();
    case 8:
        // Neither character exists in the code page, so these queries must find nothing, even when
        // they start with letters of a real word.
        return Chance(50) ? QStringLiteral("ā") : word.left(2) + QStringLiteral("ж");
    default:
        return QString(QChar(char16_t((Chance(50) ? u'A' : u'a') + Below(26)))) + QChar(char16_t(u'a' + Below(26)));
    }
}

// Characters a key types: a tab in a meaning, say, moves the focus instead.
QString RandomActions::Typable(QString text) {
    text.removeIf([](QChar c) { return c.unicode() < 0x20; });
    return text;
}

// A click into the search box, unless it has the focus already; where the caret lands does not matter to the
// actions that follow.
void RandomActions::FocusEdit() {
    // With the focus already here the selection stays, so callers set caret and selection
    // themselves before typing.
    if (model_.focus == QStringLiteral("edtFind")) {
        return;
    }
    QTest::mouseClick(edtFind(), Qt::LeftButton, {}, QPoint(5, 5));
    model_.MoveFocus(QStringLiteral("edtFind"));
    // MoveFocus clears the selection only on leaving the box; a click into it selects nothing
    // either.
    model_.Deselect();
}

// A click opens the box's list; the arrow keys walk it and Enter picks, the same item included.
void RandomActions::PickInPopup(QComboBox* box, int index) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible()) << "the list of " << Narrow(box->objectName()) << " did not open";
    // The list opens on the current item, so the number of key presses is the distance from it:
    // from 2 to 5 takes three times Down.
    const int from = box->currentIndex();
    // Home and End shorten the way when the target is an end more than ten items off; a large
    // result can have thousands of ranges.
    if (index == 0 && from > 10) {
        QTest::keyClick(list, Qt::Key_Home);
    } else if (index == box->count() - 1 && box->count() - 1 - from > 10) {
        QTest::keyClick(list, Qt::Key_End);
    } else {
        for (int i = from; i < index; ++i) {
            QTest::keyClick(list, Qt::Key_Down);
        }
        for (int i = from; i > index; --i) {
            QTest::keyClick(list, Qt::Key_Up);
        }
    }
    // With no arrow pressed this picks the current item again, which the model treats as a full
    // choice with its refill.
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_FALSE(list->isVisible());
}

bool RandomActions::ListHasRoomBelowRows() const {
    QTreeWidget* list = LVVysledek();
    const int count = list->topLevelItemCount();
    if (count == 0) {
        return true;
    }
    const QRect last = list->visualItemRect(list->topLevelItem(count - 1));
    // The margin of 6 leaves space for the click in Step, which lands 4 pixels below the last row.
    return list->verticalScrollBar()->value() == 0 && last.bottom() + 6 < list->viewport()->height();
}

// One roll of 100 picks the action, and the width of each band is its share: typing a query 12,
// clicking a row 16. A band whose condition fails falls through to a later one. With no rows, a
// roll of 70 passes the row and arrow bands and clicks the empty list.
void RandomActions::Step() {
    Model& m = model_;
    const int roll = Below(100);
    if (roll < 12) {
        // Replace the query: select all of it and type the new one.
        const QString query = Typable(Query());
        Do("type " + ::testing::PrintToString(query), [&] {
            FocusEdit();
            QTest::keyClick(edtFind(), Qt::Key_A, Qt::ControlModifier);
            // Typing nothing does not replace the selected text, so an empty query needs a key
            // that deletes it. m.edit still holds the old text at this point.
            if (!m.edit.isEmpty() && query.isEmpty()) {
                QTest::keyClick(edtFind(), Qt::Key_Backspace);
            }
            TypeText(edtFind(), query);
            m.edit = query;
            m.Deselect();
        });
    } else if (roll < 15) {
        const QString more = Typable(Query());
        Do("append " + ::testing::PrintToString(more), [&] {
            FocusEdit();
            // After a search by Enter the whole text is selected, and typing would replace it; End
            // drops the selection and puts the caret behind the text.
            QTest::keyClick(edtFind(), Qt::Key_End);
            TypeText(edtFind(), more);
            m.edit += more;
            m.Deselect();
        });
    } else if (roll < 27) {
        static const Qt::KeyboardModifiers kModifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                                           Qt::AltModifier, Qt::ShiftModifier | Qt::ControlModifier};
        const bool keypad = Chance(30);
        // Enter must search whatever modifier is held. The keypad's key carries a modifier of its
        // own, added to the drawn one.
        const Qt::KeyboardModifiers modifiers = kModifiers[Below(5)] | (keypad ? Qt::KeypadModifier : Qt::NoModifier);
        Do(std::string(keypad ? "keypad Enter" : "Enter") + " modifiers " + std::to_string(modifiers.toInt()), [&] {
            FocusEdit();
            QTest::keyClick(edtFind(), keypad ? Qt::Key_Enter : Qt::Key_Return, modifiers);
            m.Search(m.edit, m.kind);
            m.Rebuild();
            // Enter leaves the query selected, ready to be typed over; the search picture below
            // changes neither selection nor focus.
            m.SelectAll();
        });
    } else if (roll < 32) {
        const bool twice = Chance(40);
        Do(twice ? "double-click imgFind" : "click imgFind", [&] {
            if (twice) {
                DoubleClick(Picture("imgFind"), QPoint(3, 3));
            } else {
                Click(Picture("imgFind"));
            }
            // One search in the model also covers the double-click, as repeating the same search
            // gives the same state.
            m.Search(m.edit, m.kind);
            m.Rebuild();
        });
    } else if (roll < 40) {
        const char letter = static_cast<char>('A' + Below(26));
        const bool twice = Chance(30);
        Do(std::string(twice ? "double-click letter " : "click letter ") + letter, [&] {
            if (twice) {
                DoubleClick(Letter(letter), QPoint(3, 3));
            } else {
                Click(Letter(letter));
            }
            // Mode 3 ignores the chosen kind and the text in the search box, and both stay as they
            // were.
            m.Search(QString(QChar(letter)), 3);
            m.Rebuild();
            m.ShowPage(0);
        });
    } else if (roll < 45) {
        const int index = Below(5);
        Do("page size " + std::to_string(Model::SizeOf(index)), [&] {
            PickInPopup(cmbPocet(), index);
            m.MoveFocus(QStringLiteral("cmbPocet"));
            m.sizeIndex = index;
            // Done even when the same size is picked again, so that choice also leads back to the
            // first page.
            m.Rebuild();
        });
    } else if (roll < 51) {
        const int count = static_cast<int>(m.ranges.size());
        int index = Below(count);
        if (Chance(50)) {
            // Half of the picks stay within three ranges of the current one and are clamped to the
            // list: from range 1 a step of -3 gives 0.
            index = std::clamp(m.selectedRange + Below(7) - 3, 0, count - 1);
        }
        Do("range " + std::to_string(index), [&] {
            PickInPopup(cmbOdDo(), index);
            m.MoveFocus(QStringLiteral("cmbOdDo"));
            m.selectedRange = index;
            // 4 is none of the four moves, so the range set just above is kept and its page
            // filled.
            m.ShowPage(4);
        });
    } else if (roll < 54) {
        const int index = Below(3);
        Do("search kind " + std::to_string(index), [&] {
            PickInPopup(cmbDruhHledani(), index);
            m.MoveFocus(QStringLiteral("cmbDruhHledani"));
            // A new kind takes effect with the next search; rows and ranges stay.
            m.kind = index;
        });
    } else if (roll < 66) {
        const int tag = Below(4);
        const bool twice = Chance(40);
        Do(std::string(twice ? "double-click " : "click ") + kPictures[tag], [&] {
            if (twice) {
                DoubleClick(Picture(kPictures[tag]), QPoint(12, 12));
            } else {
                QTest::mouseClick(Picture(kPictures[tag]), Qt::LeftButton, {}, QPoint(12, 12));
            }
            // The model moves by one range for a double-click too, so "next" from range 1 must end
            // on range 2 either way.
            m.ShowPage(tag);
        });
    } else if (roll < 82 && !m.rows.empty()) {
        const int row = Below(static_cast<int>(m.rows.size()));
        Do("scroll to row " + std::to_string(row) + " and click it", [&] {
            ClickRow(row);
            m.MoveFocus(QStringLiteral("LVVysledek"));
            m.SelectRow(row);
        });
    } else if (roll < 88 && m.focus == QStringLiteral("LVVysledek") && m.selectedRow >= 0) {
        const bool down = Chance(50);
        Do(down ? "arrow down" : "arrow up", [&] {
            QTest::keyClick(LVVysledek(), down ? Qt::Key_Down : Qt::Key_Up);
            const int last = static_cast<int>(m.rows.size()) - 1;
            // At the first or last row the clamp gives the same row, and SelectRow then changes
            // nothing.
            m.SelectRow(std::clamp(m.selectedRow + (down ? 1 : -1), 0, last));
        });
    } else if (roll < 92 && ListHasRoomBelowRows()) {
        Do("click the empty part of the list", [&] {
            QTreeWidget* list = LVVysledek();
            const int count = list->topLevelItemCount();
            // ListHasRoomBelowRows has made sure that this point lies inside the viewport and
            // below the last row.
            const int y = count == 0 ? 5 : list->visualItemRect(list->topLevelItem(count - 1)).bottom() + 4;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(30, y));
            m.MoveFocus(QStringLiteral("LVVysledek"));
            m.SelectRow(-1);
        });
    } else if (roll < 98) {
        const bool back = Chance(40);
        Do(back ? "Shift+Tab" : "Tab", [&] {
            QWidget* from = QApplication::focusWidget();
            ASSERT_NE(from, nullptr);
            QTest::keyClick(from, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            const int at = static_cast<int>(std::find(std::begin(kTabOrder), std::end(kTabOrder), m.focus) -
                                            std::begin(kTabOrder));
            // Adding 5 in a circle of 6 is one step back: Shift+Tab from the search box at 0 leads
            // to "mm" at 5, and Tab from there leads to 0 again.
            const int next = (at + (back ? 5 : 1)) % 6;
            m.MoveFocus(QString::fromLatin1(kTabOrder[next]));
            if (next == 0) {
                m.SelectAll(); // entered by the keyboard
            }
        });
    } else {
        Do("open and close the information box", [&] {
            // The recording handler is taken out so that a real box opens, and put back after the
            // click. The model is not touched: the box must leave the window as it was, focus
            // included.
            const lexidor::ui::MessageBoxHandler recording = lexidor::ui::SetMessageBoxHandler({});
            QString caption;
            // Has to be set up before the click, which does not return until the modal box closes.
            // The timer fires in the box's own event loop, notes the caption and presses Return.
            QTimer::singleShot(0, [&caption] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    caption = box->windowTitle();
                    QTest::keyClick(box, Qt::Key_Return);
                }
            });
            Click(Picture("imgInfo"));
            lexidor::ui::SetMessageBoxHandler(recording);
            EXPECT_EQ(caption, QStringLiteral("Informace"));
            // The offscreen platform has no window manager to hand the activation back when the box goes; do
            // what one does. The window then gives the focus back to the control that had it.
            form->activateWindow();
            QApplication::processEvents();
            EXPECT_TRUE(form->isActiveWindow());
        });
    }
}

// ---- Runs ------------------------------------------------------------------------------------------------------

std::optional<std::uint32_t> WalkFromEnvironment() {
    // strtoul gives 0 for a text without digits, so a variable that is set but not a number
    // replays walk 0.
    if (const char* text = std::getenv("LEXIDOR_RANDOM_WALK")) {
        return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
    }
    return std::nullopt;
}

// A walk number from the environment replaces the default walk and the clock walk, so a replay has
// nothing else before it.
std::vector<std::uint32_t> Walks() {
    if (const std::optional<std::uint32_t> replay = WalkFromEnvironment()) {
        return {*replay};
    }
    std::vector<std::uint32_t> walks{kDefaultWalk};
    if (const char* clock = std::getenv("LEXIDOR_RANDOM_CLOCK_WALK"); clock != nullptr && *clock == '1') {
        const auto now = std::chrono::system_clock::now().time_since_epoch().count();
        // The cast keeps the low 32 bits, which is all the seed takes. The printed number is
        // therefore enough to replay the walk.
        walks.push_back(static_cast<std::uint32_t>(now));
        std::printf("clock-based walk: %u\n", walks.back());
    }
    return walks;
}

std::string ReadSample() {
    QFile file(QStringLiteral(LEXIDOR_SAMPLE_DAT));
    // ASSERT needs a function returning void, so this only records the failure; the caller then
    // stops on the empty result.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << LEXIDOR_SAMPLE_DAT;
    const QByteArray bytes = file.readAll();
    return bytes.toStdString();
}

TEST_F(RandomActions, BundledSample) {
    const std::string sample = ReadSample();
    ASSERT_FALSE(sample.empty());
    for (const std::uint32_t walk : Walks()) {
        Walk(sample, 10000, walk);
        // A walk that failed ends the test, so the report holds a single trail.
        if (HasFailure()) {
            return;
        }
    }
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct Adversarial {
    const char* name;
    std::string bytes;
};

// GoogleTest finds this overload through the argument's type and prints the short name instead of
// the raw bytes.
void PrintTo(const Adversarial& dictionary, std::ostream* os) {
    *os << dictionary.name;
}

class RandomActionsOnAdversarial : public RandomActions, public ::testing::WithParamInterface<Adversarial> {};

// Each shape six times over, so that a page size of 10 gives several ranges.
TEST_P(RandomActionsOnAdversarial, Dictionary) {
    // Seven lines become 42, five ranges at size 10. Repeating adds nothing to the empty file, nor
    // to the one with a NUL, which the model still reads only up to the first NUL.
    std::string bytes;
    for (int i = 0; i < 6; ++i) {
        bytes += GetParam().bytes;
    }
    for (const std::uint32_t walk : Walks()) {
        Walk(bytes, 1500, walk);
        if (HasFailure()) {
            return;
        }
    }
}

// Each shape aims at one rule of cutting lines and words. The NUL is joined on as a string of its
// own, because a text built from a plain character pointer would end there.
INSTANTIATE_TEST_SUITE_P(
    Dictionaries, RandomActionsOnAdversarial,
    ::testing::Values(
        Adversarial{"LinesWithoutSeparator",
                    Cp("abeceda\r\nabak¤počítadlo; deska\r\nbez oddělovače\r\n¤jen význam\r\nkonec¤\r\n") +
                        Cp("ano¤ne; ne; ne; ne; ne\r\nAbakus\r\n")},
        Adversarial{"EmptyAndBlankLines", Cp("\r\n\r\nabak¤počítadlo\r\n\r\n   \r\n \t\r\nčaj¤nápoj\r\n\r\n") +
                                              Cp("\n\r\nbez¤; ; ; ; \r\n  \r\n\r\n\r\n")},
        Adversarial{"LoneCarriageReturns", Cp("abak¤počítadlo\rčaj¤nápoj\r\rcibule¤zelenina\n\rÁbel¤jméno; "
                                              "biblické\r\nAbakus¤x\r")},
        Adversarial{"NulInside",
                    Cp("abak¤počítadlo\r\nčaj¤ná") + std::string(1, '\0') + Cp("poj\r\nabdikace¤vzdání\r\n")},
        Adversarial{"EmptyFile", std::string()}),
    [](const ::testing::TestParamInfo<Adversarial>& info) { return std::string(info.param.name); });

// A million lines: words of a few letters (Czech ones among them) over a small alphabet, so that prefixes find
// anything from one line to tens of thousands, and meanings of one to six parts.
std::string MillionLines() {
    // A seed apart from the walk's keeps the dictionary the same for each walk and run.
    std::mt19937 random(7);
    // Strings, not characters: the accented letters take more than one byte in UTF-8, and "ch" is
    // two letters.
    const std::vector<std::string> letters = {"a", "b", "c", "č", "d", "e", "é", "ch", "k", "l", "m", "o",
                                              "ř", "s", "š", "t", "u", "ů", "z", "ž",  "A", "Č", "X"};
    std::string text;
    text.reserve(48'000'000);
    for (int i = 0; i < 1'000'000; ++i) {
        std::string word;
        // n is drawn once in the loop's first clause, so the word gets 3 to 8 entries from the
        // list.
        for (int k = 0, n = 3 + static_cast<int>(random() % 6); k < n; ++k) {
            word += letters[random() % letters.size()];
        }
        std::string meaning;
        for (int k = 0, n = 1 + static_cast<int>(random() % 6); k < n; ++k) {
            meaning += (k > 0 ? "; " : "") + letters[random() % letters.size()] + "slovo" + std::to_string(i % 97);
        }
        text += word + "¤" + meaning + "\r\n";
    }
    // Converted once at the end, since the pieces are joined as UTF-8.
    return Cp(text);
}

// Only 100 actions, because each search of the model reads all the lines one by one.
TEST_F(RandomActions, MillionLineDictionary) {
    const std::string bytes = MillionLines();
    for (const std::uint32_t walk : Walks()) {
        Walk(bytes, 100, walk);
        if (HasFailure()) {
            return;
        }
    }
}

} // namespace
