// What only Windows shows: sharing modes, wide paths, the executable's own folder, the Unicode command line and
// console bytes of the tools, the system's code page 1250 and the resources of a linked executable.
// The binary is also its own helper process: "--hold FILE ACCESS EVENTS" keeps FILE open until told to let go,
// "--probe REPORT" reports where it finds its dictionary.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX // libstdc++ for mingw defines it already
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h> // needs windows.h first

#include "byte_order.h"
#include "console.h"
#include "file_bytes.h"
#include "lexidor/cp1250.h"
#include "lexidor/dictionary.h"
#include "lexidor/platform.h"
#include "run_program.h"
#include "test_text.h"

namespace fs = std::filesystem;

namespace {

using namespace lexidor;
using test::Be32;
using test::Cp;
using test::RunProgram;
using test::RunResult;

// u8string gives UTF-8 whatever the ANSI code page is; path.string() would go through that code
// page and could lose letters. The copy only changes char8_t to char.
std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// The reverse of Utf8. The char8_t string tells fs::path that the bytes are UTF-8; plain chars
// would be read in the ANSI code page.
fs::path U8Path(std::string_view utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Binary mode keeps LF from growing into CR LF. The temporary stream closes at the end of the
// statement, so the file is complete and no longer open when the next step reads it or another
// process opens it.
void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

using lexidor::test::ReadBytes;

fs::path OwnExecutable() {
    std::wstring path(32768, L'\0');
    // The call returns the length without the closing null, and resize cuts the buffer to just
    // that.
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

// The text FormatMessageW gives for an error code, without its closing full stop and line break.
std::string SystemText(DWORD error) {
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the buffer and stores its address
    // here, hence the cast below and the LocalFree once the text is copied. IGNORE_INSERTS leaves
    // placeholders such as %1 as they are, since no arguments are passed.
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide(text, length);
    LocalFree(text);
    // Strips from the end one character at a time, so "Access is denied.\r\n" loses the LF, the CR
    // and then the full stop.
    while (!wide.empty() &&
           (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ' || wide.back() == L'.')) {
        wide.pop_back();
    }
    return Utf8(fs::path(wide));
}

// A fresh folder whose name holds letters outside the ANSI code page, removed afterwards.
class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep apart the folders of tests that run at the same
        // time.
        root_ = fs::temp_directory_path() / ("lexidor-windows-" + std::to_string(GetCurrentProcessId()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        czech_ = root_ / U8Path("Slovník čeština");
        fs::create_directories(czech_);
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a file that cannot be removed does
        // not fail the test.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    fs::path root_;
    fs::path czech_;
};

// --- the file held open by another process -------------------------------------------------------------------

const std::map<std::wstring, std::pair<DWORD, DWORD>> kHoldAccess = {
    // access, sharing of the other process's handle
    {L"write-alone", {GENERIC_WRITE, 0}},
    {L"write-sharing-readers", {GENERIC_WRITE, FILE_SHARE_READ}},
    {L"write-sharing-all", {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE}},
    {L"read-sharing-readers", {GENERIC_READ, FILE_SHARE_READ}},
};

// The helper's side of the exchange: open the file, signal "-ready", wait for "-release", close.
// The parent must have created both events beforehand, because they are only opened here. Returns
// 3 if the file cannot be opened, 4 if an event is missing and 0 after a normal end.
int HoldOpen(const std::wstring& file, const std::wstring& access, const std::wstring& events) {
    // at() throws on an access name that is not in the table.
    const auto [rights, sharing] = kHoldAccess.at(access);
    HANDLE held = CreateFileW(file.c_str(), rights, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        return 3;
    }
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, (events + L"-ready").c_str());
    HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, (events + L"-release").c_str());
    if (ready == nullptr || release == nullptr) {
        return 4;
    }
    // Signalled only after the file is open, so the parent can rely on the sharing mode being in
    // force.
    SetEvent(ready);
    // Waits at most 60 seconds, so a holder whose parent died still ends.
    WaitForSingleObject(release, 60000);
    CloseHandle(held);
    return 0;
}

// Each round starts this binary as the holder, waits until it has the file, tries to load and lets
// it go. The two modes that share reading still have to fail: their holder has write access, which
// clashes with a reader that does not share writing. A holder that only reads and shares reading
// does no harm.
TEST_F(WindowsTest, LoadDictionaryFailsWhileAnotherProcessCanWriteTheFile) {
    const fs::path file = czech_ / U8Path("slovník.dat");
    WriteBytes(file, Cp("čaj¤nápoj\r\n"));
    const struct {
        const wchar_t* access;
        bool loads;
    } cases[] = {
        {L"write-alone", false},
        {L"write-sharing-readers", false},
        {L"write-sharing-all", false},
        {L"read-sharing-readers", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(fs::path(c.access)));
        // The holder gets this prefix on its command line and adds the same endings. The process
        // id keeps parallel runs from meeting in one event.
        const std::wstring events = L"lexidor-hold-" + std::to_wstring(GetCurrentProcessId());
        // Manual-reset events that start unsignalled. The names repeat in every round, so both
        // handles must be closed at its end; otherwise the next round would get the old events,
        // already signalled.
        HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, (events + L"-ready").c_str());
        HANDLE release = CreateEventW(nullptr, TRUE, FALSE, (events + L"-release").c_str());
        // The holder runs while this thread loads the file.
        std::future<RunResult> holder = std::async(std::launch::async, [&] {
            return RunProgram(OwnExecutable(), {"--hold", Utf8(file), Utf8(fs::path(c.access)), Utf8(fs::path(events))},
                              root_);
        });
        const bool holding = WaitForSingleObject(ready, 30000) == WAIT_OBJECT_0;
        if (!holding) {
            SetEvent(release); // so that a holder that did start ends
        }
        // The message is built only on failure, so get() is called once on either path; a second
        // call on the same future would be an error.
        ASSERT_TRUE(holding) << "the holder never opened the file: " << holder.get().err;

        if (c.loads) {
            EXPECT_EQ(LoadDictionary(file).Count(), 1u);
        } else {
            try {
                static_cast<void>(LoadDictionary(file));
                ADD_FAILURE() << "loaded a file another process holds open for writing";
            } catch (const LoadError& e) {
                // The reason comes from the system at run time, so the test holds in any display
                // language of Windows.
                EXPECT_EQ(std::string(e.what()),
                          "Cannot open file \"" + Utf8(file) + "\". " + SystemText(ERROR_SHARING_VIOLATION));
            }
        }
        // The release must come before get(), which waits for the holder to exit; in the other
        // order it would block until the holder's own 60 seconds ran out.
        SetEvent(release);
        EXPECT_EQ(holder.get().exitCode, 0);
        CloseHandle(ready);
        CloseHandle(release);
    }
    // Once the writer has gone the same file loads.
    EXPECT_EQ(LoadDictionary(file).Count(), 1u);
}

TEST_F(WindowsTest, LoadDictionaryNamesTheSystemsReasonAndTheFullPath) {
    // CreateFileW refuses to open a folder as a plain file and reports access denied, not a
    // missing file.
    fs::create_directory(czech_ / "folder.dat");
    const struct {
        fs::path path;
        DWORD error;
    } cases[] = {
        {czech_ / U8Path("chybí.dat"), ERROR_FILE_NOT_FOUND},
        {czech_ / "folder.dat", ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.path));
        try {
            static_cast<void>(LoadDictionary(c.path));
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + Utf8(c.path) + "\". " + SystemText(c.error));
        }
    }
    // A relative name is reported with the folder it was looked for in.
    const fs::path previous = fs::current_path();
    // The current folder belongs to the whole process. It is put back below, also because Windows
    // does not remove a folder that is some process's current one, which TearDown needs to do.
    fs::current_path(czech_);
    try {
        static_cast<void>(LoadDictionary(U8Path("chybí.dat")));
        ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
        // Built from current_path() and not from czech_, so that the expected text has the
        // system's own spelling of the folder.
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + Utf8(fs::current_path() / U8Path("chybí.dat")) +
                                             "\". " + SystemText(ERROR_FILE_NOT_FOUND));
    }
    fs::current_path(previous);
}

TEST_F(WindowsTest, FileExistsCountsFilesOnly) {
    WriteBytes(czech_ / U8Path("soubor ěščř.dat"), "x");
    WriteBytes(czech_ / "empty.dat", "");
    fs::create_directory(czech_ / "lexidor.dat");
    // An empty file still counts, a folder does not even under the dictionary's name, and a
    // missing parent folder gives false like a missing file.
    const struct {
        fs::path path;
        bool exists;
    } cases[] = {
        {czech_ / U8Path("soubor ěščř.dat"), true},
        {czech_ / "empty.dat", true},
        {czech_ / "lexidor.dat", false},
        {czech_, false},
        {czech_ / "missing.dat", false},
        {czech_ / "missing" / "lexidor.dat", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.path));
        EXPECT_EQ(FileExists(c.path), c.exists);
    }
}

// --- the dictionary beside the executable --------------------------------------------------------------------

int Probe(const std::wstring& report) {
    // The report is one key=value pair a line, in UTF-8, read back by ReadReport. "lines" and
    // "first_word" are written only if the file exists, so their absence also tells the test
    // something.
    std::string text = "exe_dir=" + Utf8(ExecutableDir()) + "\n";
    text += "data_file=" + Utf8(DataFilePath()) + "\n";
    text += std::string("exists=") + (FileExists(DataFilePath()) ? "1" : "0") + "\n";
    if (FileExists(DataFilePath())) {
        const Dictionary dictionary = LoadDictionary(DataFilePath());
        text += "lines=" + std::to_string(dictionary.Count()) + "\n";
        text += "first_word=" + (dictionary.Empty() ? "" : Cp1250ToUtf8(EntryWord(dictionary[0]))) + "\n";
    }
    WriteBytes(report, text);
    return 0;
}

// Splits each line at its first '=', so a value may hold more of them: "lines=2" gives
// values["lines"] == "2". Text after the last line break is dropped. A line without '=' becomes
// both key and value, because npos + 1 wraps to 0.
std::map<std::string, std::string> ReadReport(const fs::path& report) {
    std::map<std::string, std::string> values;
    std::string text = ReadBytes(report);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        const std::size_t eq = line.find('=');
        values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

TEST_F(WindowsTest, ProgramInAFolderWithCzechLettersFindsTheDictionaryBesideIt) {
    const fs::path exe = czech_ / U8Path("lexidor čtení.exe");
    // The test binary is copied under a Czech name so that the probe's own folder is czech_ and
    // not the build folder.
    fs::copy_file(OwnExecutable(), exe);
    // The current folder holds another lexidor.dat, which must play no part.
    WriteBytes(root_ / "lexidor.dat", Cp("jiný¤slovník\r\n"));
    const fs::path report = root_ / "report.txt";

    // The cases share one folder, and each prepare function sets up what lies beside the program.
    // The expected maps leave out the two paths, which are checked separately.
    const struct {
        const char* name;
        void (*prepare)(const fs::path& folder);
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"file beside the program",
         [](const fs::path& folder) { WriteBytes(folder / "lexidor.dat", Cp("čaj¤nápoj\r\nšťovík¤rostlina\r\n")); },
         {{"exists", "1"}, {"lines", "2"}, {"first_word", "čaj"}}},
        {"folder named lexidor.dat",
         [](const fs::path& folder) { fs::create_directory(folder / "lexidor.dat"); },
         {{"exists", "0"}}},
        {"nothing beside the program", [](const fs::path&) {}, {{"exists", "0"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        // remove_all clears both a file and a folder of that name, since the earlier cases leave
        // one of each. The old report goes too, so a probe that wrote nothing cannot pass on the
        // last one's values.
        fs::remove_all(czech_ / "lexidor.dat", ignored);
        fs::remove(report, ignored);
        c.prepare(czech_);

        // Run from root_, whose lexidor.dat has the first word "jiný"; a lookup in the current
        // folder would show in the report.
        const RunResult probe = RunProgram(exe, {"--probe", Utf8(report)}, root_);
        ASSERT_EQ(probe.exitCode, 0) << probe.err;
        std::map<std::string, std::string> values = ReadReport(report);
        ASSERT_TRUE(values.count("exe_dir")) << ReadBytes(report);
        // Compared as folders and not as text, because one folder can have several spellings, such
        // as a short 8.3 name.
        EXPECT_TRUE(fs::equivalent(U8Path(values["exe_dir"]), czech_)) << values["exe_dir"];
        EXPECT_EQ(U8Path(values["data_file"]), U8Path(values["exe_dir"]) / "lexidor.dat");
        // With the checked paths gone, the whole map is compared, so an unexpected extra key fails
        // as well as a missing one.
        values.erase("exe_dir");
        values.erase("data_file");
        EXPECT_EQ(values, c.expected);
    }
}

// --- lexidor-find and lexidor-import on the Windows command line -----------------------------------------------

TEST_F(WindowsTest, FindTakesCzechArgumentsAndPrintsUtf8) {
    // The tools are expected beside the test binary, where the build must put them.
    const fs::path find = ExecutableDir() / "lexidor-find.exe";
    ASSERT_TRUE(FileExists(find));
    const fs::path dict = czech_ / U8Path("slovník.dat");
    WriteBytes(dict, Cp("čaj¤nápoj z lístků\r\n"
                        "čajovna¤místo, kde se pije čaj\r\n"
                        "cukr¤sladidlo\r\n"
                        "Šťovík¤rostlina; kyselá\r\n"
                        "výrok¤řekl \"ano\" a \\ odešel\r\n"));
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
    } cases[] = {
        {{"čaj"}, 0, "čaj\tnápoj z lístků\nčajovna\tmísto, kde se pije čaj\n"},
        {{"-m", "letter", "C"}, 0, "čaj\tnápoj z lístků\nčajovna\tmísto, kde se pije čaj\ncukr\tsladidlo\n"},
        {{"-m", "contains", "ťov"}, 0, "Šťovík\trostlina; kyselá\n"},
        {{"-n", "-m", "meaning", "se pije"}, 0, "2\n"},
        {{"-m", "letter", "č"}, 0, "čaj\tnápoj z lístků\nčajovna\tmísto, kde se pije čaj\ncukr\tsladidlo\n"},
        {{"-j", "Šť"}, 0, "[\n{\"line\":4,\"word\":\"Šťovík\",\"meaning\":\"rostlina; kyselá\"}\n]\n"},
        // Quotes, a backslash and a blank inside one argument.
        {{"-m", "meaning", "\"ano\" a \\ "}, 0, "výrok\třekl \"ano\" a \\ odešel\n"},
        {{"ā"}, 2, ""}, // refused: Windows-1250 cannot hold it
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"-d", Utf8(dict)};
        std::string shown;
        // The arguments are also joined into one text, which names the case in a failure.
        for (const std::string& arg : c.args) {
            args.push_back(arg);
            shown += arg + " ";
        }
        SCOPED_TRACE(shown);
        const RunResult done = RunProgram(find, args, root_);
        EXPECT_EQ(done.exitCode, c.exitCode) << done.err;
        EXPECT_EQ(done.out, c.out);
    }
}

TEST_F(WindowsTest, ImportReadsAndWritesPathsWithCzechLetters) {
    const fs::path import = ExecutableDir() / "lexidor-import.exe";
    ASSERT_TRUE(FileExists(import));
    // A StarDict dictionary of two plain-text articles.
    const std::string first = "nápoj z lístků";
    const std::string second = "rostlina";
    // The articles lie end to end with nothing between them; only the offsets and lengths in the
    // index tell them apart.
    const std::string dict = first + second;
    const auto length = [](const std::string& text) { return static_cast<std::uint32_t>(text.size()); };
    // Each entry is the word, a null byte, then offset and length as four big-endian bytes each.
    // Lengths count UTF-8 bytes: the first article has 17, so the entries hold 0 and 17, then 17
    // and 8. The null is added as a char, because a literal with "\0" inside would end there.
    const std::string idx = std::string("čaj") + '\0' + Be32(0) + Be32(length(first)) + "šťovík" + '\0' +
                            Be32(length(first)) + Be32(length(second));
    // idxfilesize is computed from the index so that the two agree: 13 bytes for "čaj" and 18 for
    // "šťovík" make 31. The type "m" marks every article as plain text.
    WriteBytes(czech_ / U8Path("slovník.ifo"), "StarDict's dict ifo file\nversion=2.4.2\nbookname=Test\nwordcount=2\n"
                                               "idxfilesize=" +
                                                   std::to_string(idx.size()) + "\nsametypesequence=m\n");
    WriteBytes(czech_ / U8Path("slovník.idx"), idx);
    WriteBytes(czech_ / U8Path("slovník.dict"), dict);
    const fs::path out = czech_ / U8Path("výstup ř.dat");

    const RunResult done = RunProgram(import, {Utf8(czech_ / U8Path("slovník.ifo")), Utf8(out)}, root_);
    ASSERT_EQ(done.exitCode, 0) << done.err;
    EXPECT_NE(done.out.find(Utf8(out)), std::string::npos) << done.out;
    // Reading the result with the program's own loader shows that the import writes what the
    // window reads: one line an entry, the ¤ separator and Windows-1250 bytes.
    const Dictionary imported = LoadDictionary(out);
    ASSERT_EQ(imported.Count(), 2u);
    EXPECT_EQ(Cp1250ToUtf8(imported[0]), "čaj¤nápoj z lístků");
    EXPECT_EQ(Cp1250ToUtf8(imported[1]), "šťovík¤rostlina");
}

// --- the system's code page 1250 ---------------------------------------------------------------------------

TEST(WindowsCodePage, TableAgreesWithTheSystemsCodePage1250) {
    // All 256 bytes are compared, including those to which the code page assigns no character; the
    // table must give what the system gives for them too.
    for (unsigned byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const char in = static_cast<char>(byte);
        wchar_t out = 0;
        ASSERT_EQ(MultiByteToWideChar(1250, 0, &in, 1, &out, 1), 1);
        EXPECT_EQ(Cp1250ToUnicode(static_cast<unsigned char>(byte)), static_cast<char32_t>(out));
    }
    // Every character of the Basic Multilingual Plane that the system writes to 1250 without a best-fit
    // substitute has the same byte in ours, and every other one has none.
    int mismatches = 0;
    // Surrogates are skipped because they are no characters on their own. The loop ends at U+FFFF,
    // the last value one 16-bit wchar_t can hold.
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        const wchar_t in = static_cast<wchar_t>(c);
        char out = 0;
        BOOL usedDefault = FALSE;
        // Without WC_NO_BEST_FIT_CHARS a letter such as ā could come out as a plain a and pass for
        // a real match. usedDefault tells a replaced character from a true one.
        const int n = WideCharToMultiByte(1250, WC_NO_BEST_FIT_CHARS, &in, 1, &out, 1, nullptr, &usedDefault);
        // -1 is what UnicodeToCp1250 must return for a character without a byte. The cast to
        // unsigned char keeps high bytes positive: č is 232, not -24.
        const int system = n == 1 && !usedDefault ? static_cast<unsigned char>(out) : -1;
        // Every mismatch is counted but only the first ten are printed; the check after the loop
        // reports the total.
        if (UnicodeToCp1250(c) != system && ++mismatches <= 10) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << ": ours " << UnicodeToCp1250(c)
                          << ", the system's " << system;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// --- the resources a Windows build of the window links ----------------------------------------------------------

// A console takes the tools' text as whole characters, also when a write cuts one in two (the block of output
// ends inside "ž"); bytes that are not UTF-8 show as U+FFFD. Read back from the console's own screen.
TEST(WindowsConsole, TextArrivesAsWholeCharacters) {
    ::FreeConsole();
    // A process can have only one console, so the inherited one is given up first; otherwise this
    // call fails.
    ASSERT_TRUE(::AllocConsole());
    // Read and write, so that the test can place the cursor and read the screen back.
    const HANDLE screen = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                      nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    ASSERT_NE(screen, INVALID_HANDLE_VALUE);
    // The handle passes to the descriptor and then to the stream, so fclose also closes the screen
    // buffer, and a separate CloseHandle would close it twice.
    std::FILE* console = _fdopen(_open_osfhandle(reinterpret_cast<intptr_t>(screen), _O_BINARY), "wb");
    ASSERT_NE(console, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO before{};
    // Taken before anything is written: the cursor position is where the text will start and where
    // it is read back.
    if (!::GetConsoleScreenBufferInfo(screen, &before)) {
        std::fclose(console);
        ::FreeConsole();
        // Wine without a terminal gives a console with no screen to read back; Windows always has one.
        GTEST_SKIP() << "this console has no screen buffer to read back";
    }
    // The bytes C5 BE are "ž", split here over two writes. The first call must succeed with half a
    // character pending, and the second must complete it.
    EXPECT_TRUE(tools::WriteText(console, "re\xC5"));
    EXPECT_TRUE(tools::WriteText(console, "\xBEim \xFF!"));
    wchar_t shown[9] = {};
    DWORD read = 0;
    // Eight cells are read: r, e, ž, i, m, a blank, U+FFFD for the byte FF, and the exclamation
    // mark. The ninth element of the array stays null.
    ASSERT_TRUE(::ReadConsoleOutputCharacterW(screen, shown, 8, before.dwCursorPosition, &read));
    EXPECT_EQ(std::wstring(shown, read), L"re\u017Eim \uFFFD!");
    std::fclose(console);
    ::FreeConsole();
}

TEST(WindowsResources, LinkedScriptGivesTheVersionRecordAndTheIcon) {
    const fs::path exe = ExecutableDir() / "lexidor_resources_probe.exe";
    ASSERT_TRUE(FileExists(exe));
    DWORD ignored = 0;
    // The size is 0 when the file has no version record, which leaves the block empty and stops
    // the test on the next line.
    std::vector<char> block(GetFileVersionInfoSizeW(exe.c_str(), &ignored));
    ASSERT_FALSE(block.empty());
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));

    // VerQueryValueW returns pointers into block, so they are not freed and must not be used after
    // it is gone.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);

    WORD* translation = nullptr;
    ASSERT_TRUE(
        VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &size));
    // Four bytes are just one pair of words, language and code page: 0x0405 is Czech and 0x04E2 is
    // 1250.
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(translation[0], 0x0405);
    EXPECT_EQ(translation[1], 0x04E2);

    for (const auto& [name, value] : std::map<std::wstring, std::string>{{L"FileDescription", "Lexidor cizích slov"},
                                                                         {L"FileVersion", "1.0.0.0"}}) {
        wchar_t* text = nullptr;
        // The table's name is that pair in hexadecimal, 0405 and 04E2, so these texts are found
        // only if the script's string block and its translation entry agree.
        ASSERT_TRUE(VerQueryValueW(block.data(), (L"\\StringFileInfo\\040504E2\\" + name).c_str(),
                                   reinterpret_cast<void**>(&text), &size));
        EXPECT_EQ(Utf8(fs::path(std::wstring(text))), value);
    }

    // Loaded as data only: the resources can be read, but no code of the probe runs.
    HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(FindResourceW(module, L"MAINICON", MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */), nullptr);
    for (const int side : {16, 32, 48}) {
        HANDLE icon = LoadImageW(module, L"MAINICON", IMAGE_ICON, side, side, 0);
        // Only an expectation, so the remaining sizes are still tried; that is why the null check
        // follows.
        EXPECT_NE(icon, nullptr) << side;
        if (icon != nullptr) {
            // The icon was loaded without LR_SHARED, so it belongs to the caller and has to be
            // destroyed.
            DestroyIcon(static_cast<HICON>(icon));
        }
    }
    FreeLibrary(module);
}

} // namespace

int main(int argc, char** argv) {
    int count = 0;
    // argv comes in the ANSI code page, where Czech letters may be lost, so the helper modes read
    // the wide command line.
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::vector<std::wstring> args(wide, wide + count);
    // The array and its strings are one block, freed by this single call, so they are copied into
    // args first.
    LocalFree(wide);
    // The program's name counts, so "--hold" with its three values makes 5. Both helper modes
    // return before GoogleTest starts, so a helper process never runs the tests itself.
    if (count == 5 && args[1] == L"--hold") {
        return HoldOpen(args[2], args[3], args[4]);
    }
    if (count == 3 && args[1] == L"--probe") {
        return Probe(args[2]);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
