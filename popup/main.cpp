// lexidor-popup: the selected word's meaning in a small window. --help and --version need no display; the
// application takes Qt's own options (-style, -stylesheet, -platform) off the command line before the rest is read.
#include <cstdio>
#include <variant>

#include "i18n.h"
#include "lexidor/platform.h"
#include "popup_run.h"
#include "widgets/application.h"

int main(int argc, char** argv) {
    using namespace lexidor::popup;
    lexidor::tools::UseTranslation(); // the command line's words; the window's own are Czech, as the main window's
    if (AsksHelpOrVersion(lexidor::Utf8Arguments(argc, argv))) {
        const auto parsed = ParsePopupArguments(lexidor::Utf8Arguments(argc, argv), stdout, stderr);
        if (const int* status = std::get_if<int>(&parsed)) {
            return *status;
        }
    }
    lexidor::ui::Application app(argc, argv);
    lexidor::ui::InstallQtTranslation(); // the page's context menu (Kopírovat, Vybrat vše) in the window's Czech
    const auto parsed = ParsePopupArguments(lexidor::Utf8Arguments(argc, argv), stdout, stderr);
    if (const int* status = std::get_if<int>(&parsed)) {
        return *status;
    }
    return RunPopup(std::get<PopupOptions>(parsed), stderr);
}
