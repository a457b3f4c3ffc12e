// The popup itself: a small frameless window with the entries found, which closes on Escape, when it loses the
// focus (a click into another window) and when the window manager closes it.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "word_lookup.h"

class QTextBrowser;

namespace lexidor::popup {

// The page the popup shows for word: each entry's headword in bold and its meaning with each "; " as a line
// break, in the order found, after a line naming the headwords when they were found as the word's inflected
// forms; the dictionary's name beside the headword when names holds more than one; "nothing
// found" and the near words when there is no entry; a line for each dictionary that could not be read.
//   "abeceda", {abeceda¤seznam; řada} -> "<b>abeceda</b><br>seznam<br>řada"
QString PopupHtml(const QString& word, const WordLookup& lookup, const QStringList& names);
// The same page for a text that could not be looked up at all: the message alone.
QString MessageHtml(const QString& message);

// Where the window goes: below and to the right of the pointer, moved to its left or above it where the screen
// ends, never beyond the screen, and no larger than it; centred on the screen when there is no pointer position.
//   (300x200, pointer (100,100), 1280x1024) -> 300x200 at (116,116)
//   (300x200, pointer (1270,1010), 1280x1024) -> at (954,794);  (300x200, none, 1280x1024) -> at (490,412)
QRect PopupGeometry(QSize size, std::optional<QPoint> pointer, const QRect& available);

class PopupWindow : public QDialog {
    Q_OBJECT

public:
    PopupWindow(const QString& title, const QString& html, QWidget* parent = nullptr);

    QTextBrowser* Text() const { return text_; }
    // The size the page needs at a width of some 48 characters, within limits of its own.
    QSize WantedSize() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QTextBrowser* text_;
    bool wasActive_ = false;
};

} // namespace lexidor::popup
