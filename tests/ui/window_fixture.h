// The real TForm1 on a dictionary written for the test, found by object names and driven with QTest events.
// Message boxes are answered through the box seam and recorded.
#pragma once

#include "lexidor_u.h"
#include "recorded_boxes.h"
#include "widgets/messages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace lexidor::ui {
class ClickableImage;
class MeaningPane;
class ResultList;
} // namespace lexidor::ui

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// A double-click as the system reports one: press, release, double-click, release.
void DoubleClick(QWidget* target, QPoint at);

// Windows-1250 bytes of the lines, joined by CR LF.
std::string DatBytes(const std::vector<std::string>& lines);

class WindowTest : public ::testing::Test {
protected:
    // Writes lexidor.dat with bytes into a fresh folder, creates and shows the window.
    void Open(const std::string& bytes);
    void OpenOn(const std::filesystem::path& dataFile);
    // Only writes that lexidor.dat, for a test that does something to it before the window opens.
    void WriteDataFile(const std::string& bytes);
    QString DataFilePath() const { return dir.filePath(QStringLiteral("lexidor.dat")); }

    template <typename T> T* Find(const char* name) const {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* edtFind() const { return Find<QLineEdit>("edtFind"); }
    QComboBox* cmbPocet() const { return Find<QComboBox>("cmbPocet"); }
    QComboBox* cmbOdDo() const { return Find<QComboBox>("cmbOdDo"); }
    QComboBox* cmbDruhHledani() const { return Find<QComboBox>("cmbDruhHledani"); }
    QTreeWidget* LVVysledek() const { return Find<QTreeWidget>("LVVysledek"); }
    lexidor::ui::MeaningPane* mm() const;
    QLabel* Letter(char letter) const;
    QWidget* Picture(const char* name) const { return Find<QWidget>(name); }

    void TypeText(QWidget* target, const QString& text);
    void PressEnter(Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::Key key = Qt::Key_Return);
    void Click(QWidget* target);
    // Picks an item of a closed combo box with the keyboard, as a user does (each step is a user's choice).
    void ChooseWithKeys(QComboBox* box, int index);
    void ClickRow(int row);
    void Search(const QString& query);

    QStringList RangeTexts() const;
    QStringList RowCaptions() const;
    QStringList RowSecondValues() const;

    QTemporaryDir dir;
    RecordedBoxes recorded;
    std::unique_ptr<TForm1> form;
};
