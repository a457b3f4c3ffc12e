#include <new>
#include <string>
#include <utility>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX // libstdc++ for mingw defines it already
#define NOMINMAX
#endif
#include <windows.h>

#include "lexidor/byte_buffer.h"
#include "lexidor/dictionary.h"
#include "lexidor/input_file.h"
#include "lexidor/translate.h"

namespace lexidor {

namespace {

std::string SystemReason(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = length != 0 ? std::wstring(text, length) : L"System error " + std::to_wstring(error);
    if (text != nullptr) {
        ::LocalFree(text);
    }
    // The system's texts end in a full stop and a line break; the description adds its own ending.
    while (!reason.empty() &&
           (reason.back() == L'\r' || reason.back() == L'\n' || reason.back() == L' ' || reason.back() == L'.')) {
        reason.pop_back();
    }
    const int bytes =
        ::WideCharToMultiByte(CP_UTF8, 0, reason.data(), static_cast<int>(reason.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, reason.data(), static_cast<int>(reason.size()), utf8.data(), bytes, nullptr,
                          nullptr);
    return utf8;
}

[[noreturn]] void Fail(const std::filesystem::path& path, DWORD error) {
    throw OpenFailure(path, SystemReason(error));
}

} // namespace

InputFile::InputFile(const std::filesystem::path& path) : path_(path) {
    // Shared with readers only: the open fails while another program writes the file, and nobody can open it for
    // writing while it is read.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        Fail(path, ::GetLastError());
    }
    handle_ = file;
    owned_ = true;
    // Only a file on disk: a pipe or a device such as CON could block or never end.
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(std::exchange(handle_, nullptr));
        throw OpenFailure(path, Tr("Not a regular file"));
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size)) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(std::exchange(handle_, nullptr));
        Fail(path, error);
    }
    sizeAtOpen_ = size.QuadPart > 0 ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

InputFile InputFile::StandardInput() {
    InputFile input;
    input.standardInput_ = true;
    input.handle_ = ::GetStdHandle(STD_INPUT_HANDLE);
    return input;
}

InputFile::InputFile(InputFile&& other) noexcept
    : path_(std::move(other.path_)), standardInput_(other.standardInput_), owned_(std::exchange(other.owned_, false)),
      handle_(std::exchange(other.handle_, nullptr)), sizeAtOpen_(other.sizeAtOpen_) {}

InputFile::~InputFile() {
    if (owned_ && handle_ != nullptr) {
        ::CloseHandle(handle_);
    }
}

std::size_t InputFile::Read(char* into, std::size_t size) {
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) {
        return 0; // no standard input at all
    }
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!::ReadFile(handle_, into, chunk, &got, nullptr)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_BROKEN_PIPE) {
            return 0; // the writing end of a pipe has closed: the end of the input
        }
        throw Failure(SystemReason(error));
    }
    return got;
}

std::size_t InputFile::ReadAt(std::uint64_t offset, char* into, std::size_t size) {
    // With an offset in the OVERLAPPED, ReadFile on a synchronous handle reads from there.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!::ReadFile(handle_, into, chunk, &got, &at)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_HANDLE_EOF) {
            return 0;
        }
        throw Failure(SystemReason(error));
    }
    return got;
}

std::string InputFile::FailureText(const std::string& reason) const {
    return standardInput_ ? "Cannot read standard input. " + reason : OpenFailureText(path_, reason);
}

LoadError InputFile::Failure(const std::string& reason) const {
    return LoadError(FailureText(reason), reason, path_); // path_ is empty for standard input
}

void InputFile::FailWithSystemError() const {
    throw Failure(SystemReason(::GetLastError()));
}

} // namespace lexidor
