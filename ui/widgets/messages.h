// Every modal box of the program goes through ShowMessageBox, so a test can answer the boxes by replacing the
// handler; by default a real modal QMessageBox with one OK button is shown.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

namespace lexidor::ui {

// The name the running program is listed under and the caption of the standard error report.
QString ApplicationTitle();

struct MessageBoxRequest {
    QWidget* parent = nullptr;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};
using MessageBoxHandler = std::function<void(const MessageBoxRequest&)>;

// Returns the handler that was in place; an empty handler restores the real box.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
void ShowMessageBox(QWidget* parent, const QString& caption, const QString& text, QMessageBox::Icon icon);

// A full stop is added when the last character's code lies above that of ".":
// "Cannot open file "x". No such file or directory" -> "... directory.", "Done." -> "Done.", "(x)" -> "(x)".
QString ErrorReportText(const QString& description);
// The standard error report: caption ApplicationTitle(), stop icon, OK.
void ShowErrorReport(const QString& description);

} // namespace lexidor::ui
