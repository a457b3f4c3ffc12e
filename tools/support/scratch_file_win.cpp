// The scratch file on Windows (scratch_file.h): a new file in the temporary folder, opened for this process alone
// and deleted by the system when its handle closes, also when the process is ended outright.
#include <algorithm>
#include <string>
#include <system_error>

#include <windows.h>

#include "atomic_file.h" // WriteError
#include "i18n.h"
#include "lexidor/platform.h"
#include "scratch_file.h"

namespace lexidor::tools {

namespace fs = std::filesystem;

namespace {

std::string SystemReason(DWORD error) {
    return std::system_category().message(static_cast<int>(error));
}

// The class keeps the handle as an integer, so that its header does without windows.h.
HANDLE Handle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// Splits the offset into the two 32-bit halves the system takes: 5 GiB, 0x140000000, becomes
// Offset 0x40000000 and OffsetHigh 1.
OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

} // namespace

ScratchFile::ScratchFile() {
    // The folder as the system names it (TMP, TEMP, ...), checked by the creation itself.
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    // The length leaves out the closing NUL. It is 0 on failure and the size needed when the
    // buffer is too small; in both cases the current folder is used.
    folder_ = length > 0 && length <= MAX_PATH ? fs::path(std::wstring(folder, length)) : fs::path(L".");
    // Shared by all scratch files of the process, so each attempt gets a new number; the process
    // id keeps the names of running programs apart.
    static unsigned counter = 0;
    for (int attempt = 0;; ++attempt) {
        const auto name = folder_ / ("lexidor-scratch-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                     std::to_string(counter++) + ".tmp");
        // CREATE_NEW fails on a name already taken instead of opening that file, and the share
        // mode 0 refuses every other open while this handle lives.
        const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            handle_ = reinterpret_cast<std::intptr_t>(file);
            return;
        }
        const DWORD failure = ::GetLastError();
        // Only a name already taken is worth another attempt, with the next number; any other
        // failure, or the 101st clash, is thrown.
        if (failure != ERROR_FILE_EXISTS || attempt >= 100) {
            throw WriteError(PathToUtf8(folder_) + ": " + _("cannot create a temporary file in it") + " (" +
                             SystemReason(failure) + ")");
        }
    }
}

ScratchFile::~ScratchFile() {
    ::CloseHandle(Handle(handle_));
}

std::uint64_t ScratchFile::Append(std::string_view bytes) {
    const std::uint64_t at = size_;
    while (!bytes.empty()) {
        OVERLAPPED place = At(size_);
        DWORD wrote = 0;
        // WriteFile counts in 32 bits, so a large block goes out in pieces of at most 1 GiB: 5 GiB
        // take at least five rounds.
        const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        // A write of nothing counts as a failure, as the loop would otherwise never end.
        if (!::WriteFile(Handle(handle_), bytes.data(), size, &wrote, &place) || wrote == 0) {
            throw WriteError(PathToUtf8(folder_) + ": " +
                             Format(_("cannot write (%s)"), {SystemReason(::GetLastError())}));
        }
        bytes.remove_prefix(wrote);
        size_ += wrote;
    }
    return at;
}

// Works in pieces as Append does, each at its own offset. A range that runs past the appended
// bytes ends in the exception, not in a short read.
void ScratchFile::ReadAt(std::uint64_t offset, char* into, std::size_t size) {
    while (size > 0) {
        OVERLAPPED place = At(offset);
        DWORD got = 0;
        const auto part = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        if (!::ReadFile(Handle(handle_), into, part, &got, &place) || got == 0) {
            throw WriteError(PathToUtf8(folder_) + ": " +
                             Format(_("cannot read (%s)"), {SystemReason(::GetLastError())}));
        }
        into += got;
        size -= got;
        offset += got;
    }
}

} // namespace lexidor::tools
