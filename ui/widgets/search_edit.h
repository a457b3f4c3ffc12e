// The search box: a one-line edit without a length limit of its own that reports every key-down (auto-repeats
// included) before it edits its text, so the window can act on Enter and still let the key reach the box as usual.
#pragma once

#include <QLineEdit>

namespace lexidor::ui {

class SearchEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit SearchEdit(QWidget* parent = nullptr);

signals:
    void keyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace lexidor::ui
