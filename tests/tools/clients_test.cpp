// The exports read by the real programs, which nobody here wrote: sdcv looks up every headword and variant of the
// real dictionary in the StarDict export, dictd (started here on a free loopback port) answers dict for a sample
// of headwords, and dictzip takes both .dict.dz files. Each test is skipped, with the reason, when its program is
// not installed (scripts/setup.sh installs them).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dictd/dictd.h"
#include "dictd/dictd_writer.h"
#include "file_bytes.h"
#include "inflate.h"
#include "lexidor/dictionary.h"
#include "lexidor/variants.h"
#include "run_program.h"
#include "stardict/stardict.h"
#include "stardict/stardict_writer.h"
#include "table/table_writer.h"
#include "temp_dir.h"

extern char** environ;

namespace lexidor::formats {
namespace {

namespace fs = std::filesystem;
using test::RunProgram;
using test::RunResult;

// The program's full path from PATH (and the system folders, where dictd lives), or empty.
fs::path Installed(const std::string& name) {
    std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    path += ":/usr/sbin:/sbin";
    std::istringstream folders(path);
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder) / name;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// StarDict's key of a word: ASCII letters without case.
std::string AsciiLower(std::string word) {
    for (char& c : word) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return word;
}

using test::ReadBytes;

// The real dictionary exported by the built lexidor-export into a folder of its own.
struct Exported {
    test::TempDir dir;
    std::vector<Entry> entries;
    explicit Exported(const std::string& out, std::vector<std::string> options = {}) {
        fs::permissions(*dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        options.insert(options.end(), {LEXIDOR_BUILT_DICTIONARY, (*dir / out).string()});
        const RunResult run = RunProgram(LEXIDOR_EXPORT_EXE, options);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        DatEntries dat(LEXIDOR_BUILT_DICTIONARY);
        dat.ForEach([&](const EntryView& entry) {
            entries.push_back({std::string(entry.word), std::string(entry.meaning)});
        });
    }
};

TEST(Clients, SdcvFindsEveryHeadwordAndVariantWithItsMeaning) {
    const fs::path sdcv = Installed("sdcv");
    if (sdcv.empty()) {
        GTEST_SKIP() << "sdcv is not installed (scripts/setup.sh installs it)";
    }
    Exported exported("lexidor.ifo");
    // sdcv keeps a cache of its own: in the test's folder, not the user's.
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    setenv("HOME", (*exported.dir).c_str(), 1);
    setenv("XDG_CACHE_HOME", (*exported.dir).c_str(), 1);

    struct Query {
        std::string word;
        std::size_t entry;
    };
    std::vector<Query> queries;
    for (std::size_t i = 0; i < exported.entries.size(); ++i) {
        const std::string& word = exported.entries[i].word;
        // sdcv reads "*", "?", "\" and a leading "/" or "|" as a pattern; none of the real words has them.
        ASSERT_EQ(word.find_first_of("*?\\"), std::string::npos) << word;
        queries.push_back({word, i});
        for (const auto variant : HeadwordVariants(word)) {
            if (variant != word) {
                queries.push_back({std::string(variant), i});
            }
        }
    }
    std::map<std::string, std::set<std::size_t>> holdersOf; // the entries that hold a word, by its StarDict key
    for (const Query& query : queries) {
        holdersOf[AsciiLower(query.word)].insert(query.entry);
    }
    std::size_t checked = 0;             // words only one entry holds, each found with exactly that entry's meaning
    constexpr std::size_t kBatch = 1000; // words a call, well inside the limit of a command line
    for (std::size_t from = 0; from < queries.size(); from += kBatch) {
        // "--" lets a word begin with "-"; this sdcv answers it as a word of its own (nothing found).
        std::vector<std::string> args = {"-n", "-e", "-j", "-x", "-0", "-1", "--data-dir", (*exported.dir).string(),
                                         "--"};
        const std::size_t to = std::min(queries.size(), from + kBatch);
        for (std::size_t q = from; q < to; ++q) {
            args.push_back(queries[q].word);
        }
        const RunResult run = RunProgram(sdcv, args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> lines;
        std::istringstream answer(run.out);
        for (std::string line; std::getline(answer, line);) {
            lines.push_back(line);
        }
        if (lines.size() == to - from + 1) {
            EXPECT_EQ(lines.front(), "[]");
            lines.erase(lines.begin());
        }
        ASSERT_EQ(lines.size(), to - from);
        for (std::size_t q = from; q < to; ++q) {
            // sdcv gives one article a dictionary for a word that several entries hold (as "Aleluja" and
            // "aleluja", which StarDict's order does not tell apart): then it must be one of theirs.
            const auto& holders = holdersOf[AsciiLower(queries[q].word)];
            const auto results = nlohmann::json::parse(lines[q - from]);
            EXPECT_FALSE(results.empty()) << "\"" << queries[q].word << "\" not found";
            bool ours = false;
            for (const auto& result : results) {
                bool known = false;
                for (const std::size_t j : holders) {
                    const Entry& entry = exported.entries[j];
                    known = known || (result["word"] == entry.word &&
                                      result["definition"] == "\n" + MeaningLines(entry.meaning));
                }
                EXPECT_TRUE(known) << "\"" << queries[q].word << "\" -> " << result.dump();
                const Entry& entry = exported.entries[queries[q].entry];
                ours = ours ||
                       (result["word"] == entry.word && result["definition"] == "\n" + MeaningLines(entry.meaning));
            }
            if (holders.size() == 1) {
                EXPECT_TRUE(ours) << "\"" << queries[q].word << "\" -> " << lines[q - from];
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, exported.entries.size()); // the variants too
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CACHE_HOME");
}

// A dictd of its own: configuration, log and pid file in the export's folder, a free port on 127.0.0.1, ended by
// its process id.
class Dictd {
public:
    Dictd(const fs::path& dictd, const fs::path& dir, const std::string& name) {
        port_ = FreePort();
        const fs::path config = dir / "dictd.conf";
        std::ofstream(config) << "database " << name << " { data \"" << (dir / (name + ".dict.dz")).string()
                              << "\" index \"" << (dir / (name + ".index")).string() << "\" }\n";
        // Run as root, dictd goes on as an unprivileged user, who must still write its log.
        const fs::path log = dir / "dictd.log";
        std::ofstream(log).flush();
        fs::permissions(log, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
        log_ = log;
        std::vector<std::string> args = {dictd.string(),
                                         "-c",
                                         config.string(),
                                         "-p",
                                         std::to_string(port_),
                                         "--listen-to",
                                         "127.0.0.1",
                                         "--pid-file",
                                         (dir / "dictd.pid").string(),
                                         "-L",
                                         log.string(),
                                         "--locale",
                                         "C.UTF-8",
                                         "-d",
                                         "nodetach"};
        std::vector<char*> argv;
        for (auto& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        // It logs to the file; its copy of the log on the terminal would only clutter the test's output.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Dictd() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    Dictd(const Dictd&) = delete;
    Dictd& operator=(const Dictd&) = delete;

    // Waits until the server takes connections; false when it ended or did not within ten seconds.
    bool Ready() const {
        for (int i = 0; i < 200 && pid_ > 0; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                return false;
            }
            const int s = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address = Loopback(port_);
            const bool up = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            close(s);
            if (up) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    int Port() const { return port_; }
    std::string Log() const { return ReadBytes(log_); }

private:
    static sockaddr_in Loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }
    // A port the system gives out now; free for the moment it takes dictd to start.
    static int FreePort() {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        socklen_t size = sizeof address;
        bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
        close(s);
        return ntohs(address.sin_port);
    }
    pid_t pid_ = -1;
    int port_ = 0;
    fs::path log_;
};

TEST(Clients, DictdAnswersDictForSampledHeadwords) {
    const fs::path dictd = Installed("dictd"), dict = Installed("dict");
    if (dictd.empty() || dict.empty()) {
        GTEST_SKIP() << "dictd or dict is not installed (scripts/setup.sh installs them)";
    }
    Exported exported("cizi.index");
    Dictd server(dictd, *exported.dir, "cizi");
    ASSERT_TRUE(server.Ready()) << server.Log();

    // Every 500th entry, the first and the last, and every variant of them.
    std::vector<std::size_t> sample = {0, exported.entries.size() - 1};
    for (std::size_t i = 250; i < exported.entries.size(); i += 500) {
        sample.push_back(i);
    }
    for (const std::size_t i : sample) {
        const Entry& entry = exported.entries[i];
        std::vector<std::string> words = {entry.word};
        for (const auto variant : HeadwordVariants(entry.word)) {
            words.emplace_back(variant);
        }
        for (const std::string& word : words) {
            const RunResult run = RunProgram(dict, {"-h", "127.0.0.1", "-p", std::to_string(server.Port()), "-d",
                                                    "cizi", "-s", "exact", "--", word});
            EXPECT_EQ(run.exitCode, 0) << word << ": " << run.err;
            // The article as dict shows it: each line indented by two blanks.
            std::string article = "  " + entry.word + "\n";
            std::istringstream lines(MeaningLines(entry.meaning));
            for (std::string line; std::getline(lines, line);) {
                article += "  " + line + "\n";
            }
            EXPECT_NE(run.out.find(article), std::string::npos) << word << " ->\n" << run.out;
        }
    }
}

// The exports with --forms: sdcv and dict find an entry by a form of its headword, one that Hunspell's own list
// inflects and one inflected as the words that end alike, and the plain export keeps finding only headwords.
TEST(Clients, SdcvAndDictFindAnEntryByItsForms) {
    const fs::path sdcv = Installed("sdcv"), dictd = Installed("dictd"), dict = Installed("dict");
    if (sdcv.empty() || dictd.empty() || dict.empty()) {
        GTEST_SKIP() << "sdcv, dictd or dict is not installed (scripts/setup.sh installs them)";
    }
    if (!fs::exists("/usr/share/hunspell/cs_CZ.aff")) {
        GTEST_SKIP() << "hunspell-cs is not installed (scripts/setup.sh installs it)";
    }
    const std::pair<std::string, std::string> forms[] = {{"abstrakcemi", "abstrakce"},
                                                         {"režimech", "režim"},
                                                         {"algoritmy", "algoritmus"},
                                                         {"pleonazmy", "pleonazmus, pleonasmus"}};
    const auto meaningOf = [](const Exported& exported, const std::string& word) {
        for (const Entry& entry : exported.entries) {
            if (entry.word == word) {
                return MeaningLines(entry.meaning);
            }
        }
        return std::string("(no entry)");
    };

    Exported stardict("lexidor.ifo", {"--forms"});
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    setenv("HOME", (*stardict.dir).c_str(), 1);
    setenv("XDG_CACHE_HOME", (*stardict.dir).c_str(), 1);
    for (const auto& [form, headword] : forms) {
        SCOPED_TRACE(form);
        const RunResult run = RunProgram(sdcv, {"-n", "-e", "-j", "--data-dir", (*stardict.dir).string(), form});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const auto results = nlohmann::json::parse(run.out);
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(results[0]["word"], headword);
        EXPECT_EQ(results[0]["definition"], "\n" + meaningOf(stardict, headword));
    }
    Exported plain("lexidor.ifo");
    const RunResult none = RunProgram(sdcv, {"-n", "-e", "-j", "--data-dir", (*plain.dir).string(), "abstrakcemi"});
    EXPECT_EQ(nlohmann::json::parse(none.out), nlohmann::json::array());
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CACHE_HOME");

    Exported index("cizi.index", {"--forms"});
    Dictd server(dictd, *index.dir, "cizi");
    ASSERT_TRUE(server.Ready()) << server.Log();
    for (const auto& [form, headword] : forms) {
        SCOPED_TRACE(form);
        const RunResult run = RunProgram(
            dict, {"-h", "127.0.0.1", "-p", std::to_string(server.Port()), "-d", "cizi", "-s", "exact", "--", form});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("\n  " + headword + "\n"), std::string::npos) << run.out;
    }
}

TEST(Clients, DictzipTakesBothDictFiles) {
    const fs::path dictzip = Installed("dictzip");
    if (dictzip.empty()) {
        GTEST_SKIP() << "dictzip is not installed (scripts/setup.sh installs it)";
    }
    for (const std::string out : {"stardict.ifo", "dictd.index"}) {
        SCOPED_TRACE(out);
        Exported exported(out);
        const fs::path dz = *exported.dir / (fs::path(out).stem().string() + ".dict.dz");
        const RunResult test = RunProgram(dictzip, {"-t", dz.string()});
        EXPECT_EQ(test.exitCode, 0) << test.err;
        // -t reads only the header; the whole text and a stretch read through the chunk table show the rest.
        const std::string text = test::InflateDictData(ReadBytes(dz), dz);
        const RunResult whole = RunProgram(dictzip, {"-d", "-c", dz.string()});
        EXPECT_EQ(whole.exitCode, 0) << whole.err;
        EXPECT_TRUE(whole.out == text);
        const std::uint64_t start = text.size() / 2, size = 100000; // across a chunk boundary
        const RunResult part = RunProgram(dictzip, {"-d", "-c", "-S", formats::EncodeDictdNumber(start), "-E",
                                                    formats::EncodeDictdNumber(size), dz.string()});
        EXPECT_EQ(part.exitCode, 0) << part.err;
        EXPECT_TRUE(part.out == text.substr(start, size));
    }
}

} // namespace
} // namespace lexidor::formats
