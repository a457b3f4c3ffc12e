// A label that reports clicks: a press of the left button and its release over the label. The pictures and the
// letters of the letter bar are both made of it.
//
// A double-click arrives as press, release, double-click, release; QWidget's own double-click handling acts as a
// second press, which would make a second click. Here the double-click report is taken for nothing, so a
// double-click is one click, as in the toolkit the window was designed for.
#pragma once

#include <QLabel>

namespace lexidor::ui {

class ClickableLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClickableLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace lexidor::ui
