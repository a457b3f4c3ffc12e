// A drop-down list that shows at most maxVisibleItems rows when dropped down (8 unless set), on every platform.
// Styles that drop the list as a menu over the box (Fusion, Qt's style on Linux, and macOS) ignore
// maxVisibleItems and make the list as tall as the screen lets it be: 1,024 pixels for the ranges of "a". This
// box asks for the list that drops below (or above) it, as the Windows styles show it, which keeps to the count.
//   100 items, maxVisibleItems 8 -> the open list shows rows 0..7 and scrolls; 3 items -> it shows 3
#pragma once

#include <QComboBox>

namespace lexidor::ui {

class ComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ComboBox(QWidget* parent = nullptr);
};

} // namespace lexidor::ui
