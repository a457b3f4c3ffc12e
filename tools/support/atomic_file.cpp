#include "atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include "lexidor/platform.h"

namespace lexidor::tools {
namespace fs = std::filesystem;

namespace {

// The few calls that are spelt differently on Windows. Paths go in their native form: wide on Windows, where a
// narrow name would be read in the ANSI code page and miss a name with Czech letters.
#ifdef _WIN32
int OpenNew(const fs::path& path) {
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long WriteSome(int fd, const char* data, std::size_t size) {
    return _write(fd, data, static_cast<unsigned>(size));
}
bool Flush(int fd) {
    return _commit(fd) == 0;
}
bool Close(int fd) {
    return _close(fd) == 0;
}
void Unlink(const wchar_t* path) {
    _wunlink(path);
}
int ProcessId() {
    return _getpid();
}
constexpr int kInterrupts[] = {SIGINT, SIGTERM};
#else
int OpenNew(const fs::path& path) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
long WriteSome(int fd, const char* data, std::size_t size) {
    return static_cast<long>(write(fd, data, size));
}
bool Flush(int fd) {
    return fsync(fd) == 0;
}
bool Close(int fd) {
    return close(fd) == 0;
}
void Unlink(const char* path) {
    unlink(path);
}
int ProcessId() {
    return static_cast<int>(getpid());
}
constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};
#endif

// The temporary file being filled, for the interrupt handler, which may only call async-signal-safe functions
// (unlink) and so cannot reach the object. One file at a time: a second one open at once is not registered.
fs::path::value_type g_tempPath[4096];
std::atomic<bool> g_haveTemp{false};
std::atomic<bool> g_slotTaken{false};

extern "C" void RemoveTempAndDie(int sig) {
    if (g_haveTemp.load()) {
        Unlink(g_tempPath);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

bool Register(const fs::path& temp) {
    const auto& text = temp.native();
    bool expected = false;
    if (text.empty() || text.size() >= std::size(g_tempPath)) {
        return false;
    }
    // Claim the slot before filling it, so that the handler never sees half a name.
    if (!g_slotTaken.compare_exchange_strong(expected, true)) {
        return false;
    }
    std::copy(text.begin(), text.end(), g_tempPath);
    g_tempPath[text.size()] = 0;
    g_haveTemp = true;
    for (int sig : kInterrupts) {
        std::signal(sig, RemoveTempAndDie);
    }
    return true;
}

void Unregister() {
    g_haveTemp = false;
    g_slotTaken = false;
    // The handlers stay: with nothing registered they only end the program as the default would.
}

WriteError Failure(const fs::path& target, const std::string& what, const std::string& reason) {
    return WriteError(PathToUtf8(target) + ": " + what + " (" + reason + ")");
}

} // namespace

AtomicFile::AtomicFile(const fs::path& target) : target_(target) {
    const auto dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        fs::path name = ".";
        name += target.filename();
        name += ".tmp-" + std::to_string(ProcessId()) + "-" + std::to_string(attempt);
        temp_ = dir / name;
        fd_ = OpenNew(temp_);
        if (fd_ < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        throw Failure(target_, "cannot create a file beside it", std::strerror(errno));
    }
    live_ = true;
    registered_ = Register(temp_);
}

AtomicFile::~AtomicFile() {
    Discard();
}

void AtomicFile::Discard() noexcept {
    if (!live_) {
        return;
    }
    if (fd_ >= 0) {
        Close(fd_);
    }
    fd_ = -1;
    std::error_code ec;
    fs::remove(temp_, ec);
    if (registered_) {
        Unregister();
    }
    registered_ = false;
    live_ = false;
}

void AtomicFile::Write(std::string_view bytes) {
    if (!live_) {
        throw WriteError(PathToUtf8(target_) + ": cannot write (the file is already closed)");
    }
    while (!bytes.empty()) {
        const auto n = WriteSome(fd_, bytes.data(), std::min<std::size_t>(bytes.size(), 1u << 30));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            Discard();
            throw Failure(target_, "cannot write", std::strerror(error));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void AtomicFile::Commit() {
    if (!live_) {
        throw WriteError(PathToUtf8(target_) + ": cannot write (the file is already closed)");
    }
    const bool flushed = Flush(fd_);
    const int flushError = errno;
    const bool closed = Close(fd_);
    const int closeError = errno;
    fd_ = -1;
    if (!flushed || !closed) {
        Discard();
        throw Failure(target_, "cannot write", std::strerror(flushed ? closeError : flushError));
    }
    std::error_code ec;
    fs::rename(temp_, target_, ec);
    if (ec) {
        Discard();
        throw Failure(target_, "cannot put the new file in place", ec.message());
    }
    if (registered_) {
        Unregister();
    }
    registered_ = false;
    live_ = false;
}

void WriteFileAtomically(const fs::path& target, std::string_view bytes) {
    AtomicFile file(target);
    file.Write(bytes);
    file.Commit();
}

} // namespace lexidor::tools
