// The items of the range box, made on demand: for count found entries and a page size the box lists
// PageRangeCount(count, size) texts, item i being PageRangeText(PageRangeAt(count, size, i)). A new page size
// with a million matches so swaps one pair of numbers instead of adding 100,000 texts one by one; the box shows,
// selects and reports exactly what it would with the texts added singly.
#pragma once

#include <QAbstractListModel>

#include <cstddef>

namespace lexidor::ui {

class RangeListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit RangeListModel(QObject* parent = nullptr);

    // No ranges at all (the box then shows no text).
    void Clear();
    // The ranges of count entries at size a page: 45, 30 -> "1 - 30", "31 - 45"; 0, any -> "0 - 0".
    void SetRanges(std::size_t count, std::size_t size);

    // The row with the widest text: the ranges rise, so the last one has the most digits ("17051 - 17060" of
    // 17,060 entries); 0 when there is none.
    int WidestRow() const { return rows_ > 0 ? rows_ - 1 : 0; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::size_t count_ = 0;
    std::size_t size_ = 1;
    int rows_ = 0;
};

} // namespace lexidor::ui
