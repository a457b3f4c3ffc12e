// What a tool writes on standard output, gathered in one large block and written with fwrite whenever the block
// fills up, so that the memory stays bounded whatever the amount (the matches of a lookup, the problems of a check).
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "console.h"
#include "tool.h"

namespace lexidor::tools {

class Output {
public:
    explicit Output(std::FILE* file) : file_(file) { buffer_.reserve(kBlock + kBlock / 4); }
    std::string& Buffer() { return buffer_; }
    void Append(std::string_view bytes) { buffer_.append(bytes); }
    // Call after each piece (an entry, a problem): writes the block when it is full. The first write that fails
    // (a full disk, a closed pipe) throws CannotWriteStandardOutput, so the work stops there rather than read the
    // rest of its input for nothing.
    void MaybeFlush() {
        if (buffer_.size() >= kBlock) {
            Flush();
        }
    }
    // Writes what is left and flushes the stream. Throws as MaybeFlush.
    void Finish() {
        Flush();
        if (std::fflush(file_) != 0 || std::ferror(file_) != 0) {
            throw CannotWriteStandardOutput(errno);
        }
    }

private:
    void Flush() {
        if (!WriteText(file_, buffer_)) {
            throw CannotWriteStandardOutput(errno);
        }
        buffer_.clear();
    }

    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    std::FILE* file_;
    std::string buffer_;
};

} // namespace lexidor::tools
