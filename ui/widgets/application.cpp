/*
 * Sends every event delivery through one try block; a delivery that throws is reported in a
 * message box and then counts as unhandled, because notify returns false.
 */
#include "application.h"

#include "messages.h"

#include <exception>

namespace lexidor::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        ShowErrorReport(QString::fromUtf8(failure.what()));
    } catch (...) {
        ShowErrorReport(QStringLiteral("Unknown failure"));
    }
    return false;
}

} // namespace lexidor::ui
