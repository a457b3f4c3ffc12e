// Qt's own texts in the window are Czech: the context menu of the search box through Qt's Czech catalogue.
#include "widgets/application.h"
#include "widgets/search_edit.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The translation has to be installed before the menu is built, because Qt looks up the texts
// while it creates the menu's actions.
TEST(QtTranslation, TheSearchBoxContextMenuIsCzech) {
    const QString file = lexidor::ui::InstallQtTranslation();
    ASSERT_FALSE(file.isEmpty()) << "no qtbase_cs.qm (Debian: qt6-translations-l10n, scripts/setup.sh)";
    EXPECT_TRUE(file.endsWith(QStringLiteral("qtbase_cs.qm"))) << file.toStdString();

    lexidor::ui::SearchEdit box;
    box.setText(QStringLiteral("abstrakce"));
    // The caller owns the menu that createStandardContextMenu returns, so the unique_ptr deletes
    // it.
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            // Cuts the shortcut after the tab and the mnemonic mark: "&Undo\tCtrl+Z" would become
            // "Undo".
            texts << action->text().section(u'\t', 0, 0).remove(u'&');
        }
    }
    const QStringList czech{QStringLiteral("Zpět"),      QStringLiteral("Znovu"),  QStringLiteral("Vyjmout"),
                            QStringLiteral("Kopírovat"), QStringLiteral("Vložit"), QStringLiteral("Smazat"),
                            QStringLiteral("Vybrat vše")};
    // Joined into one string, so order and number count too, and a failure prints both lists
    // whole.
    EXPECT_EQ(texts.join(QStringLiteral(", ")).toStdString(), czech.join(QStringLiteral(", ")).toStdString());
}

} // namespace
