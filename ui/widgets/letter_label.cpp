/*
 * Turns pointer movement and the pointer's leaving into signals, each sent after the base class
 * has handled the event.
 */
#include "letter_label.h"

namespace lexidor::ui {

LetterLabel::LetterLabel(QWidget* parent) : ClickableLabel(parent) {
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void LetterLabel::mouseMoveEvent(QMouseEvent* event) {
    ClickableLabel::mouseMoveEvent(event);
    emit mouseMoved();
}

void LetterLabel::leaveEvent(QEvent* event) {
    ClickableLabel::leaveEvent(event);
    emit mouseLeft();
}

} // namespace lexidor::ui
