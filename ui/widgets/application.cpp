/*
 * Catches exceptions at the point where events are delivered, so they end in an error box instead
 * of running on through Qt's event loop, and installs Qt's translation from the first folder that
 * yields one.
 */
#include "application.h"

#include "messages.h"

#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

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

QString InstallQtTranslation() {
    const QStringList folders{QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString& folder : folders) {
        // The application as parent keeps an installed translator alive after the return; one that
        // fails to load or install is deleted before the next folder is tried.
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QStringLiteral("qtbase_cs"), folder) && QCoreApplication::installTranslator(translator)) {
            return translator->filePath();
        }
        delete translator;
    }
    return {};
}

} // namespace lexidor::ui
