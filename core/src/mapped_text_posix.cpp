#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "input_file.h"
#include "lexidor/dictionary.h"
#include "lexidor/mapped_text.h"
#include "lines.h"

namespace lexidor {

namespace {

// The one mapping being read (a lookup maps one file) and whether a page of it was lost.
std::atomic<const char*> mappedFirst{nullptr};
std::atomic<std::size_t> mappedSize{0};
volatile std::sig_atomic_t pageLost = 0;
std::uintptr_t pageSize = 4096; // read once, outside the handler

// How much is made resident ahead of the search, and given back behind it, at a time.
constexpr std::size_t kPopulate = std::size_t{4} << 20;
struct sigaction previousBusHandler {};

// A page past the end of a file that shrank: a page of zeros takes its place, so the read goes on and
// CheckIntact reports it. Any other SIGBUS is handled as before.
void OnBusError(int signal, siginfo_t* info, void* context) {
    const auto* at = static_cast<const char*>(info->si_addr);
    const char* first = mappedFirst.load();
    if (first != nullptr && at >= first && at < first + mappedSize.load()) {
        void* start = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(at) & ~(pageSize - 1));
        if (::mmap(start, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            pageLost = 1;
            return;
        }
    }
    if ((previousBusHandler.sa_flags & SA_SIGINFO) != 0 && previousBusHandler.sa_sigaction != nullptr) {
        previousBusHandler.sa_sigaction(signal, info, context);
        return;
    }
    ::signal(SIGBUS, previousBusHandler.sa_handler == SIG_IGN ? SIG_DFL : previousBusHandler.sa_handler);
    ::raise(SIGBUS);
}

} // namespace

std::unique_ptr<MappedText> MappedText::Open(const std::filesystem::path& path, std::size_t stretch) {
    auto input = std::make_unique<detail::InputFile>(path);
    return std::unique_ptr<MappedText>(new MappedText(std::move(input), stretch > 0 ? stretch : 1));
}

MappedText::MappedText(std::unique_ptr<detail::InputFile> input, std::size_t stretch)
    : input_(std::move(input)), mapped_(input_->SizeAtOpen()), textSize_(mapped_), stretch_(stretch) {
    if (mapped_ == 0) {
        return;
    }
    void* at = ::mmap(nullptr, mapped_, PROT_READ, MAP_PRIVATE, input_->Descriptor(), 0);
    if (at == MAP_FAILED) {
        throw LoadError(input_->FailureText(std::strerror(errno)));
    }
    base_ = static_cast<const char*>(at);
    ::madvise(at, mapped_, MADV_SEQUENTIAL);
    pageLost = 0;
    pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    mappedSize.store(mapped_);
    mappedFirst.store(base_);
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previousBusHandler);
}

MappedText::~MappedText() {
    if (base_ != nullptr) {
        ::sigaction(SIGBUS, &previousBusHandler, nullptr);
        mappedFirst.store(nullptr);
        ::munmap(const_cast<char*>(base_), mapped_);
    }
}

bool MappedText::Next(std::string_view& text, std::size_t& firstLine) {
    if (position_ >= textSize_) {
        return false;
    }
    // The stretches given before are not read again until a Rewind; their pages go back to the system.
    // A few megabytes at a time: each call costs more than the pages it hands back.
    const std::size_t release = position_ / pageSize * pageSize;
    if (release >= released_ + kPopulate) {
        ::madvise(const_cast<char*>(base_) + released_, release - released_, MADV_DONTNEED);
        released_ = release;
    }
    // The page tables are filled a few megabytes ahead in one call: a fault per page costs far more. Older
    // systems without the call fault the pages in as they are read.
    if (position_ + stretch_ > populated_ && populated_ < mapped_) {
        const std::size_t from = position_ / pageSize * pageSize;
        const std::size_t size = std::min(mapped_ - from, kPopulate);
#if defined(MADV_POPULATE_READ)
        ::madvise(const_cast<char*>(base_) + from, size, MADV_POPULATE_READ);
#endif
        populated_ = from + size;
    }
    const char* from = base_ + position_;
    const char* end = base_ + textSize_;
    const char* stop = end;
    if (textSize_ - position_ > stretch_) {
        stop = detail::WholeLinesEnd(from, from + stretch_, end);
        if (stop == from) {
            // One line longer than a stretch comes whole, with its line break.
            stop = detail::NextLineBreak(from + stretch_, end);
            if (stop != end) {
                stop += stop[0] == '\r' && stop + 1 < end && stop[1] == '\n' ? 2 : 1;
            }
        }
    }
    std::size_t size = static_cast<std::size_t>(stop - from);
    std::size_t nul = size;
    const std::size_t lines = detail::CountLineEnds(from, size, &nul);
    if (nul != size) {
        size = nul; // a NUL ends the text
        textSize_ = position_ + size;
    }
    text = std::string_view(from, size);
    firstLine = nextLine_;
    nextLine_ += lines;
    position_ += size;
    return true;
}

void MappedText::Rewind() noexcept {
    position_ = 0;
    populated_ = 0;
    nextLine_ = 0;
    released_ = 0;
}

void MappedText::CheckIntact() const {
    struct stat info {};
    if (pageLost != 0 ||
        (::fstat(input_->Descriptor(), &info) == 0 && static_cast<std::uint64_t>(info.st_size) < mapped_)) {
        throw LoadError(input_->FailureText("The file was cut short while it was read"));
    }
}

} // namespace lexidor
