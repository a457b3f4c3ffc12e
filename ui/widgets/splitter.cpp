/*
 * Changes the height of the control below the bar by dragging. A press records the starting
 * position and height, moves only shift a rubber band, and the release sets the height. Moves and
 * release compute the size in the same way, so the line shows where the bar will land. SetControls
 * must supply a control before a drag can start.
 */
#include "splitter.h"

#include <QMouseEvent>
#include <QRubberBand>

#include <algorithm>

namespace lexidor::ui {

Splitter::Splitter(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::SplitVCursor);
    setFocusPolicy(Qt::NoFocus);
}

void Splitter::SetControls(QWidget* control, QWidget* fixedTop) {
    control_ = control;
    fixedTop_ = fixedTop;
}

int Splitter::MaxSize() const {
    if (parentWidget() == nullptr) {
        return 0;
    }
    const int top = fixedTop_ != nullptr ? fixedTop_->height() : 0;
    return std::max(0, parentWidget()->height() - top - height() - minSize_);
}

int Splitter::SizeForDrop(int wanted) const {
    const int size = std::min(wanted, MaxSize());
    // With minSize 30 and MaxSize 160, a wanted 200 gives 160, 31 stays 31, and 30 or a negative
    // size gives 0.
    return size <= minSize_ ? 0 : size;
}

int Splitter::WantedSize(const QMouseEvent* event) const {
    // Screen y grows downwards, so dragging up enlarges the control: from height 100, a move from
    // y 500 to 480 gives 120.
    return startSize_ - (qRound(event->globalPosition().y()) - startY_);
}

void Splitter::ShowLine(int size) {
    if (control_ == nullptr || parentWidget() == nullptr) {
        return;
    }
    if (line_ == nullptr) {
        // Created on first use as a child of the parent, which deletes it, and reused by later
        // drags.
        line_ = new QRubberBand(QRubberBand::Line, parentWidget());
    }
    // QRect's bottom() is the last row inside, hence the 1. With the edge at 313, size 100 and a
    // bar 3 high, the line starts at 210.
    const int bottom = control_->geometry().bottom() + 1;
    line_->setGeometry(x(), bottom - size - height(), width(), height());
    line_->raise();
    line_->show();
}

void Splitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || control_ == nullptr) {
        return;
    }
    dragging_ = true;
    startY_ = qRound(event->globalPosition().y());
    startSize_ = control_->height();
    ShowLine(startSize_);
}

void Splitter::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        ShowLine(SizeForDrop(WantedSize(event)));
    }
}

void Splitter::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) {
        return;
    }
    dragging_ = false;
    if (line_ != nullptr) {
        line_->hide();
    }
    control_->setFixedHeight(SizeForDrop(WantedSize(event)));
}

} // namespace lexidor::ui
