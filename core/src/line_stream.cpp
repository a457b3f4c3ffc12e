#include "lexidor/line_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "lexidor/input_file.h"
#include "lexidor/lines.h"
#include "lexidor/translate.h"

namespace lexidor {

namespace {

// How many counted empty lines one block gives at most.
constexpr std::size_t kEmptyBlock = 4096;

} // namespace

LineStream::LineStream(const std::filesystem::path& path, std::size_t bufferSize, std::size_t maxLine)
    : LineStream(std::make_unique<InputFile>(path), bufferSize, maxLine) {}

LineStream LineStream::StandardInput(std::size_t bufferSize, std::size_t maxLine) {
    return LineStream(std::make_unique<InputFile>(InputFile::StandardInput()), bufferSize, maxLine);
}

LineStream::LineStream(std::unique_ptr<InputFile> input, std::size_t bufferSize, std::size_t maxLine)
    : input_(std::move(input)), capacity_(bufferSize > 0 ? bufferSize : 1), maxLine_(maxLine) {
    // The file is read into the buffer, never mapped: a map of a file that another program cuts short faults
    // where its bytes were lost, which a reader cannot answer safely; a read finds the end early and says so.
    fileSize_ = input_->SizeAtOpen();
    buffer_.reset(static_cast<char*>(std::malloc(capacity_)));
    if (!buffer_) {
        throw std::bad_alloc();
    }
    data_ = buffer_.get();
    spans_.reserve(capacity_ / 32 + 16);
}

void LineStream::FreeBytes::operator()(char* bytes) const noexcept {
    std::free(bytes);
}

LineStream::~LineStream() = default;
LineStream::LineStream(LineStream&&) noexcept = default;

void LineStream::GrowForLongLine() {
    // The whole buffer is one unfinished line (but for a CR at its end that may begin a CR LF); a line of
    // maxLine_ bytes and its CR LF fit in maxLine_ + 2. The message counts lines from 1, as editors do.
    const std::size_t line = nextLine_ + pendingEmpty_ + 1;
    if (capacity_ >= maxLine_ + 2) {
        throw input_->Failure(
            Format(Tr("Line %s is longer than %s bytes"), {std::to_string(line), std::to_string(maxLine_)}));
    }
    const std::size_t grown = capacity_ > (maxLine_ + 2) / 2 ? maxLine_ + 2 : capacity_ * 2;
    // On failure the buffer stays as it was, and is freed with the stream.
    char* bigger = static_cast<char*>(std::realloc(buffer_.get(), grown));
    if (bigger == nullptr) {
        throw input_->Failure(Format(Tr("Not enough memory for line %s (over %s bytes)"),
                                     {std::to_string(line), std::to_string(filled_)}));
    }
    (void)buffer_.release(); // realloc freed or kept it
    buffer_.reset(bigger);
    data_ = buffer_.get();
    capacity_ = grown;
}

void LineStream::FailShortened() const {
    throw input_->Failure(Tr(kFileBecameShorter));
}

void LineStream::EndTextAt(std::size_t nul) {
    filled_ = nul;
    ended_ = true; // a NUL ends the text; nothing after it is read or given
}

bool LineStream::Fill(bool findNul) {
    if (consumed_ != 0) {
        std::memmove(buffer_.get(), buffer_.get() + consumed_, filled_ - consumed_);
        filled_ -= consumed_;
        bufferOffset_ += consumed_;
        consumed_ = 0;
    }
    if (ended_) {
        return filled_ != 0;
    }
    if (filled_ == capacity_) {
        GrowForLongLine();
    }
    const std::size_t got = input_->Read(buffer_.get() + filled_, capacity_ - filled_);
    if (got == 0) {
        // A file read to an end short of the size it had when it was opened was cut short meanwhile (standard
        // input has no size).
        if (bufferOffset_ + filled_ < fileSize_) {
            FailShortened();
        }
        ended_ = true;
    } else if (const void* nul = findNul ? std::memchr(buffer_.get() + filled_, '\0', got) : nullptr) {
        EndTextAt(static_cast<std::size_t>(static_cast<const char*>(nul) - buffer_.get()));
    } else {
        filled_ += got;
    }
    return true;
}

bool LineStream::Next(LineBlock& block) {
    for (;;) {
        if (emptyToGive_ != 0) {
            const std::size_t count = std::min(emptyToGive_, kEmptyBlock);
            if (emptySpans_.size() < count) {
                emptySpans_.assign(count, Dictionary::Span{0, 0});
            }
            block = {std::string_view(), std::span<const Dictionary::Span>(emptySpans_.data(), count), nextLine_};
            nextLine_ += count;
            emptyToGive_ -= count;
            return true;
        }
        if (held_) {
            held_ = false;
            const Dictionary::Span& last = spans_.back();
            block = {std::string_view(data_, last.offset + last.length), spans_, nextLine_};
            nextLine_ += spans_.size();
            return true;
        }
        // What the last block did not use (an unfinished line, a CR that may begin a CR LF) moves to the front
        // and is cut again with the bytes that follow; only the bytes after scanned_ are looked at again.
        if (!Fill()) {
            return false;
        }
        spans_.clear();
        const std::size_t rest = CutLines(
            data_, filled_, !ended_,
            [&](std::size_t offset, std::size_t length) {
                spans_.push_back({offset, length});
            },
            std::min(scanned_, filled_));
        // Empty lines at the end are dropped when the text ends there, so they are only counted until a line
        // follows them; their bytes are used up at once.
        std::size_t count = spans_.size();
        while (count != 0 && spans_[count - 1].length == 0) {
            --count;
        }
        const std::size_t trailing = spans_.size() - count;
        spans_.resize(count);
        consumed_ = ended_ ? filled_ : rest;
        // The unfinished rest holds no line break, but for a CR at its very end.
        scanned_ = filled_ - consumed_;
        if (scanned_ != 0 && data_[filled_ - 1] == '\r') {
            --scanned_;
        }
        if (count == 0) {
            pendingEmpty_ += trailing;
            continue; // nothing whole yet: read on (or, at the end, stop)
        }
        emptyToGive_ = std::exchange(pendingEmpty_, trailing);
        held_ = true;
    }
}

bool LineStream::NextText(std::string_view& text, std::size_t& firstLine) {
    return NextStretch(text, firstLine, true);
}

bool LineStream::NextUncheckedText(std::string_view& text, std::size_t& firstLine) {
    return NextStretch(text, firstLine, false);
}

void LineStream::Account(std::size_t lineEnds, std::size_t nul) {
    nextLine_ += lineEnds;
    if (nul < consumed_) {
        EndTextAt(nul);
        consumed_ = nul;
    }
}

bool LineStream::NextStretch(std::string_view& text, std::size_t& firstLine, bool check) {
    for (;;) {
        // The NUL that ends the text is looked for as the lines of the stretch are counted, in one pass.
        if (!Fill(false)) {
            return false;
        }
        const char* first = data_;
        std::size_t stop = filled_;
        if (!ended_) {
            // The last byte is left out of the search for the last break: a CR there may begin a CR LF. The
            // bytes before scanned_ are known to hold no break, so a long line is looked through once.
            const char* from = first + std::min(scanned_, filled_);
            const char* end = WholeLinesEnd(from, first + filled_ - 1, first + filled_);
            if (end == from) {
                // A NUL in the unfinished line ends the text there, before the line can grow past its limit.
                if (const void* nul = std::memchr(first + nulFree_, '\0', filled_ - nulFree_)) {
                    EndTextAt(static_cast<std::size_t>(static_cast<const char*>(nul) - first));
                } else {
                    nulFree_ = filled_;
                }
                scanned_ = filled_ != 0 ? filled_ - 1 : 0;
                continue; // no whole line yet: read on
            }
            stop = static_cast<std::size_t>(end - first);
        } else if (stop == 0) {
            continue; // the text ended at once, e.g. at a NUL
        }
        std::size_t lines = 0; // without check, the caller counts them (Account)
        if (check) {
            std::size_t nul = stop;
            lines = CountLineEnds(first, stop, &nul);
            if (nul < stop) {
                EndTextAt(nul);
                stop = nul;
                if (stop == 0) {
                    continue;
                }
            }
        }
        text = std::string_view(first, stop);
        firstLine = nextLine_;
        nextLine_ += lines;
        consumed_ = stop;
        nulFree_ = 0;
        // What follows the last break holds none, but for its last byte.
        scanned_ = filled_ > stop + 1 ? filled_ - stop - 1 : 0;
        return true;
    }
}

} // namespace lexidor
