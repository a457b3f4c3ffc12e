#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lexidor/byte_buffer.h"
#include "lexidor/dictionary.h"
#include "lexidor/input_file.h"

namespace lexidor {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& reason) {
    throw OpenFailure(path, reason);
}

// A mapped file that another program cuts short loses the pages past its new end, and touching one raises
// SIGBUS, which would end the program without a word. The guard puts a page of zeros in place of the lost one
// and notes the loss, so that the reader finds out at its next look and says so. Each mapped window holds one of
// a few slots; a file that finds none free is read instead.
struct GuardSlot {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0}; // 0: free
    std::atomic<bool> taken{false};
    std::atomic<bool> lost{false};
};
static_assert(std::atomic<std::uintptr_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the guard reads the slots inside a signal handler");

constexpr int kGuardSlots = 16;
GuardSlot guardSlots[kGuardSlots];
struct sigaction busActionBefore {};
std::uintptr_t pageSize = 4096;

extern "C" void OnBusError(int signal, siginfo_t* info, void* context) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (info->si_code > 0) { // raised by a fault, not sent by another process
        for (GuardSlot& slot : guardSlots) {
            if (at >= slot.begin.load() && at < slot.end.load()) {
                void* page = reinterpret_cast<void*>(at & ~(pageSize - 1));
                if (::mmap(page, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
                    slot.lost.store(true);
                    return; // the read is done again, and finds zeros
                }
            }
        }
    }
    // Not a window of ours: the signal does what it did before the guard came. A fault happens again when this
    // returns; a signal that was sent is sent again.
    ::sigaction(SIGBUS, &busActionBefore, nullptr);
    if (info->si_code <= 0) {
        ::raise(signal);
    }
    (void)context;
}

bool InstallBusGuard() noexcept {
    static const bool installed = [] {
        if (const long size = ::sysconf(_SC_PAGESIZE); size > 0) {
            pageSize = static_cast<std::uintptr_t>(size);
        }
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &busActionBefore) == 0;
    }();
    return installed;
}

int TakeGuardSlot() noexcept {
    for (int i = 0; i < kGuardSlots; ++i) {
        if (!guardSlots[i].taken.exchange(true)) {
            guardSlots[i].lost.store(false);
            return i;
        }
    }
    return -1;
}

} // namespace

InputFile::InputFile(const std::filesystem::path& path) : path_(path) {
    // O_NONBLOCK: opening a named pipe would otherwise wait for a writer; the type is checked right after.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        Fail(path, std::strerror(errno));
    }
    owned_ = true;
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        const int error = errno;
        ::close(std::exchange(fd_, -1));
        Fail(path, std::strerror(error));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(std::exchange(fd_, -1));
        Fail(path, S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "Not a regular file");
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags != -1) {
        ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    }
    sizeAtOpen_ = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

InputFile InputFile::StandardInput() {
    InputFile input;
    input.standardInput_ = true;
    input.fd_ = STDIN_FILENO;
    return input;
}

InputFile::InputFile(InputFile&& other) noexcept
    : path_(std::move(other.path_)), standardInput_(other.standardInput_), owned_(std::exchange(other.owned_, false)),
      fd_(std::exchange(other.fd_, -1)), window_(std::exchange(other.window_, nullptr)),
      windowSize_(std::exchange(other.windowSize_, 0)), guard_(std::exchange(other.guard_, -1)),
      sizeAtOpen_(other.sizeAtOpen_) {}

InputFile::~InputFile() {
    if (window_ != nullptr) {
        guardSlots[guard_].end.store(0);
        ::munmap(window_, windowSize_);
    }
    if (guard_ >= 0) {
        guardSlots[guard_].taken.store(false);
    }
    if (owned_ && fd_ >= 0) {
        ::close(fd_);
    }
}

std::size_t InputFile::MapAlignment() noexcept {
    (void)InstallBusGuard();
    return static_cast<std::size_t>(pageSize);
}

const char* InputFile::MapWindow(std::uint64_t offset, std::size_t size) {
    if (standardInput_ || size == 0 || !InstallBusGuard()) {
        return nullptr;
    }
    if (guard_ < 0 && (guard_ = TakeGuardSlot()) < 0) {
        return nullptr;
    }
    GuardSlot& slot = guardSlots[guard_];
    if (window_ != nullptr) {
        slot.end.store(0);
        ::munmap(window_, windowSize_);
        window_ = nullptr;
    }
    // No MAP_POPULATE: a fault maps the pages around it, a whole large folio of the page cache at once, which
    // is cheaper than setting every page up front (4.2 against 4.7 ms for 38 MB).
    void* window = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd_, static_cast<off_t>(offset));
    if (window == MAP_FAILED) {
        return nullptr;
    }
    window_ = window;
    windowSize_ = size;
    slot.begin.store(reinterpret_cast<std::uintptr_t>(window));
    slot.end.store(reinterpret_cast<std::uintptr_t>(window) + size);
    return static_cast<const char*>(window);
}

bool InputFile::BytesLost() const noexcept {
    return guard_ >= 0 && guardSlots[guard_].lost.load();
}

std::uint64_t InputFile::SizeNow() const noexcept {
    struct stat info {};
    if (standardInput_ || ::fstat(fd_, &info) != 0 || info.st_size < 0) {
        return sizeAtOpen_;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

std::size_t InputFile::Read(char* into, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd_, into, size);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            FailWithSystemError();
        }
    }
}

std::size_t InputFile::ReadAt(std::uint64_t offset, char* into, std::size_t size) {
    for (;;) {
        const ssize_t got = ::pread(fd_, into, size, static_cast<off_t>(offset));
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            FailWithSystemError();
        }
    }
}

std::string InputFile::FailureText(const std::string& reason) const {
    return standardInput_ ? "Cannot read standard input. " + reason : OpenFailureText(path_, reason);
}

LoadError InputFile::Failure(const std::string& reason) const {
    return LoadError(FailureText(reason), reason, path_); // path_ is empty for standard input
}

void InputFile::FailWithSystemError() const {
    throw Failure(std::strerror(errno));
}

} // namespace lexidor
