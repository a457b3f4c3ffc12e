/*
 * Paints an optional border and up to two bevels in palette colours, from the outside in. Each
 * frame drawn moves the sides of one shared rectangle in by a pixel, and the next frame uses what
 * is left. The setters store their value and schedule a repaint.
 */
#include "panel.h"

#include <QPainter>

namespace lexidor::ui {

Panel::Panel(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
}

void Panel::setBevelOuter(int bevel) {
    bevelOuter_ = bevel;
    update();
}

void Panel::setBevelInner(int bevel) {
    bevelInner_ = bevel;
    update();
}

void Panel::setBorderSingle(bool on) {
    borderSingle_ = on;
    update();
}

QPoint Panel::ClientOrigin() const {
    // Must match the one-pixel inset that paintEvent makes for the border.
    return borderSingle_ ? QPoint(1, 1) : QPoint(0, 0);
}

void Panel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and height,
    // so a panel 100 wide needs a rectangle of 99.
    QRect r = rect().adjusted(0, 0, -1, -1);
    const QPalette& pal = palette();
    if (borderSingle_) {
        painter.setPen(pal.color(QPalette::WindowText));
        painter.drawRect(r);
        r.adjust(1, 1, -1, -1);
    }
    auto bevel = [&](int kind) {
        // An absent bevel takes no room: with only the inner one set, it is drawn where the outer
        // one would be.
        if (kind == bvNone) {
            return;
        }
        const QColor light = pal.color(QPalette::Light);
        const QColor dark = pal.color(QPalette::Dark);
        const QColor& topLeft = kind == bvRaised ? light : dark;
        const QColor& bottomRight = kind == bvRaised ? dark : light;
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
        r.adjust(1, 1, -1, -1);
    };
    bevel(bevelOuter_);
    bevel(bevelInner_);
}

} // namespace lexidor::ui
