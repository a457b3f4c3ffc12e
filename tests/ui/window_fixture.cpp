/*
 * Puts a real window on a temporary dictionary file and drives it through simulated mouse and key
 * events. Open writes the file and hands its path to OpenOn, which builds the form and waits until
 * it is active; the input helpers and the readers of rows and ranges then find the controls by
 * object name, so they need a form to exist. The file must be written before the form is created
 * on it.
 */
#include "window_fixture.h"

#include "widgets/meaning_pane.h"

#include <QApplication>
#include <QFile>
#include <QTest>

std::string DatBytes(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        // Each line gets its CR LF, the last one too; no lines give an empty file.
        bytes += line + "\r\n";
    }
    return bytes;
}

void DoubleClick(QWidget* target, QPoint at) {
    QTest::mousePress(target, Qt::LeftButton, {}, at);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
    QTest::mouseDClick(target, Qt::LeftButton, {}, at);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
}

void WindowTest::WriteDataFile(const std::string& bytes) {
    ASSERT_TRUE(dir.isValid());
    QFile file(DataFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

void WindowTest::Open(const std::string& bytes) {
    // A failed ASSERT only leaves the function it stands in, so this check is what stops Open from
    // showing a window on an unwritten file.
    ASSERT_NO_FATAL_FAILURE(WriteDataFile(bytes));
    OpenOn(DataFilePath().toStdString());
}

void WindowTest::OpenOn(const std::filesystem::path& dataFile) {
    // The new form is built before the old one is destroyed; a test that reopens resets form
    // first.
    form = std::make_unique<TForm1>(dataFile);
    // A refused form is kept but not shown, so the test can still ask it.
    if (form->Refused()) {
        return;
    }
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

lexidor::ui::MeaningPane* WindowTest::mm() const {
    return Find<lexidor::ui::MeaningPane>("mm");
}

QLabel* WindowTest::Letter(char letter) const {
    // A is Label7 and Z is Label32; only capitals A to Z map to a letter label.
    const std::string name = "Label" + std::to_string(7 + (letter - 'A'));
    return Find<QLabel>(name.c_str());
}

void WindowTest::TypeText(QWidget* target, const QString& text) {
    // QTest::keyClicks refuses non-ASCII text, so each character goes as its own key event with its text.
    for (const QChar ch : text) {
        // "a" becomes Key_A, while "č" or a blank goes as Key_unknown and arrives by its text
        // alone.
        const Qt::Key key =
            ch.isLetterOrNumber() && ch.unicode() < 128 ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, target, key, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, key, QString(ch), Qt::NoModifier);
    }
}

void WindowTest::PressEnter(Qt::KeyboardModifiers modifiers, Qt::Key key) {
    QTest::keyClick(edtFind(), key, modifiers);
}

void WindowTest::Click(QWidget* target) {
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(3, 3));
}

void WindowTest::ChooseWithKeys(QComboBox* box, int index) {
    // Home gives a known start, so index 2 is always two steps down.
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i) {
        QTest::keyClick(box, Qt::Key_Down);
    }
    ASSERT_EQ(box->currentIndex(), index);
}

void WindowTest::ClickRow(int row) {
    QTreeWidget* list = LVVysledek();
    QTreeWidgetItem* item = list->topLevelItem(row);
    ASSERT_NE(item, nullptr);
    // A row scrolled out of view has its rectangle outside the viewport, where the click would
    // miss it.
    list->scrollToItem(item);
    const QRect r = list->visualItemRect(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 30, r.center().y()));
}

void WindowTest::Search(const QString& query) {
    edtFind()->clear();
    TypeText(edtFind(), query);
    PressEnter();
}

QStringList WindowTest::RangeTexts() const {
    QStringList texts;
    for (int i = 0; i < cmbOdDo()->count(); ++i) {
        texts << cmbOdDo()->itemText(i);
    }
    return texts;
}

QStringList WindowTest::RowCaptions() const {
    QStringList captions;
    for (int i = 0; i < LVVysledek()->topLevelItemCount(); ++i) {
        captions << LVVysledek()->topLevelItem(i)->text(0);
    }
    return captions;
}

QStringList WindowTest::RowSecondValues() const {
    QStringList values;
    for (int i = 0; i < LVVysledek()->topLevelItemCount(); ++i) {
        values << LVVysledek()->topLevelItem(i)->data(0, Qt::UserRole).toString();
    }
    return values;
}
