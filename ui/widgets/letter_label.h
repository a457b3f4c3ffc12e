// A letter of the letter bar: reports clicks, every mouse move over it (with or without buttons held) and the
// pointer leaving it. Its box never follows the text, so a larger font is drawn in the same box and cut off.
#pragma once

#include <QLabel>

namespace lexidor::ui {

class LetterLabel : public QLabel {
    Q_OBJECT

public:
    explicit LetterLabel(QWidget* parent = nullptr);

signals:
    void clicked();
    void mouseMoved();
    void mouseLeft();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace lexidor::ui
