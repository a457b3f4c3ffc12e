// The application object: a failure that escapes an event handler reaches the standard error report, and the
// program goes on with the next event.
#pragma once

#include <QApplication>

namespace lexidor::ui {

class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Qt's own texts (the search box's context menu: "&Undo" -> "&Zpět", the message boxes' buttons, the popup's
// page menu) in Czech, as the window and the popup are. Qt's Czech catalogue qtbase_cs.qm is looked for in the
// folder "translations" beside the program (the Windows ZIP carries it there), then in Qt's own translations
// folder (Debian's qt6-translations-l10n).
// Returns the file loaded, or an empty text when there is none: Qt's texts then stay English.
QString InstallQtTranslation();

} // namespace lexidor::ui
