#include "widgets/combo_box.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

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

} // namespace lexidor::ui
