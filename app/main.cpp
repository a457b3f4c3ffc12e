// The program entry: application object, title, the main window Form1, the message loop, exit code 0.
#include "lexidor_u.h"
#include "widgets/application.h"
#include "widgets/messages.h"

#include <lexidor/platform.h>
#include <lexidor/version.h>

#include <QIcon>

int main(int argc, char** argv) {
    lexidor::ui::Application app(argc, argv);
    // The title names the running program; it is not the display name, which some platforms would append to
    // the window's caption.
    QApplication::setApplicationName(lexidor::ui::ApplicationTitle());
    QApplication::setApplicationVersion(QString::fromLatin1(lexidor::kVersion));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lexidor.ico")));
    // The desktop entry org.example.lexidor.desktop: docks pair the running window with its launcher by this name
    // (the application id on Wayland), and on X11 by WM_CLASS, whose instance "lexidor" its StartupWMClass names.
    QGuiApplication::setDesktopFileName(QStringLiteral(LEXIDOR_APP_ID));
    lexidor::ui::InstallQtTranslation();

    TForm1 Form1(lexidor::DataFilePath());
    if (Form1.Refused()) {
        return 0;
    }
    Form1.show();
    QApplication::exec();
    return 0;
}
