#include "clickable_image.h"

#include <QIcon>
#include <QMouseEvent>

namespace lexidor::ui {

ClickableImage::ClickableImage(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void ClickableImage::setPicture(const QString& path) {
    picture_ = path;
    // The control has the picture's size; an .ico with several images gives the one of that size.
    const QPixmap pixmap = QIcon(path).pixmap(size());
    setPixmap(pixmap);
}

// A click is a press and a release of the left button over the picture, as with any button.
void ClickableImage::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ClickableImage::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

} // namespace lexidor::ui
