#include "widgets/combo_box.h"

#include "widgets/range_list_model.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>

#include <algorithm>

namespace lexidor::ui {

namespace {

// The application's style, except that a combo box's list drops as a list and not as a menu: QComboBox counts
// maxVisibleItems only for that list.
class ListPopupStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ComboBox_Popup) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One style for every box, owned by the application, so that it outlives every widget that uses it.
QStyle* SharedListPopupStyle() {
    static QPointer<QStyle> style;
    if (style.isNull()) {
        // A style of the application's kind of its own: a proxy takes over the style it is given.
        style = new ListPopupStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(QCoreApplication::instance());
    }
    return style.data();
}

} // namespace

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    setStyle(SharedListPopupStyle());
}

int ComboBox::PopupWidth() const {
    const QAbstractItemView* list = view();
    const auto itemWidth = [&](int row) {
        return list->sizeHintForIndex(model()->index(row, modelColumn(), rootModelIndex())).width();
    };
    int widest = 0;
    if (const auto* ranges = qobject_cast<const RangeListModel*>(model())) {
        if (count() > 0) {
            widest = itemWidth(ranges->WidestRow());
        }
    } else {
        for (int row = 0; row < count(); ++row) {
            widest = std::max(widest, itemWidth(row));
        }
    }
    const int scrollBar = count() > maxVisibleItems() ? list->verticalScrollBar()->sizeHint().width() : 0;
    return widest + 2 * list->frameWidth() + scrollBar;
}

void ComboBox::showPopup() {
    // The list drops at least as wide as the view's minimum; the box itself keeps its width.
    view()->setMinimumWidth(PopupWidth());
    QComboBox::showPopup();
}

} // namespace lexidor::ui
