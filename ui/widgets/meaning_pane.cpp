/*
 * Shows plain text in a frameless read-only edit and counts the rows it fills once wrapped. The
 * count depends on the current width, and a scroll bar that is switched on takes some of that
 * width, so a count taken before SetVerticalScrollBar may not hold after it.
 */
#include "meaning_pane.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

namespace lexidor::ui {

MeaningPane::MeaningPane(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}

void MeaningPane::SetText(const QString& text) {
    if (text == toPlainText()) {
        return;
    }
    setPlainText(text);
    emit changed();
}

int MeaningPane::VisualLineCount() const {
    QTextDocument* doc = document();
    // The document is laid out lazily; asking for each block's rectangle makes the layout run up to that block,
    // at the width the pane has right now.
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    int rows = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block);
        // A block's length includes its separator, so 1 means no characters. "a\nb\n" has blocks
        // of length 2, 2 and 1: the last is dropped and 2 rows remain.
        const bool last = !block.next().isValid();
        if (last && block.length() <= 1) {
            break;
        }
        const QTextLayout* blockLayout = block.layout();
        // An empty block between others still takes up a row, hence the minimum of 1.
        rows += blockLayout != nullptr ? std::max(1, blockLayout->lineCount()) : 1;
    }
    return rows;
}

void MeaningPane::SetVerticalScrollBar(bool on) {
    const Qt::ScrollBarPolicy wanted = on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != wanted) {
        setVerticalScrollBarPolicy(wanted);
    }
}

} // namespace lexidor::ui
