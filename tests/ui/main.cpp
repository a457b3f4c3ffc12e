#include "widgets/application.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Offscreen, on one 1280 x 1024 screen at 96 pixels per inch, where the window's designed place fits.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(R"({"screens": [{"name": "lexidor", "x": 0, "y": 0, "width": 1280, "height": 1024,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    file.close();
#ifdef _WIN32
    // Under Wine the offscreen platform's fonts folder comes as LEXIDOR_TEST_FONTDIR (Wine drops QT_ variables).
    if (const QByteArray fonts = qgetenv("LEXIDOR_TEST_FONTDIR"); !fonts.isEmpty()) {
        qputenv("QT_QPA_FONTDIR", fonts);
    }
    // The platform's arguments are split at every colon, a drive letter's too, so on Windows the file is named
    // relative to its folder, which is the current one only while the platform reads it.
    const QString startFolder = QDir::currentPath();
    QDir::setCurrent(dir.path());
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=screens.json");
    lexidor::ui::Application app(argc, argv);
    QDir::setCurrent(startFolder);
#else
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    lexidor::ui::Application app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
