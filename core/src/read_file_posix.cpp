#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "byte_buffer.h"
#include "lexidor/dictionary.h"

namespace lexidor::detail {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

[[noreturn]] void Fail(const std::filesystem::path& path, int error) {
    throw LoadError(OpenFailureText(path, std::strerror(error)));
}

} // namespace

std::unique_ptr<ByteBuffer> ReadWholeFile(const std::filesystem::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        Fail(path, errno);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        Fail(path, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        Fail(path, EISDIR);
    }
    try {
        // One byte more than the size the file has now, so that a file that grew meanwhile is noticed and read
        // to its end; the bytes are copied here, so later changes to the file cannot reach the dictionary.
        const std::size_t expected = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
        auto buffer = std::make_unique<ByteBuffer>(expected + 1);
        std::size_t filled = 0;
        for (;;) {
            if (filled == buffer->capacity()) {
                buffer->reserve(buffer->capacity() * 2);
            }
            const ssize_t got = ::read(file.get(), buffer->data() + filled, buffer->capacity() - filled);
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                Fail(path, errno);
            }
            if (got == 0) {
                break;
            }
            filled += static_cast<std::size_t>(got);
            buffer->set_size(filled);
        }
        buffer->set_size(filled);
        return buffer;
    } catch (const std::bad_alloc&) {
        throw LoadError(
            OpenFailureText(path, "Not enough memory to read it (" + std::to_string(info.st_size) + " bytes)"));
    }
}

} // namespace lexidor::detail
