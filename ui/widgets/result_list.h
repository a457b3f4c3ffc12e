// The result list: one column with a header text and picture, rows with a picture, a caption and a hidden
// second value (Qt::UserRole), one selected row at most, never sorted, not editable. Repaint suspension nests:
// the list repaints again when the outermost EndUpdate runs.
// A new page has no current row, and getting the focus gives it none, so the first arrow key selects a row at
// an end of the list: Down, Up and Home the first, End the last. Qt would make the first row current on the
// focus, and the first Down would select the second row.
#pragma once

#include <QIcon>
#include <QTreeWidget>

#include <utility>
#include <vector>

namespace lexidor::ui {

class ResultList : public QTreeWidget {
    Q_OBJECT

public:
    explicit ResultList(QWidget* parent = nullptr);

    void setRowIcon(const QIcon& icon);
    void BeginUpdate();
    void EndUpdate();
    int UpdateDepth() const { return updateDepth_; }

    // Appends rows in one step: {{"abduce", "57"}, {"abeceda", "58"}}.
    void AddRows(const std::vector<std::pair<QString, QString>>& rows);
    // The selected row's second value, or an empty text when no row is selected.
    QString SelectedSecondValue() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    QTreeWidgetItem* MakeRow(const QString& caption, const QString& secondValue) const;

    QIcon rowIcon_;
    int updateDepth_ = 0;
};

// Brackets a suspension of repainting; resumes on every path out of the scope, an exception included.
class UpdateSuspension {
public:
    explicit UpdateSuspension(ResultList& list) : list_(list) { list_.BeginUpdate(); }
    ~UpdateSuspension() { list_.EndUpdate(); }
    UpdateSuspension(const UpdateSuspension&) = delete;
    UpdateSuspension& operator=(const UpdateSuspension&) = delete;

private:
    ResultList& list_;
};

} // namespace lexidor::ui
