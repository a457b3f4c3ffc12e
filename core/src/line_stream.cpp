#include "lexidor/line_stream.h"

#include <cstring>

#include "input_file.h"
#include "lines.h"

namespace lexidor {

LineStream::LineStream(const std::filesystem::path& path, std::size_t bufferSize)
    : LineStream(std::make_unique<detail::InputFile>(path), bufferSize) {}

LineStream LineStream::StandardInput(std::size_t bufferSize) {
    return LineStream(std::make_unique<detail::InputFile>(detail::InputFile::StandardInput()), bufferSize);
}

LineStream::LineStream(std::unique_ptr<detail::InputFile> input, std::size_t bufferSize)
    : input_(std::move(input)), capacity_(bufferSize > 0 ? bufferSize : 1) {
    buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
    spans_.reserve(capacity_ / 32 + 16);
}

LineStream::~LineStream() = default;
LineStream::LineStream(LineStream&&) noexcept = default;

bool LineStream::Next(LineBlock& block) {
    for (;;) {
        // What the last block did not use (an unfinished line, a CR that may begin a CR LF, empty lines that may
        // turn out to be trailing ones) moves to the front and is cut again with the bytes that follow.
        if (consumed_ != 0) {
            std::memmove(buffer_.get(), buffer_.get() + consumed_, filled_ - consumed_);
            filled_ -= consumed_;
            consumed_ = 0;
        }
        if (ended_ && filled_ == 0) {
            return false;
        }
        if (!ended_) {
            if (filled_ == capacity_) {
                // One line fills the whole buffer.
                auto grown = std::make_unique_for_overwrite<char[]>(capacity_ * 2);
                std::memcpy(grown.get(), buffer_.get(), filled_);
                buffer_ = std::move(grown);
                capacity_ *= 2;
            }
            const std::size_t got = input_->Read(buffer_.get() + filled_, capacity_ - filled_);
            if (got == 0) {
                ended_ = true;
            } else if (const void* nul = std::memchr(buffer_.get() + filled_, '\0', got)) {
                filled_ = static_cast<std::size_t>(static_cast<const char*>(nul) - buffer_.get());
                ended_ = true; // a NUL ends the text; nothing after it is read
            } else {
                filled_ += got;
            }
        }
        spans_.clear();
        std::size_t rest =
            detail::CutLines(buffer_.get(), filled_, !ended_, [&](std::size_t offset, std::size_t length) {
                spans_.push_back({offset, length});
            });
        // Empty lines at the end are dropped when the text ends there, so they wait until a line follows them.
        std::size_t count = spans_.size();
        while (count != 0 && spans_[count - 1].length == 0) {
            --count;
        }
        if (!ended_ && count != spans_.size()) {
            rest = spans_[count].offset;
        }
        spans_.resize(count);
        consumed_ = ended_ ? filled_ : rest;
        if (count == 0) {
            continue; // nothing whole yet: read on (or, at the end, stop)
        }
        const Dictionary::Span& last = spans_.back();
        block = {std::string_view(buffer_.get(), last.offset + last.length), spans_, nextLine_};
        nextLine_ += count;
        return true;
    }
}

} // namespace lexidor
