/*
 * Works out the text of a page range from its row number whenever a view asks for it. SetRanges
 * checks its numbers before it touches the model, so when it throws, the previous list stays in
 * place.
 */
#include "range_list_model.h"

#include <lexidor/paging.h>

#include <limits>
#include <stdexcept>

namespace lexidor::ui {

RangeListModel::RangeListModel(QObject* parent) : QAbstractListModel(parent) {}

void RangeListModel::Clear() {
    beginResetModel();
    // The count and page size may keep their old values, because data() refuses every row while
    // rows_ is 0.
    rows_ = 0;
    endResetModel();
}

void RangeListModel::SetRanges(std::size_t count, std::size_t size) {
    if (size == 0) {
        throw std::invalid_argument("page size 0");
    }
    const std::size_t rows = PageRangeCount(count, size);
    // A combo box counts its items in int.
    if (rows > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw std::length_error("too many page ranges");
    }
    // All three values change inside the reset, so attached views drop their old rows and never
    // pair an old row count with new ranges.
    beginResetModel();
    count_ = count;
    size_ = size;
    rows_ = static_cast<int>(rows);
    endResetModel();
}

int RangeListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is an item of the list, and items have no children.
    return parent.isValid() ? 0 : rows_;
}

QVariant RangeListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rows_) {
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::AccessibleTextRole) {
        return {};
    }
    const PageRange range = PageRangeAt(count_, size_, static_cast<std::size_t>(index.row()));
    return QString::fromStdString(PageRangeText(range));
}

} // namespace lexidor::ui
