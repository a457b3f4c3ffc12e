#include "byte_buffer.h"

#include "lexidor/platform.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lexidor::detail {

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

std::string OpenFailureText(const std::filesystem::path& path, const std::string& reason) {
    std::error_code ignored;
    std::filesystem::path full = std::filesystem::absolute(path, ignored);
    if (full.empty()) {
        full = path;
    }
    return "Cannot open file \"" + PathToUtf8(full) + "\". " + reason;
}

} // namespace lexidor::detail
