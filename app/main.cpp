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

    TForm1 Form1(lexidor::DataFilePath());
    if (Form1.Refused()) {
        return 0;
    }
    Form1.show();
    QApplication::exec();
    return 0;
}
