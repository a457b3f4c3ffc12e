// The dictionary store: the file's bytes held once, the lines as spans into them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lexidor {

namespace detail {
class ByteBuffer;
}

// The description of a failed load, e.g. `Cannot open file "/x/lexidor.dat". Permission denied`.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Dictionary {
public:
    struct Span {
        std::size_t offset;
        std::size_t length;
    };

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const char* base, const Span* span) : base_(base), span_(span) {}
        std::string_view operator*() const { return {base_ + span_->offset, span_->length}; }
        std::string_view operator[](difference_type n) const { return *(*this + n); }
        const_iterator& operator++() {
            ++span_;
            return *this;
        }
        const_iterator operator++(int) {
            auto old = *this;
            ++span_;
            return old;
        }
        const_iterator& operator--() {
            --span_;
            return *this;
        }
        const_iterator operator--(int) {
            auto old = *this;
            --span_;
            return old;
        }
        const_iterator& operator+=(difference_type n) {
            span_ += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n) {
            span_ -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.span_ - b.span_; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.span_ == b.span_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.span_ <=> b.span_; }

    private:
        const char* base_ = nullptr;
        const Span* span_ = nullptr;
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
    // Lines cut before: each span, less base, is a line of bytes; both are copied and nothing is cut again. For
    // a run of another dictionary's lines over bytes changed in place, such as a folded copy of its text.
    // ("ab\ncd", {{10, 2}, {13, 2}}, 10) -> {"ab", "cd"}
    static Dictionary FromLines(std::string_view bytes, std::span<const Span> spans, std::size_t base);

    std::size_t Count() const noexcept { return count_; }
    bool Empty() const noexcept { return count_ == 0; }
    // Line n, 0-based; throws std::out_of_range outside 0..Count()-1.
    std::string_view Line(std::size_t n) const;
    std::string_view operator[](std::size_t n) const noexcept { return {data_ + spans_[n].offset, spans_[n].length}; }
    const_iterator begin() const noexcept { return {data_, spans_}; }
    const_iterator end() const noexcept { return {data_, spans_ + count_}; }

    // The text the lines were cut from (up to the first NUL), for scans that run over many lines at once.
    std::string_view Text() const noexcept { return {data_, textSize_}; }
    std::span<const Span> Spans() const noexcept { return {spans_, count_}; }

private:
    friend Dictionary LoadDictionary(const std::filesystem::path& path);
    static Dictionary Cut(std::unique_ptr<detail::ByteBuffer> buffer);

    // The spans live in a block of the same kind as the text: a million lines would otherwise cost thousands of
    // first-touch page faults of their own.
    std::unique_ptr<detail::ByteBuffer> buffer_;
    std::unique_ptr<detail::ByteBuffer> spanBuffer_;
    const char* data_ = "";
    std::size_t textSize_ = 0;
    const Span* spans_ = nullptr;
    std::size_t count_ = 0;
};

// Reads the whole file in one piece and cuts it into lines (see Dictionary::FromBytes). Throws LoadError
// `Cannot open file "<full path>". <system reason>` when the file cannot be opened or read, and also when
// there is not enough memory for it. On Windows the file is shared with readers only while it is read.
Dictionary LoadDictionary(const std::filesystem::path& path);

// Entry parts, worked out from a line each time:
// "abc¤x; y¤z" -> word "abc", meaning "x; y¤z"; "no separator" -> word "", meaning "no separator".
inline constexpr char kSeparator = '\xA4'; // "¤" in Windows-1250
std::string_view EntryWord(std::string_view line) noexcept;
std::string_view EntryMeaning(std::string_view line) noexcept;
// Every "; " becomes CR LF, scanning on after each pair: "a; b;  c;d" -> "a\r\nb\r\n c;d".
std::string MeaningForDisplay(std::string_view meaning);

} // namespace lexidor
