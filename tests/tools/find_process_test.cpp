// lexidor-find as its users see it: a process with arguments, output, a message on stderr and an exit status.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

fs::path MakeTempDir() {
#ifdef _WIN32
    static int made = 0;
    const fs::path dir = fs::temp_directory_path() /
                         ("lexidor-find-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(made++));
    fs::create_directories(dir);
    return dir;
#else
    std::string pattern = (fs::temp_directory_path() / "lexidor-find-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    return pattern;
#endif
}

// Runs program with args (no shell) in cwd; stdout and stderr are caught in files (stdout in stdoutPath when
// given, and then not read back).
Result RunProgram(const fs::path& program, const std::vector<std::string>& args, const fs::path& cwd,
                  const fs::path& stdoutPath = {}) {
    static const fs::path captureDir = MakeTempDir();
    const fs::path outPath = stdoutPath.empty() ? captureDir / "out" : stdoutPath;
    const fs::path errPath = captureDir / "err";
#ifdef _WIN32
    // The same with CreateProcessW: arguments quoted as CommandLineToArgvW reads them back, UTF-8 made wide.
    const auto quoted = [](const std::string& utf8) {
        std::wstring arg(static_cast<std::size_t>(
                             MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0)),
                         L'\0');
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), arg.data(),
                            static_cast<int>(arg.size()));
        std::wstring out = L"\"";
        std::size_t backslashes = 0;
        for (const wchar_t c : arg) {
            if (c == L'\\') {
                ++backslashes;
                continue;
            }
            out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
            backslashes = 0;
            out += c;
        }
        return out.append(backslashes * 2, L'\\') + L"\"";
    };
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    HANDLE err = CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    std::wstring commandLine = quoted(program.string());
    for (const std::string& arg : args) {
        commandLine += L" " + quoted(arg);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const bool started = out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
                         CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        cwd.c_str(), &startup, &process);
    CloseHandle(out);
    CloseHandle(err);
    Result result;
    DWORD code = 0;
    if (!started) {
        return result;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    result.status = static_cast<int>(code);
#else
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(cwd.c_str()) != 0) {
            _exit(127);
        }
        std::vector<char*> argv;
        std::string name = program.string();
        argv.push_back(name.data());
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        execv(name.c_str(), argv.data());
        _exit(127);
    }
    Result result;
    int wstatus = 0;
    if (pid < 0 || waitpid(pid, &wstatus, 0) != pid) {
        return result;
    }
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
#endif
    result.out = stdoutPath.empty() ? ReadFile(outPath) : "";
    result.err = ReadFile(errPath);
    return result;
}

std::string Join(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) {
        text += " [" + arg + "]";
    }
    return text;
}

// Windows-1250 bytes, CR LF line ends.
const std::string kDictionary = "abeceda\xA4seznam p\xEDsmen; \xFApln\xFD\r\n"         // 0 abeceda¤seznam písmen; úplný
                                "Absolutn\xED\xA4naprost\xFD, \xFApln\xFD\r\n"         // 1 Absolutní¤naprostý, úplný
                                "\r\n"                                                 // 2 empty line
                                "\xE8" "aj\xA4n\xE1poj\r\n"                            // 3 čaj¤nápoj
                                "chata\xA4mal\xFD d\xF9m\r\n"                          // 4 chata¤malý dům
                                "bez odd\xEClova\xE8" "e\r\n"                          // 5 no separator
                                "\xA4jen v\xFDznam\r\n"                                // 6 separator first
                                "-ismus\xA4p\xF8\xEDpona\r\n"                          // 7 -ismus¤přípona
                                "\xC8" "ech\xA4obyvatel \xC8" "ech\r\n"                // 8 Čech¤obyvatel Čech
                                "\xE4rger\xA4zlost\r\n"                                // 9 ärger¤zlost
                                "m\xE9" "dium\xA4prost\xF8" "edn\xEDk; \xA4 znak\r\n"  // 10 médium¤prostředník; ¤ znak
                                "quote\"\\\xA4tab\there\r\n"                           // 11 quote"\¤tab<TAB>here
                                "\x80" "uro\xA4m\xECna \x84" "\x81\r\n";                  // 12 €uro¤měna „ U+0081

class FindProcess : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new fs::path(MakeTempDir());
        WriteFile(*dir_ / "dict.dat", kDictionary);
    }
    static void TearDownTestSuite() {
        fs::remove_all(*dir_);
        delete dir_;
        dir_ = nullptr;
    }
    static fs::path Dict() { return *dir_ / "dict.dat"; }
    static Result Find(std::vector<std::string> args) {
        args.insert(args.begin(), {"-d", Dict().string()});
        return RunProgram(LEXIDOR_FIND_PROGRAM, args, *dir_);
    }
    static fs::path* dir_;
};
fs::path* FindProcess::dir_ = nullptr;

TEST_F(FindProcess, PrintsMatchesInEachFormatAndMode) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
        int status;
    };
    const Case cases[] = {
        // word<TAB>meaning in UTF-8, the meaning as stored
        {{"abe"}, "abeceda\tseznam písmen; úplný\n", 0},
        {{"ABS"}, "Absolutní\tnaprostý, úplný\n", 0},
        {{"-m", "contains", "HAT"}, "chata\tmalý dům\n", 0},
        {{"--mode", "meaning", "úplný"}, "abeceda\tseznam písmen; úplný\nAbsolutní\tnaprostý, úplný\n", 0},
        {{"-m", "meaning", "bez"}, "\tbez oddělovače\n", 0},
        {{"-m", "letter", "ä"}, "ärger\tzlost\n", 0},
        {{"€u"}, "€uro\tměna „\u0081\n", 0},
        // the query is converted to Windows-1250; accented letters match only as written
        {{"-n", "čaj"}, "3\n", 0},
        {{"-n", "ČAJ"}, "", 1},
        {{"-n", "-m", "contains", "ech"}, "8\n", 0},
        {{"-n", "-m", "letter", "c"}, "3\n4\n8\n", 0},
        {{"--numbers", "-m", "letter", "C"}, "3\n4\n8\n", 0},
        {{"-n", "-m", "letter", "č"}, "", 1},
        {{"-n", "-m", "letter", "ch"}, "", 1},
        {{"-n", "ab"}, "0\n1\n", 0},
        // not trimmed
        {{"-n", "abeceda "}, "", 1},
        {{"-n", "-m", "meaning", "malý "}, "4\n", 0},
        {{"-n", "-m", "meaning", " znak"}, "10\n", 0},
        // the separator is never in a word; in a meaning only as a further separator
        {{"-n", "¤"}, "", 1},
        {{"-n", "-m", "meaning", "¤"}, "10\n", 0},
        {{"-n", "--", "-ism"}, "7\n", 0},
        {{"-n", "--", "-"}, "7\n", 0},
        {{"-n", ""}, "", 1},
        {{"-n", "zzz"}, "", 1},
        {{"-j", "zzz"}, "[]\n", 1},
        // every line, empty ones included
        {{"--all", "-n"}, "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n", 0},
        {{"--all"},
         "abeceda\tseznam písmen; úplný\nAbsolutní\tnaprostý, úplný\n\t\nčaj\tnápoj\nchata\tmalý dům\n"
         "\tbez oddělovače\n\tjen význam\n-ismus\tpřípona\nČech\tobyvatel Čech\närger\tzlost\n"
         "médium\tprostředník; ¤ znak\nquote\"\\\ttab\there\n€uro\tměna „\u0081\n",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Join(c.args));
        const Result r = Find(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(FindProcess, JsonIsOneArrayOfLineWordMeaning) {
    using nlohmann::json;
    struct Case {
        std::vector<std::string> args;
        json expected;
    };
    const Case cases[] = {
        {{"-j", "-m", "letter", "c"},
         json::array({{{"line", 3}, {"word", "čaj"}, {"meaning", "nápoj"}},
                      {{"line", 4}, {"word", "chata"}, {"meaning", "malý dům"}},
                      {{"line", 8}, {"word", "Čech"}, {"meaning", "obyvatel Čech"}}})},
        {{"--json", "quote"}, json::array({{{"line", 11}, {"word", "quote\"\\"}, {"meaning", "tab\there"}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Join(c.args));
        const Result r = Find(c.args);
        EXPECT_EQ(r.status, 0);
        ASSERT_TRUE(json::accept(r.out)) << r.out;
        EXPECT_EQ(json::parse(r.out), c.expected);
        // the keys in the documented order
        EXPECT_LT(r.out.find("\"line\""), r.out.find("\"word\""));
        EXPECT_LT(r.out.find("\"word\""), r.out.find("\"meaning\""));
    }

    const Result all = Find({"--all", "-j"});
    EXPECT_EQ(all.status, 0);
    const json entries = json::parse(all.out);
    ASSERT_EQ(entries.size(), 13u);
    EXPECT_EQ(entries[2], json({{"line", 2}, {"word", ""}, {"meaning", ""}}));
    EXPECT_EQ(entries[5], json({{"line", 5}, {"word", ""}, {"meaning", "bez oddělovače"}}));
    EXPECT_EQ(entries[6], json({{"line", 6}, {"word", ""}, {"meaning", "jen význam"}}));
    EXPECT_EQ(entries[12], json({{"line", 12}, {"word", "€uro"}, {"meaning", "měna „\u0081"}}));
}

TEST_F(FindProcess, QueryOutsideWindows1250MatchesNothingAndSaysSo) {
    for (const std::string& query : {std::string("ā"), std::string("ab€ā"), std::string("\xFF")}) {
        SCOPED_TRACE(query);
        const Result r = Find({"-m", "contains", query});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    EXPECT_EQ(Find({"-j", "ā"}).out, "[]\n");
}

TEST_F(FindProcess, BadUsageIsStatus2WithOneLineMessage) {
    const std::vector<std::string> cases[] = {
        {},                                // no query
        {"-n"},                            // no query
        {"-x", "a"},                       // unknown option
        {"-n", "-ism"},                    // a query that starts with "-" needs "--"
        {"-m", "letters", "a"},            // unknown mode
        {"-m", "0", "a"},                  // modes go by name
        {"-n", "-j", "a"},                 // one format only
        {"--all", "a"},                    // --all takes no query
        {"--all", "-m", "letter"},         // nor a mode
        {"a", "b"},                        // one query
        {"-d"},                            // missing file name
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(Join(args));
        const Result r = Find(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
}

TEST_F(FindProcess, HelpAndVersion) {
    const Result help = Find({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--all"), std::string::npos);
    EXPECT_NE(help.out.find("Examples"), std::string::npos);
    const Result version = Find({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "lexidor-find 1.0.0\n");
}

TEST_F(FindProcess, UnreadableDictionaryIsStatus2) {
    const fs::path dir = MakeTempDir();
    const fs::path locked = dir / "locked.dat";
    WriteFile(locked, kDictionary);
    fs::permissions(locked, fs::perms::none);
    struct Case {
        fs::path path;
        bool skip;
    };
    // root reads a file whatever its permissions, so the locked file only tells something for other users.
#ifdef _WIN32
    const bool readable = true; // no permission bits: "none" only makes the file read-only
#else
    const bool readable = geteuid() == 0;
#endif
    const Case cases[] = {{dir / "missing.dat", false}, {dir, false}, {locked, readable}};
    for (const Case& c : cases) {
        if (c.skip) {
            continue;
        }
        SCOPED_TRACE(c.path.string());
        const Result r = RunProgram(LEXIDOR_FIND_PROGRAM, {"-d", c.path.string(), "-n", "a"}, dir);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.path.string()), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    fs::permissions(locked, fs::perms::owner_all); // Windows deletes no read-only file
    fs::remove_all(dir);
}

TEST_F(FindProcess, FailedWriteIsStatus2) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-n", "ab"}, {"--all", "-j"}}) {
        SCOPED_TRACE(Join(args));
        std::vector<std::string> withDict = {"-d", Dict().string()};
        withDict.insert(withDict.end(), args.begin(), args.end());
        const Result r = RunProgram(LEXIDOR_FIND_PROGRAM, withDict, Dict().parent_path(), "/dev/full");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("write"), std::string::npos) << r.err;
    }
}

TEST_F(FindProcess, EmptyDictionaryPrintsNothing) {
    const fs::path dir = MakeTempDir();
    WriteFile(dir / "empty.dat", "");
    WriteFile(dir / "blank.dat", "\r\n\r\n");  // trailing empty lines are no lines
    for (const char* name : {"empty.dat", "blank.dat"}) {
        SCOPED_TRACE(name);
        const std::string path = (dir / name).string();
        EXPECT_EQ(RunProgram(LEXIDOR_FIND_PROGRAM, {"-d", path, "--all"}, dir).status, 1);
        const Result json = RunProgram(LEXIDOR_FIND_PROGRAM, {"-d", path, "--all", "-j"}, dir);
        EXPECT_EQ(json.status, 1);
        EXPECT_EQ(json.out, "[]\n");
        EXPECT_EQ(RunProgram(LEXIDOR_FIND_PROGRAM, {"-d", path, "-m", "letter", "A"}, dir).status, 1);
    }
    fs::remove_all(dir);
}

TEST_F(FindProcess, DefaultDictionaryIsTheOneBesideTheProgram) {
    const fs::path root = MakeTempDir();
    const fs::path bin = root / "bin";
    const fs::path work = root / "work";
    fs::create_directories(bin);
    fs::create_directories(work);
    const fs::path program = bin / fs::path(LEXIDOR_FIND_PROGRAM).filename();
    fs::copy_file(LEXIDOR_FIND_PROGRAM, program);
    const std::string beside = "beside\xA4the program\r\n";
    WriteFile(bin / "lexidor.dat", beside);
    WriteFile(work / "lexidor.dat", "current\xA4" "folder\r\n");

    const Result found = RunProgram(program, {"--all"}, work);
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.out, "beside\tthe program\n");

    fs::remove(bin / "lexidor.dat");
    const Result missing = RunProgram(program, {"--all"}, work);
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find((bin / "lexidor.dat").string()), std::string::npos) << missing.err;

    // It writes nothing: the working folder holds only what was there.
    EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 1);
    EXPECT_EQ(ReadFile(work / "lexidor.dat"), "current\xA4" "folder\r\n");
    fs::remove_all(root);
}

TEST_F(FindProcess, LongOutputArrivesWholeAndInOrder) {
    // More than the tool's output block, so it is written in several pieces.
    const fs::path dir = MakeTempDir();
    const std::size_t count = 80000;
    std::string dictionary;
    std::string expected;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        dictionary += "w" + n + "\xA4\xE8" "ern\xFD \xE8" "aj a k\xE1va\r\n";  // w<i>¤černý čaj a káva
        expected += "w" + n + "\tčerný čaj a káva\n";
    }
    WriteFile(dir / "big.dat", dictionary);
    const Result r = RunProgram(LEXIDOR_FIND_PROGRAM, {"-d", (dir / "big.dat").string(), "W"}, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.size(), expected.size());
    EXPECT_TRUE(r.out == expected);
    const Result json = RunProgram(LEXIDOR_FIND_PROGRAM, {"-d", (dir / "big.dat").string(), "-j", "-m", "letter", "w"}, dir);
    EXPECT_EQ(json.status, 0);
    const nlohmann::json entries = nlohmann::json::parse(json.out);
    ASSERT_EQ(entries.size(), count);
    EXPECT_EQ(entries.back(),
              nlohmann::json({{"line", count - 1}, {"word", "w79999"}, {"meaning", "černý čaj a káva"}}));
    fs::remove_all(dir);
}

} // namespace
