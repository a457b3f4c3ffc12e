// Memory for a whole file's bytes, and the one function that fills it from a file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "lexidor/dictionary.h" // LoadError

namespace lexidor {

// A heap block for size bytes. Large blocks are aligned to 2 MiB and ask the system for huge pages, which
// makes the first touch of a 60 MB dictionary many times cheaper than with 4 KiB pages.
class ByteBuffer {
public:
    explicit ByteBuffer(std::size_t capacity); // throws std::bad_alloc
    ~ByteBuffer();
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    char* data() noexcept { return data_; }
    const char* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    std::size_t capacity() const noexcept { return capacity_; }
    void set_size(std::size_t size) noexcept { size_ = size; }
    // Grows to at least capacity, keeping the bytes; throws std::bad_alloc.
    void reserve(std::size_t capacity);

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

class InputFile;
// All bytes of input, to its end. Throws LoadError; when memory runs out, `... Not enough memory to read it
// (<n> bytes)` with n the bytes read so far, or the file's size when that is larger.
std::unique_ptr<ByteBuffer> ReadWhole(InputFile& input);
// All bytes of the file at path (a regular file only, see InputFile). Throws LoadError `Cannot open file "<full path>".
// <reason>`.
std::unique_ptr<ByteBuffer> ReadWholeFile(const std::filesystem::path& path);

// `Cannot open file "<full path>". <reason>`
std::string OpenFailureText(const std::filesystem::path& path, const std::string& reason);
// The LoadError of that text, carrying reason alone.
LoadError OpenFailure(const std::filesystem::path& path, const std::string& reason);

} // namespace lexidor
