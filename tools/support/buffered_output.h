// What a tool writes, gathered in one large block and handed on whenever the block fills up, so that the memory
// stays bounded whatever the amount: the matches of a lookup and the problems of a check on standard output, each
// file of an export into its temporary file.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "console.h"
#include "i18n.h"
#include "tool.h"

namespace lexidor::tools {

class Output {
public:
    // Standard output (or any stream in its place): a write that fails throws CannotWriteStandardOutput.
    explicit Output(std::FILE* file) : file_(file) { buffer_.reserve(kBlock + kBlock / 4); }
    // Another sink, which throws its own errors: Output([&](std::string_view b) { file.Write(b); }).
    explicit Output(std::function<void(std::string_view)> sink) : sink_(std::move(sink)) {}

    std::string& Buffer() { return buffer_; }
    void Append(std::string_view bytes) { buffer_.append(bytes); }
    // Appends bytes, or hands a piece of a block or more straight on after what is held: a long line is not
    // copied once more.
    void Write(std::string_view bytes) {
        if (buffer_.size() + bytes.size() > kBlock) {
            Flush();
        }
        if (bytes.size() >= kBlock) {
            Hand(bytes);
        } else {
            buffer_.append(bytes);
        }
    }
    // Call after each piece (an entry, a problem): hands the block on when it is full. The first write that fails
    // (a full disk, a closed pipe) throws, so the work stops there rather than read the rest of its input for
    // nothing.
    void MaybeFlush() {
        if (buffer_.size() >= kBlock) {
            Flush();
        }
    }
    // Hands on what is held.
    void Flush() {
        Hand(buffer_);
        buffer_.clear();
    }
    // Hands on what is left and flushes the stream. Throws as MaybeFlush.
    void Finish() {
        Flush();
        if (file_ != nullptr && (std::fflush(file_) != 0 || std::ferror(file_) != 0)) {
            throw CannotWriteStandardOutput(errno);
        }
    }

    // Finish for the summary of files already in place, which stay: a failure says that they are whole and only
    // the summary is lost, so that nobody takes the status for a failed write and makes them again.
    //   "standard output: cannot write (No space left on device); what was written is in place and whole, only
    //   this summary of it is lost"
    void FinishSummaryOfWritten() {
        try {
            Finish();
        } catch (const ToolError& e) {
            throw ToolError(
                e.Kind(), "",
                Format(_("%s; what was written is in place and whole, only this summary of it is lost"), {e.what()}));
        }
    }

private:
    void Hand(std::string_view bytes) {
        if (file_ == nullptr) {
            if (!bytes.empty()) {
                sink_(bytes);
            }
        } else if (!WriteText(file_, bytes)) {
            throw CannotWriteStandardOutput(errno);
        }
    }

    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    std::FILE* file_ = nullptr;
    std::function<void(std::string_view)> sink_;
    std::string buffer_;
};

} // namespace lexidor::tools
