#include "search_edit.h"

#include <QKeyEvent>

namespace lexidor::ui {

SearchEdit::SearchEdit(QWidget* parent) : QLineEdit(parent) {}

void SearchEdit::keyPressEvent(QKeyEvent* event) {
    emit keyDown(event->key(), event->modifiers());
    QLineEdit::keyPressEvent(event);
}

} // namespace lexidor::ui
