// A dictionary file read piece by piece through one reused buffer, for a one-shot lookup that need not hold the
// whole file: the memory stays about the buffer's size whatever the file's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "lexidor/dictionary.h"

namespace lexidor {

class InputFile;
namespace detail {
struct UncheckedStretches;
} // namespace detail

// Gives the lines of a file as LoadDictionary would cut them, a block of whole lines at a time, numbered on
// across the blocks: the same line cutter, a NUL ends the text, trailing empty lines are dropped. A line longer
// than the buffer makes the buffer grow to hold it, up to about maxLine bytes. Empty lines are counted, not kept, until
// a line follows them; they then come as blocks of their own (empty text, spans of length 0), so a file of many
// megabytes of line breaks needs no more memory than any other.
//   "a\r\nb\r\n\r\n" in pieces of 3 bytes -> {"a"} from line 0, then {"b"} from line 1, then the end
//   "a\n\n\nb\n" -> {"a"} from line 0, {"", ""} from line 1, {"b"} from line 3
class LineStream {
public:
    // Large enough that reads are few, small enough to stay in the processor's cache between the read and the
    // scan. Each page of it costs a fault the first time it is touched, so a bigger buffer makes a lookup in a
    // short file slower (a 1.2 MB lookup took 4.1 ms with 256 KiB, 3.5 ms with 64 KiB) and a long one no faster.
    static constexpr std::size_t kDefaultBufferSize = std::size_t{64} << 10;
    // The longest line the buffer grows for; a longer one fails with a LoadError that says so, rather than
    // running the memory out. Far beyond any entry (the longest real ones are a few kilobytes).
    static constexpr std::size_t kDefaultMaxLine = std::size_t{1} << 30;
    // Opens the file as LoadDictionary does, with the same checks and failure texts (LoadError).
    explicit LineStream(const std::filesystem::path& path, std::size_t bufferSize = kDefaultBufferSize,
                        std::size_t maxLine = kDefaultMaxLine);
    // Standard input, read to its end.
    static LineStream StandardInput(std::size_t bufferSize = kDefaultBufferSize, std::size_t maxLine = kDefaultMaxLine);
    ~LineStream();
    LineStream(LineStream&&) noexcept;
    LineStream& operator=(LineStream&&) = delete;

    // The next block of one or more whole lines; false once the text has ended. The block's text is valid until
    // the next call. Throws LoadError when a read fails or a line is longer than maxLine bytes (or than the
    // memory holds): `... Line 8 is longer than 1073741824 bytes`, with the lines counted from 1 as editors count them;
    // and when the file is cut short while it is read: `... The file became shorter while it was read`.
    bool Next(LineBlock& block);

    // The next stretch of whole lines not cut into lines, for a search of text: it begins a line, ends after a
    // complete line break (or where the text ends) and holds no NUL; firstLine numbers its first line, counted
    // on across the stretches. false once the text has ended. Valid until the next call; a stream gives either
    // blocks or stretches, not both. Throws as Next does.
    //   "a\r\nb\r\n\r\nc" whole -> "a\r\nb\r\n\r\nc" from line 0
    bool NextText(std::string_view& text, std::size_t& firstLine);

    // Where the text of the last block or stretch begins in the file, so that a line can be read there again.
    std::uint64_t TextOffset() const noexcept { return bufferOffset_; }

private:
    // The Searcher's scans count the lines and look for the NUL in their own pass, and read the stretches so
    // (core/src/search_parts.h); no other caller drives the stream's count.
    friend struct detail::UncheckedStretches;
    // NextText for a caller whose own pass over each stretch counts its lines and looks for its NUL (the Searcher's
    // scans): the stretch is neither, and may hold a NUL. Account must follow each one, with how many
    // lines end in it before its first NUL and that NUL's offset (or its size); the text ends at the NUL.
    bool NextUncheckedText(std::string_view& text, std::size_t& firstLine);
    void Account(std::size_t lineEnds, std::size_t nul);

    LineStream(std::unique_ptr<InputFile> input, std::size_t bufferSize, std::size_t maxLine);
    void GrowForLongLine();
    // Moves what was not given out to the front and reads on (growing the buffer when one line fills it);
    // false once the text has ended and nothing is left.
    // Without findNul the new bytes are not looked through for a NUL, which the caller then does.
    bool Fill(bool findNul = true);
    bool NextStretch(std::string_view& text, std::size_t& firstLine, bool check);
    [[noreturn]] void FailShortened() const;
    // Ends the text at the NUL at offset nul of the buffer.
    void EndTextAt(std::size_t nul);

    std::unique_ptr<InputFile> input_;
    // From malloc, so that a long line grows it by realloc, which moves a large block's pages instead of copying
    // them: a line of 64 MiB then costs its 64 MiB, not the old and the new buffer at once.
    struct FreeBytes {
        void operator()(char* bytes) const noexcept;
    };
    std::unique_ptr<char, FreeBytes> buffer_; // not cleared first: every byte used has been read into it
    const char* data_ = nullptr;              // buffer_'s first byte
    std::size_t capacity_;
    std::uint64_t fileSize_ = 0; // the file's size when it was opened; 0 for standard input
    std::vector<Dictionary::Span> spans_;
    std::size_t filled_ = 0;         // bytes in the buffer
    std::size_t consumed_ = 0;       // bytes already given out in blocks, moved away before the next read
    std::uint64_t bufferOffset_ = 0; // where the buffer's first byte lies in the file
    std::size_t nextLine_ = 0;       // the number of the next block's first line
    std::size_t maxLine_;
    std::size_t scanned_ = 0;      // the unfinished line at the front holds no line break up to here
    std::size_t nulFree_ = 0;      // and, for NextText, no NUL up to here
    std::size_t pendingEmpty_ = 0; // empty lines read that are dropped if the text ends right after them
    std::size_t emptyToGive_ = 0;  // empty lines inside the text, given before the held block
    bool held_ = false;            // spans_ holds a block that waits behind emptyToGive_
    std::vector<Dictionary::Span> emptySpans_;
    bool ended_ = false; // the input (or the text, at a NUL) has ended
};

} // namespace lexidor
