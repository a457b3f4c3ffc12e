// lexidor-import [--force] DICT.ifo OUT.dat: a StarDict dictionary -> lexidor.dat.
// Exit status: 0 done; 1 wrong usage, the output exists (without --force) or cannot be written; 2 the dictionary
// is missing or corrupt. On any failure no output file appears and an existing one is left as it was.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "importer.h"
#include "lexidor/platform.h"
#include "stardict.h"

namespace fs = std::filesystem;
using lexidor::import::ImportStarDict;
using lexidor::import::InputError;

namespace {

constexpr int kUsageOrOutput = 1;
constexpr int kBadInput = 2;

// The temporary file while it is being filled, so that an interrupt can remove it (unlink is async-signal-safe).
// It is kept in the system's native form: wide on Windows, where a narrow name would be read in the ANSI code page
// and miss a file whose name holds Czech letters.
fs::path::value_type g_tempPath[4096];
std::atomic<bool> g_haveTemp{false};

extern "C" void RemoveTempAndDie(int sig) {
    if (g_haveTemp.load())
#ifdef _WIN32
        _wunlink(g_tempPath);
#else
        unlink(g_tempPath);
#endif
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

std::string Shown(const fs::path& path) {
    const auto text = path.u8string();
    return {text.begin(), text.end()};
}

int Fail(int status, const std::string& message) {
    std::cerr << "lexidor-import: " << message << '\n';
    return status;
}

bool StderrIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

// A bar on stderr, redrawn only when the percentage moves; long imports only.
class ProgressBar {
public:
    explicit ProgressBar(bool enabled) : enabled_(enabled) {}
    void operator()(std::size_t done, std::size_t total) {
        if (!enabled_ || total < kLongImport)
            return;
        const int percent = static_cast<int>(done * 100 / total);
        if (percent == shown_)
            return;
        shown_ = percent;
        constexpr int kWidth = 40;
        const int filled = percent * kWidth / 100;
        std::fprintf(stderr, "\r[%s%s] %3d%% %zu/%zu", std::string(filled, '#').c_str(),
                     std::string(kWidth - filled, '.').c_str(), percent, done, total);
        std::fflush(stderr);
    }
    void Clear() {
        if (shown_ >= 0)
            std::fputs("\r\033[K", stderr);
    }

private:
    static constexpr std::size_t kLongImport = 5000;
    bool enabled_;
    int shown_ = -1;
};

// Creates a new file beside target that nobody else has; returns its descriptor and sets path.
int CreateTemp(const fs::path& target, fs::path& path) {
    const auto dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
#ifdef _WIN32
    const auto pid = _getpid();
#else
    const auto pid = getpid();
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path name = ".";
        name += target.filename();
        name += ".tmp-" + std::to_string(pid) + "-" + std::to_string(attempt);
        path = dir / name;
#ifdef _WIN32
        const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
#endif
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 30);
#ifdef _WIN32
        const int n = _write(fd, bytes.data() + done, static_cast<unsigned>(chunk));
#else
        const auto n = write(fd, bytes.data() + done, chunk);
#endif
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
#ifdef _WIN32
    return _commit(fd) == 0;
#else
    return fsync(fd) == 0;
#endif
}

} // namespace

int main(int argc, char** argv) {
    lexidor::UseUtf8Console();
    CLI::App app{"Turns a StarDict dictionary into a lexidor.dat: Windows-1250 text, one \"word¤meaning\" a line."};
    app.footer("Exit status: 0 done; 1 wrong usage, OUT.dat exists (without --force) or cannot be written;\n"
               "2 the dictionary is missing or corrupt. On failure OUT.dat is neither created nor changed.");
    bool force = false;
    std::string ifoArg;
    std::string outArg;
    app.add_flag("-f,--force", force, "Replace OUT.dat when it exists");
    app.add_option("DICT.ifo", ifoArg, "The dictionary's .ifo file; its .idx[.gz] and .dict[.dz] lie beside it")
        ->required();
    app.add_option("OUT.dat", outArg, "The lexidor.dat to write")->required();
    try {
        app.name("lexidor-import");
        // "/x" is a path here, not an option.
        app.allow_windows_style_options(false);
        std::vector<std::string> args = lexidor::Utf8Arguments(argc, argv);
        std::reverse(args.begin(), args.end()); // CLI11 takes them last first
        app.parse(args);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : kUsageOrOutput;
    }

    const fs::path target(reinterpret_cast<const char8_t*>(outArg.c_str()));
    const fs::path ifo(reinterpret_cast<const char8_t*>(ifoArg.c_str()));
    std::error_code ec;
    const auto status = fs::symlink_status(target, ec);
    if (fs::exists(status)) {
        if (fs::is_directory(fs::status(target, ec)))
            return Fail(kUsageOrOutput, Shown(target) + ": is a folder");
        if (!force)
            return Fail(kUsageOrOutput, Shown(target) + ": already exists; add --force to replace it");
    }

    std::string bytes;
    lexidor::import::ImportSummary summary;
    ProgressBar bar(StderrIsTerminal());
    try {
        summary = ImportStarDict(ifo, bytes, [&bar](std::size_t done, std::size_t total) { bar(done, total); });
        bar.Clear();
    } catch (const InputError& e) {
        bar.Clear();
        return Fail(kBadInput, e.what());
    } catch (const std::bad_alloc&) {
        bar.Clear();
        return Fail(kUsageOrOutput, Shown(ifo) + ": not enough memory to import it");
    } catch (const std::exception& e) {
        bar.Clear();
        return Fail(kUsageOrOutput, Shown(ifo) + ": " + e.what());
    }

    fs::path temp;
    const int fd = CreateTemp(target, temp);
    if (fd < 0)
        return Fail(kUsageOrOutput, Shown(target) + ": cannot create a file beside it (" + std::strerror(errno) + ")");
    const fs::path::string_type& tempText = temp.native();
    if (!tempText.empty() && tempText.size() < std::size(g_tempPath)) {
        std::copy(tempText.begin(), tempText.end(), g_tempPath);
        g_tempPath[tempText.size()] = 0;
        g_haveTemp = true;
        for (int sig : {SIGINT, SIGTERM})
            std::signal(sig, RemoveTempAndDie);
#ifndef _WIN32
        std::signal(SIGHUP, RemoveTempAndDie);
#endif
    }
    const bool written = WriteAll(fd, bytes);
    const int writeErrno = errno;
#ifdef _WIN32
    const bool closed = _close(fd) == 0;
#else
    const bool closed = close(fd) == 0;
#endif
    if (!written || !closed) {
        fs::remove(temp, ec);
        return Fail(kUsageOrOutput,
                    Shown(target) + ": cannot write (" + std::strerror(written ? errno : writeErrno) + ")");
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return Fail(kUsageOrOutput, Shown(target) + ": cannot put the new file in place (" + ec.message() + ")");
    }
    g_haveTemp = false;

    std::cout << lexidor::import::SummaryText(summary) << "Wrote " << Shown(target) << '\n';
    return 0;
}
