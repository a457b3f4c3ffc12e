// A letter of the letter bar: reports clicks, every mouse move over it (with or without buttons held) and the
// pointer leaving it. Its box never follows the text, so a larger font is drawn in the same box and cut off.
#pragma once

#include "clickable_label.h"

namespace lexidor::ui {

class LetterLabel : public ClickableLabel {
    Q_OBJECT

public:
    explicit LetterLabel(QWidget* parent = nullptr);

signals:
    void mouseMoved();
    void mouseLeft();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

} // namespace lexidor::ui
