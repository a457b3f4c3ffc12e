// A drop-down list that shows at most maxVisibleItems rows when dropped down (8 unless set), on every platform,
// in a list as wide as its widest item, and never narrower than the box.
// Styles that drop the list as a menu over the box (Fusion, Qt's style on Linux, and macOS) ignore
// maxVisibleItems and make the list as tall as the screen lets it be: 1,024 pixels for the ranges of "a". This
// box asks for the list that drops below (or above) it, as the Windows styles show it, which keeps to the count.
//   100 items, maxVisibleItems 8 -> the open list shows rows 0..7 and scrolls; 3 items -> it shows 3
// That list is only as wide as the box, which would cut "17051 - 17060" in a box of 97 pixels; so it is widened
// to its widest item, the scroll bar beside it. A range box names its widest item itself (RangeListModel), so
// that 100,000 ranges are not measured one by one each time the list drops.
//   "1 - 10" ... "17051 - 17060" in a box of 97 pixels -> a list of about 120 pixels; "10".."50" -> the box's width
#pragma once

#include <QComboBox>

namespace lexidor::ui {

class ComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ComboBox(QWidget* parent = nullptr);

    void showPopup() override;

private:
    // The width of the dropped list: its widest item, its frame and, when it scrolls, its scroll bar.
    int PopupWidth() const;
};

} // namespace lexidor::ui
