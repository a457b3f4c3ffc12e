/*
 * Passes each message to a replaceable handler or, when none is set, to a real message box that
 * blocks until it is closed. The handler sits in one function-local static, so a replacement holds
 * for all later messages.
 */
#include "messages.h"

#include <utility>

namespace lexidor::ui {

namespace {

MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}

} // namespace

QString ApplicationTitle() {
    return QStringLiteral("Lexidor cizích slov");
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

void ShowMessageBox(QWidget* parent, const QString& caption, const QString& text, QMessageBox::Icon icon) {
    if (const MessageBoxHandler& handler = Handler()) {
        handler(MessageBoxRequest{parent, caption, text, icon});
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

QString ErrorReportText(const QString& description) {
    if (!description.isEmpty() && description.back().unicode() > u'.') {
        return description + u'.';
    }
    return description;
}

void ShowErrorReport(const QString& description) {
    ShowMessageBox(nullptr, ApplicationTitle(), ErrorReportText(description), QMessageBox::Critical);
}

} // namespace lexidor::ui
