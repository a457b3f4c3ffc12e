#include <new>
#include <string>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX // libstdc++ for mingw defines it already
#define NOMINMAX
#endif
#include <windows.h>

#include "byte_buffer.h"
#include "lexidor/dictionary.h"

namespace lexidor::detail {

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
    throw LoadError(OpenFailureText(path, SystemReason(error)));
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace

std::unique_ptr<ByteBuffer> ReadWholeFile(const std::filesystem::path& path) {
    // Shared with readers only: the open fails while another program writes the file, and nobody can open it for
    // writing while it is read.
    Handle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        Fail(path, ::GetLastError());
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) {
        Fail(path, ::GetLastError());
    }
    try {
        auto buffer = std::make_unique<ByteBuffer>(static_cast<std::size_t>(size.QuadPart) + 1);
        std::size_t filled = 0;
        for (;;) {
            if (filled == buffer->capacity()) {
                buffer->reserve(buffer->capacity() * 2);
            }
            const std::size_t room = buffer->capacity() - filled;
            const DWORD chunk = room > 0x40000000u ? 0x40000000u : static_cast<DWORD>(room);
            DWORD got = 0;
            if (!::ReadFile(file.get(), buffer->data() + filled, chunk, &got, nullptr)) {
                Fail(path, ::GetLastError());
            }
            if (got == 0) {
                break;
            }
            filled += got;
            buffer->set_size(filled);
        }
        return buffer;
    } catch (const std::bad_alloc&) {
        throw LoadError(
            OpenFailureText(path, "Not enough memory to read it (" + std::to_string(size.QuadPart) + " bytes)"));
    }
}

} // namespace lexidor::detail
