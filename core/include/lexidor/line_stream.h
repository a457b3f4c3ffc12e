// A dictionary file read piece by piece through one reused buffer, for a one-shot lookup that need not hold the
// whole file: the memory stays about the buffer's size whatever the file's.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

#include "lexidor/dictionary.h"

namespace lexidor {

namespace detail {
class InputFile;
}

// Gives the lines of a file as LoadDictionary would cut them, a block of whole lines at a time, numbered on
// across the blocks: the same line cutter, a NUL ends the text, trailing empty lines are dropped. A line longer
// than the buffer makes the buffer grow to hold it.
//   "a\r\nb\r\n\r\n" in pieces of 3 bytes -> {"a"} from line 0, then {"b"} from line 1, then the end
class LineStream {
public:
    // Large enough that reads are few, small enough to stay in the processor's cache between the read and the
    // scan, and few pages to touch for a short file.
    static constexpr std::size_t kDefaultBufferSize = std::size_t{256} << 10;

    // Opens the file as LoadDictionary does, with the same checks and failure texts (LoadError).
    explicit LineStream(const std::filesystem::path& path, std::size_t bufferSize = kDefaultBufferSize);
    // Standard input, read to its end.
    static LineStream StandardInput(std::size_t bufferSize = kDefaultBufferSize);
    ~LineStream();
    LineStream(LineStream&&) noexcept;
    LineStream& operator=(LineStream&&) = delete;

    // The next block of one or more whole lines; false once the text has ended. The block's text is valid until
    // the next call. Throws LoadError when a read fails, and std::bad_alloc.
    bool Next(LineBlock& block);

private:
    LineStream(std::unique_ptr<detail::InputFile> input, std::size_t bufferSize);

    std::unique_ptr<detail::InputFile> input_;
    std::unique_ptr<char[]> buffer_; // not cleared first: every byte used has been read into it
    std::size_t capacity_;
    std::vector<Dictionary::Span> spans_;
    std::size_t filled_ = 0;   // bytes in the buffer
    std::size_t consumed_ = 0; // bytes already given out in blocks, moved away before the next read
    std::size_t nextLine_ = 0; // the number of the next block's first line
    bool ended_ = false;       // the input (or the text, at a NUL) has ended
};

} // namespace lexidor
