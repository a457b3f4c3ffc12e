/*
 * Shows rows in a one-column tree and paints their selection itself. AddRows turns each pair into
 * an item through MakeRow, which puts the first text in the column and keeps the second under
 * Qt::UserRole, where SelectedSecondValue reads it back. The row picture is copied into an item
 * when it is made, so setRowIcon has to run before AddRows.
 */
#include "result_list.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace lexidor::ui {

namespace {

// Highlights only the picture and the word of the selected row, not the whole width of the column, and only
// while the list has the focus.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const bool selected = opt.state.testFlag(QStyle::State_Selected);
        const bool focused = opt.widget != nullptr && opt.widget->hasFocus();
        // The selected flag is read before this line clears it. With it gone the style paints no
        // highlight of its own, and the band filled below is the only one.
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
        opt.backgroundBrush = Qt::NoBrush;
        const QWidget* widget = opt.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        if (selected && focused) {
            const QRect picture = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, widget);
            const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
            // A word 40 pixels wide gives 46 here; that part is joined to the picture's rectangle,
            // stretched to the row's full height and cut at the cell's edge.
            const int textWidth = opt.fontMetrics.horizontalAdvance(opt.text) + 6;
            QRect band = picture.united(QRect(text.left(), opt.rect.top(), textWidth, opt.rect.height()));
            band.setTop(opt.rect.top());
            band.setBottom(opt.rect.bottom());
            painter->fillRect(band.intersected(opt.rect), opt.palette.brush(QPalette::Active, QPalette::Highlight));
            // The style now takes the row for an unselected one and draws with the Text colour, so
            // that role has to carry the highlighted colour.
            opt.palette.setColor(QPalette::Text, opt.palette.color(QPalette::Active, QPalette::HighlightedText));
        }
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }
};

} // namespace

ResultList::ResultList(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // The view measures one row and uses its height for all, so rows must keep one font and
    // picture size.
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    setItemDelegate(new RowDelegate(this));
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
}

void ResultList::setRowIcon(const QIcon& icon) {
    rowIcon_ = icon;
}

void ResultList::BeginUpdate() {
    if (updateDepth_++ == 0) {
        setUpdatesEnabled(false);
    }
}

void ResultList::EndUpdate() {
    // Two nested pairs count 1, 2, 1, 0 and only the step to 0 turns painting on; a surplus call
    // at 0 changes nothing.
    if (updateDepth_ > 0 && --updateDepth_ == 0) {
        setUpdatesEnabled(true);
    }
}

QTreeWidgetItem* ResultList::MakeRow(const QString& caption, const QString& secondValue) const {
    // The item has no parent yet: the caller owns it until addTopLevelItems gives it to the tree.
    auto* item = new QTreeWidgetItem();
    item->setText(0, caption);
    item->setIcon(0, rowIcon_);
    item->setData(0, Qt::UserRole, secondValue);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
    return item;
}

void ResultList::AddRows(const std::vector<std::pair<QString, QString>>& rows) {
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto& [caption, secondValue] : rows) {
        items.append(MakeRow(caption, secondValue));
    }
    addTopLevelItems(items);
    // NoUpdate clears the current row and leaves the selection as it is.
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void ResultList::focusInEvent(QFocusEvent* event) {
    const bool hadCurrentRow = currentIndex().isValid();
    QTreeWidget::focusInEvent(event);
    // The current row is taken back only if the base handler set it and no row is selected.
    if (!hadCurrentRow && currentIndex().isValid() && selectedItems().isEmpty()) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

QModelIndex ResultList::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    // Without a current row Qt moves every key to the first row; End goes to the last.
    if (!currentIndex().isValid() && cursorAction == MoveEnd && topLevelItemCount() > 0) {
        return indexFromItem(topLevelItem(topLevelItemCount() - 1));
    }
    return QTreeWidget::moveCursor(cursorAction, modifiers);
}

QString ResultList::SelectedSecondValue() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) {
        return {};
    }
    return selected.front()->data(0, Qt::UserRole).toString();
}

} // namespace lexidor::ui
