// A panel drawn the way the window's layout describes panels: up to two one-pixel bevels and an optional
// single-line border. Only the border takes room from the client area; the bevels are drawn inside it, so a
// child placed at client (5, 5) of a bordered panel sits at (6, 6) of the widget.
#pragma once

#include <QWidget>

namespace lexidor::ui {

class Panel : public QWidget {
    Q_OBJECT
    // 0 none, 1 raised, 2 lowered
    Q_PROPERTY(int bevelOuter READ bevelOuter WRITE setBevelOuter)
    Q_PROPERTY(int bevelInner READ bevelInner WRITE setBevelInner)
    Q_PROPERTY(bool borderSingle READ borderSingle WRITE setBorderSingle)

public:
    enum Bevel { bvNone = 0, bvRaised = 1, bvLowered = 2 };

    explicit Panel(QWidget* parent = nullptr);

    int bevelOuter() const { return bevelOuter_; }
    int bevelInner() const { return bevelInner_; }
    bool borderSingle() const { return borderSingle_; }
    void setBevelOuter(int bevel);
    void setBevelInner(int bevel);
    void setBorderSingle(bool on);

    // Where the client area starts in widget coordinates: (1, 1) with a border, (0, 0) without.
    QPoint ClientOrigin() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int bevelOuter_ = bvNone;
    int bevelInner_ = bvNone;
    bool borderSingle_ = false;
};

} // namespace lexidor::ui
