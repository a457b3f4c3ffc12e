#include "lexidor/byte_buffer.h"

#include "lexidor/platform.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <system_error>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "lexidor/dictionary.h"
#include "lexidor/input_file.h"
#include "lexidor/translate.h"

namespace lexidor {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

char* Allocate(std::size_t capacity) {
    if (capacity == 0) {
        capacity = 1;
    }
#if defined(__linux__)
    if (capacity >= kHugePage) {
        const std::size_t rounded = (capacity + kHugePage - 1) / kHugePage * kHugePage;
        if (rounded < capacity) {
            throw std::bad_alloc();
        }
        void* block = std::aligned_alloc(kHugePage, rounded);
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        ::madvise(block, rounded, MADV_HUGEPAGE); // a hint only: without huge pages the buffer still works
        return static_cast<char*>(block);
    }
#endif
    void* block = std::malloc(capacity);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return static_cast<char*>(block);
}

} // namespace

ByteBuffer::ByteBuffer(std::size_t capacity) : data_(Allocate(capacity)), capacity_(capacity) {}

ByteBuffer::~ByteBuffer() {
    std::free(data_);
}

void ByteBuffer::reserve(std::size_t capacity) {
    if (capacity <= capacity_) {
        return;
    }
    char* grown = Allocate(capacity);
    if (size_ != 0) {
        std::memcpy(grown, data_, size_);
    }
    std::free(data_);
    data_ = grown;
    capacity_ = capacity;
}

std::unique_ptr<ByteBuffer> ReadWhole(InputFile& input) {
    std::size_t filled = 0;
    try {
        // One byte more than the size the file has now, so that a file that grew meanwhile is noticed and read
        // to its end; the bytes are copied here, so later changes to the file cannot reach the dictionary.
        const std::uint64_t expected = input.SizeAtOpen();
        if (expected >= SIZE_MAX) {
            throw std::bad_alloc();
        }
        auto buffer = std::make_unique<ByteBuffer>(static_cast<std::size_t>(expected) + 1);
        for (;;) {
            if (filled == buffer->capacity()) {
                if (filled > SIZE_MAX / 2) {
                    throw std::bad_alloc();
                }
                buffer->reserve(buffer->capacity() * 2);
            }
            const std::size_t got = input.Read(buffer->data() + filled, buffer->capacity() - filled);
            if (got == 0) {
                // Short of the size it had when it was opened: cut short meanwhile (standard input has no size).
                if (filled < input.SizeAtOpen()) {
                    throw input.Failure(Tr(kFileBecameShorter));
                }
                break;
            }
            filled += got;
            buffer->set_size(filled);
        }
        return buffer;
    } catch (const std::bad_alloc&) {
        // Says how far the read came (or how large the file is, when it failed at the start).
        const std::uint64_t bytes = filled > input.SizeAtOpen() ? filled : input.SizeAtOpen();
        throw NotEnoughMemory(
            input.Failure(Format(Tr("Not enough memory to read it (%s bytes)"), {std::to_string(bytes)})), bytes);
    }
}

std::unique_ptr<ByteBuffer> ReadWholeFile(const std::filesystem::path& path) {
    InputFile input(path);
    return ReadWhole(input);
}

std::string OpenFailureText(const std::filesystem::path& path, const std::string& reason) {
    std::error_code ignored;
    std::filesystem::path full = std::filesystem::absolute(path, ignored);
    if (full.empty()) {
        full = path;
    }
    return "Cannot open file \"" + PathToUtf8(full) + "\". " + reason;
}

LoadError OpenFailure(const std::filesystem::path& path, const std::string& reason) {
    return LoadError(OpenFailureText(path, reason), reason, path);
}

} // namespace lexidor
