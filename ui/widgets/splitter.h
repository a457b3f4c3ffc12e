// The bar between the result panel and the meaning panel. Dragging shows the new place as a line and applies
// it on release, resizing the control below (the meaning panel) while the panel above takes the rest:
//  - the control is at least minSize high, or 0: a drop at minSize or less snaps it shut;
//  - it is at most the parent's height less the fixed panel on top, the bar and minSize
//    (313 - 120 - 3 - 30 = 160 at the designed size).
#pragma once

#include <QWidget>

class QRubberBand;

namespace lexidor::ui {

class Splitter : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int minSize READ minSize WRITE setMinSize)

public:
    explicit Splitter(QWidget* parent = nullptr);

    int minSize() const { return minSize_; }
    void setMinSize(int size) { minSize_ = size; }
    // control: resized by the bar; fixedTop: the panel above the result panel whose height is never given away.
    void SetControls(QWidget* control, QWidget* fixedTop);

    int MaxSize() const;
    // The height a drop would give: clamped to MaxSize, snapped to 0 at minSize or less.
    int SizeForDrop(int wanted) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int WantedSize(const QMouseEvent* event) const;
    void ShowLine(int size);

    QWidget* control_ = nullptr;
    QWidget* fixedTop_ = nullptr;
    QRubberBand* line_ = nullptr;
    int minSize_ = 30;
    bool dragging_ = false;
    int startY_ = 0;
    int startSize_ = 0;
};

} // namespace lexidor::ui
