// The meaning pane: read-only, wrapped at its width. Change reports follow the window's rule: emptying the
// pane (QTextEdit::clear) reports nothing, putting in a text that differs from the one it shows reports one
// change, and switching the scroll bar keeps the text and reports nothing. The pane keeps no copy of its text.
#pragma once

#include <QTextEdit>

namespace lexidor::ui {

class MeaningPane : public QTextEdit {
    Q_OBJECT

public:
    explicit MeaningPane(QWidget* parent = nullptr);

    // Line breaks are "\n": "a\nb" shows two lines.
    void SetText(const QString& text);

    // Rows as shown at the current width: a wrapped line counts as its rows, an empty last row does not, so an
    // empty pane has 0 and "a\nb\n" has 2.
    int VisualLineCount() const;

    bool HasVerticalScrollBar() const { return verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn; }
    void SetVerticalScrollBar(bool on);

signals:
    void changed();
};

} // namespace lexidor::ui
