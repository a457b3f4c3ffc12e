#include "search_edit.h"

#include <QKeyEvent>

#include <limits>

namespace lexidor::ui {

SearchEdit::SearchEdit(QWidget* parent) : QLineEdit(parent) {
    // QLineEdit keeps at most 32,767 characters unless told otherwise; the box has no limit of its own.
    setMaxLength(std::numeric_limits<int>::max());
}

void SearchEdit::keyPressEvent(QKeyEvent* event) {
    emit keyDown(event->key(), event->modifiers());
    QLineEdit::keyPressEvent(event);
}

} // namespace lexidor::ui
