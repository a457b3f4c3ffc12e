// The window's boxes: information, missing-file warning, the error report of an unreadable file; one real modal box.
// The error report's own rules are tested with the widgets, in tests/widgets.
#include "window_fixture.h"

#include "test_text.h"
#include "widgets/application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace {

using lexidor::test::Cp;

// Brings the window to the points where it puts up a message box and compares the box's caption,
// text and icon with the expected ones. Most tests read the boxes from the recorded list; one
// takes the handler out so that a real QMessageBox opens. A test that starts the window several
// times empties that list and destroys the old form first, so the single box it expects belongs to
// the current start. A missing file and a failed load end differently: the first refuses the
// start, the second reports an error and still shows a window that can be searched.
const std::string kDat = DatBytes({Cp("abak¤počítadlo")});

TEST_F(WindowTest, InfoPictureShowsTheInformationText) {
    Open(kDat);
    Click(Picture("imgInfo"));
    ASSERT_EQ(recorded.boxes.size(), 1u);
    const auto& box = recorded.boxes.front();
    EXPECT_EQ(box.caption, QStringLiteral("Informace"));
    EXPECT_EQ(box.icon, QMessageBox::Information);
    EXPECT_EQ(box.parent, form.get());
    const QStringList lines = box.text.split(u'\n');
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], QStringLiteral("Aplikace: Lexidor cizích slov"));
    EXPECT_EQ(lines[1], QStringLiteral("Verze: 1.0"));
    EXPECT_EQ(lines[2], QStringLiteral("Datum: 5.2.2006"));
    EXPECT_EQ(lines[3], QStringLiteral("Autor: Brelk"));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("Kontakt: ")));
    // The prefix "Kontakt: " is 9 characters long, so a longer line has something after it.
    EXPECT_GT(lines[4].size(), 9);
    EXPECT_EQ(lines[5], QString());
    EXPECT_EQ(lines[6], QStringLiteral("Info: Veškerá slova s významy jsou uložená v souboru \"lexidor.dat\"."));
    EXPECT_EQ(lines[7], QStringLiteral("Tento soubor lze libovolně modifikovat v případě zachování správného"));
    EXPECT_EQ(lines[8], QStringLiteral("zápisu: \"slovo¤vyznam\". V textu významu je středník následovaný"));
    EXPECT_EQ(lines[9], QStringLiteral("mezerou nahrazován za přechod na další řádek!"));
}

// The one test that lets the real modal box open; a queued timer reads and closes it.
TEST_F(WindowTest, RealInformationBoxIsModalAndClosesWithOk) {
    Open(kDat);
    // The previous handler is kept and put back right after the click, before the results are
    // checked.
    lexidor::ui::MessageBoxHandler saved = lexidor::ui::SetMessageBoxHandler({});
    QString seenTitle, seenText;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    Qt::WindowModality seenModality = Qt::NonModal;
    int buttons = 0;
    // Must be queued before the click: the modal box runs its own event loop inside the click, and
    // that loop fires the timer.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Without a message box the seen values keep their defaults, and the checks after the
        // click fail instead of a null pointer being used.
        if (box == nullptr) {
            return;
        }
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenIcon = box->icon();
        seenModality = box->windowModality();
        buttons = static_cast<int>(box->buttons().size());
        // Ends the box's event loop; until then the click that opened it does not return.
        box->button(QMessageBox::Ok)->click();
    });
    Click(Picture("imgInfo"));
    lexidor::ui::SetMessageBoxHandler(saved);
    EXPECT_EQ(seenTitle, QStringLiteral("Informace"));
    EXPECT_EQ(seenText, TForm1::InfoText());
    EXPECT_EQ(seenIcon, QMessageBox::Information);
    EXPECT_EQ(seenModality, Qt::ApplicationModal);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(WindowTest, MissingDataFileRefusesTheStart) {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // Creates a directory that is itself called lexidor.dat, in a subfolder so that the plain path
    // of the first case stays absent.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("folder/lexidor.dat")));
    const std::vector<std::pair<const char*, QString>> cases = {
        {"no file", dir.filePath(QStringLiteral("lexidor.dat"))},
        {"a directory of that name", dir.filePath(QStringLiteral("folder/lexidor.dat"))},
    };
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        recorded.boxes.clear();
        form.reset();
        OpenOn(path.toStdString());
        EXPECT_TRUE(form->Refused());
        EXPECT_FALSE(form->isVisible());
        ASSERT_EQ(recorded.boxes.size(), 1u);
        EXPECT_EQ(recorded.boxes[0].caption, QStringLiteral("Chyba"));
        EXPECT_EQ(recorded.boxes[0].text, QStringLiteral("Soubor \"lexidor.dat\" s daty nenalezen!"));
        EXPECT_EQ(recorded.boxes[0].icon, QMessageBox::Warning);
    }
}

class LoadFailureTest : public WindowTest {
protected:
    // The load failed: one error report naming the file and the system's reason, then the window, empty.
    void ExpectErrorReportThenEmptyWindow(const QString& path, const QString& reason);
};

void LoadFailureTest::ExpectErrorReportThenEmptyWindow(const QString& path, const QString& reason) {
    ASSERT_FALSE(form->Refused());
    ASSERT_EQ(recorded.boxes.size(), 1u);
    const auto& box = recorded.boxes.front();
    EXPECT_EQ(box.caption, QStringLiteral("Lexidor cizích slov"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    const QString prefix = QStringLiteral("Cannot open file \"") + path + QStringLiteral("\". ");
    EXPECT_TRUE(box.text.startsWith(prefix)) << box.text.toStdString();
    if (!reason.isEmpty()) {
        EXPECT_EQ(box.text, prefix + reason);
    } else {
        EXPECT_GT(box.text.size(), prefix.size() + 1) << "no reason given";
    }
    EXPECT_TRUE(box.text.endsWith(u'.'));
    EXPECT_TRUE(form->isVisible());
    Search(QStringLiteral("a"));
    EXPECT_EQ(RangeTexts(), QStringList{"0 - 0"});
}

#ifdef _WIN32
TEST_F(LoadFailureTest, LockedDataFileGivesTheErrorReportThenAnEmptyWindow) {
    // Another program holds lexidor.dat open and shares it with nobody: the open fails with Windows' reason.
    ASSERT_NO_FATAL_FAILURE(WriteDataFile(kDat));
    const QString path = DataFilePath();
    const HANDLE held = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ | GENERIC_WRITE, 0,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    OpenOn(path.toStdString());
    CloseHandle(held);
    ExpectErrorReportThenEmptyWindow(path, QString());
}
#else
TEST_F(LoadFailureTest, UnreadableDataFileGivesTheErrorReportThenAnEmptyWindow) {
    // A file that opens but cannot be read (/proc/self/mem fails every read at offset 0), and names that are
    // not regular files: a named pipe would hang the start, /dev/zero would be read until memory ran out.
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        const char* name;
        QString target;
        QString reason; // empty: any reason the system gives
    } cases[] = {
        {"a file whose reads fail", QStringLiteral("/proc/self/mem"), QString()},
        {"a named pipe", fifo, QStringLiteral("Not a regular file.")},
        {"a character device", QStringLiteral("/dev/zero"), QStringLiteral("Not a regular file.")},
    };
    const QString path = DataFilePath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorded.boxes.clear();
        form.reset();
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(c.target, path));
        OpenOn(path.toStdString());
        ExpectErrorReportThenEmptyWindow(path, c.reason);
    }
}
#endif

#if defined(__SANITIZE_ADDRESS__)
#define LEXIDOR_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEXIDOR_UNDER_ASAN 1
#endif
#endif

#if !defined(_WIN32) && !defined(LEXIDOR_UNDER_ASAN) // the sanitizer needs more address space than the limit leaves
// A dictionary that does not fit in the memory left: the error report says so in the window's own words, with the
// file and its size, and the window opens empty as after any failed load. The address space ends a little above
// what the test uses already while the window loads a file of 600 MiB (sparse: it takes no disk).
TEST_F(LoadFailureTest, ADictionaryTooLargeForTheMemoryIsToldThenTheWindowOpensEmpty) {
    ASSERT_NO_FATAL_FAILURE(WriteDataFile("a\xA4x\r\n"));
    const QString path = DataFilePath();
    {
        QFile file(path);
        ASSERT_TRUE(file.resize(qint64{600} << 20));
    }
    unsigned long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        ASSERT_EQ(std::fscanf(statm, "%lu", &pages), 1);
        std::fclose(statm);
    }
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (256u << 20);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &limited), 0);
    OpenOn(path.toStdString());
    ::setrlimit(RLIMIT_AS, &saved);
    ASSERT_EQ(recorded.boxes.size(), 1u);
    const auto& box = recorded.boxes.front();
    EXPECT_EQ(box.caption, QStringLiteral("Lexidor cizích slov"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.text,
              QStringLiteral("Slovník \"") + path +
                  QStringLiteral("\" je příliš velký: jeho 629\u00A0145\u00A0600 bajtů se nevejde do paměti."));
    EXPECT_TRUE(form->isVisible());
    Search(QStringLiteral("a"));
    EXPECT_EQ(RangeTexts(), QStringList{"0 - 0"});
}
#endif

} // namespace
