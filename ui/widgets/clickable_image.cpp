#include "clickable_image.h"

#include <QIcon>

namespace lexidor::ui {

ClickableImage::ClickableImage(QWidget* parent) : ClickableLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void ClickableImage::setPicture(const QString& path) {
    picture_ = path;
    // The control has the picture's size; an .ico with several images gives the one of that size.
    const QPixmap pixmap = QIcon(path).pixmap(size());
    setPixmap(pixmap);
}

} // namespace lexidor::ui
