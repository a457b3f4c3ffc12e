// The dictionary store: the file's bytes held once, the lines as spans into them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexidor {

class ByteBuffer;

// The description of a failed load, e.g. `Cannot open file "/x/lexidor.dat". Permission denied`, and its reason
// alone ("Permission denied") and file ("x/lexidor.dat" as the caller named it) for a caller that names the file
// in a message of its own.
class LoadError : public std::runtime_error {
public:
    explicit LoadError(const std::string& text) : std::runtime_error(text), reason_(text) {}
    LoadError(const std::string& text, std::string reason) : std::runtime_error(text), reason_(std::move(reason)) {}
    // file empty: the load read standard input.
    LoadError(const std::string& text, std::string reason, std::filesystem::path file)
        : std::runtime_error(text), reason_(std::move(reason)), file_(std::move(file)), named_(true) {}

    const std::string& Reason() const noexcept { return reason_; }
    // Whether the error says which input it is about: File() then holds it, or is empty for standard input.
    bool NamesInput() const noexcept { return named_; }
    const std::filesystem::path& File() const noexcept { return file_; }

private:
    std::string reason_;
    std::filesystem::path file_;
    bool named_ = false;
};

// A load that ran out of memory: the text says how far the read came; Bytes() is that many bytes (the file's size
// when the read failed at once). What a window tells its user in its own words.
class NotEnoughMemory : public LoadError {
public:
    NotEnoughMemory(const LoadError& error, std::uint64_t bytes) : LoadError(error), bytes_(bytes) {}
    std::uint64_t Bytes() const noexcept { return bytes_; }

private:
    std::uint64_t bytes_;
};

struct LineBlock;

class Dictionary {
public:
    struct Span {
        std::size_t offset;
        std::size_t length;
    };

    Dictionary();
    ~Dictionary();
    Dictionary(Dictionary&&) noexcept;
    Dictionary& operator=(Dictionary&&) noexcept;
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    // Cuts bytes into lines: CR LF, lone CR, lone LF end a line (so LF CR and CR CR LF end one line and then an
    // empty one); a NUL ends the text; trailing empty lines are dropped; nothing is trimmed.
    // "a\r\nb\n\r\nc\r\n\r\n" -> {"a", "b", "", "c"}
    static Dictionary FromBytes(std::string_view bytes);

    std::size_t Count() const noexcept { return count_; }
    bool Empty() const noexcept { return count_ == 0; }
    // Line n, 0-based; throws std::out_of_range outside 0..Count()-1.
    std::string_view Line(std::size_t n) const;
    std::string_view operator[](std::size_t n) const noexcept { return {data_ + spans_[n].offset, spans_[n].length}; }

    // The text the lines were cut from (up to the first NUL), for scans that run over many lines at once.
    std::string_view Text() const noexcept { return {data_, textSize_}; }
    std::span<const Span> Spans() const noexcept { return {spans_, count_}; }
    // All lines as one block, numbered from 0.
    LineBlock Lines() const noexcept;

private:
    friend Dictionary LoadDictionary(const std::filesystem::path& path);
    static Dictionary Cut(std::unique_ptr<ByteBuffer> buffer);

    // The spans live in a block of the same kind as the text: a million lines would otherwise cost thousands of
    // first-touch page faults of their own.
    std::unique_ptr<ByteBuffer> buffer_;
    std::unique_ptr<ByteBuffer> spanBuffer_;
    const char* data_ = "";
    std::size_t textSize_ = 0;
    const Span* spans_ = nullptr;
    std::size_t count_ = 0;
};

// Lines cut from one block of text by the dictionary's line rules: line i is the span spans[i] of text and has
// the number firstLine + i. A Dictionary is one such block (Dictionary::Lines); a file read piece by piece
// (LineStream) gives one per piece.
struct LineBlock {
    std::string_view text;
    std::span<const Dictionary::Span> spans;
    std::size_t firstLine = 0;

    std::size_t Count() const noexcept { return spans.size(); }
    // Line i of the block (numbered firstLine + i in the file).
    std::string_view operator[](std::size_t i) const noexcept { return text.substr(spans[i].offset, spans[i].length); }
};

// Reads the whole file in one piece and cuts it into lines (see Dictionary::FromBytes). Throws LoadError
// `Cannot open file "<full path>". <system reason>` when the file cannot be opened or read, when it is not a
// regular file (a link to one is fine; a named pipe or a device is refused without waiting or reading), and when
// there is not enough memory for it. On Windows the file is shared with readers only while it is read.
Dictionary LoadDictionary(const std::filesystem::path& path);

inline LineBlock Dictionary::Lines() const noexcept {
    return {Text(), Spans(), 0};
}

// Entry parts, worked out from a line each time:
// "abc¤x; y¤z" -> word "abc", meaning "x; y¤z"; "no separator" -> word "", meaning "no separator".
inline constexpr char kSeparator = '\xA4';                     // "¤" in Windows-1250
inline constexpr std::string_view kSeparatorUtf8 = "\xC2\xA4"; // the same character in UTF-8
std::string_view EntryWord(std::string_view line) noexcept;
std::string_view EntryMeaning(std::string_view line) noexcept;
// The lines of a meaning: every "; " ends one, scanning on after each pair. Calls line(text) for each:
// "a; b;  c;d" -> "a", "b", " c;d"; "" -> "".
template <class Line> void ForEachMeaningLine(std::string_view meaning, Line&& line) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = meaning.find("; ", from);
        if (at == std::string_view::npos) {
            line(meaning.substr(from));
            return;
        }
        line(meaning.substr(from, at - from));
        from = at + 2;
    }
}
// The lines parted by CR LF: "a; b;  c;d" -> "a\r\nb\r\n c;d".
std::string MeaningForDisplay(std::string_view meaning);

} // namespace lexidor
