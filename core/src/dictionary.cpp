#include "lexidor/dictionary.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "lexidor/byte_buffer.h"
#include "lexidor/lines.h"

namespace lexidor {

Dictionary::Dictionary() = default;
Dictionary::~Dictionary() = default;
Dictionary::Dictionary(Dictionary&& other) noexcept {
    *this = std::move(other);
}

// A moved-from dictionary is empty, not a view of memory it no longer owns.
Dictionary& Dictionary::operator=(Dictionary&& other) noexcept {
    if (this != &other) {
        buffer_ = std::move(other.buffer_);
        spanBuffer_ = std::move(other.spanBuffer_);
        // The text and the spans stay where they are on the heap when their owners move, so the
        // raw pointers remain good. The source gets an empty literal, not null, and can still be
        // viewed as empty text.
        data_ = std::exchange(other.data_, "");
        textSize_ = std::exchange(other.textSize_, 0);
        spans_ = std::exchange(other.spans_, nullptr);
        count_ = std::exchange(other.count_, 0);
    }
    return *this;
}

// Lines count from 0, so in a dictionary of 3 lines index 3 already throws.
std::string_view Dictionary::Line(std::size_t n) const {
    if (n >= count_) {
        throw std::out_of_range("Line index " + std::to_string(n) + " out of bounds (" + std::to_string(count_) +
                                " lines)");
    }
    return (*this)[n];
}

// Copies the bytes, so the caller may release them afterwards.
Dictionary Dictionary::FromBytes(std::string_view bytes) {
    auto buffer = std::make_unique<ByteBuffer>(bytes.size());
    if (!bytes.empty()) {
        std::memcpy(buffer->data(), bytes.data(), bytes.size());
    }
    buffer->set_size(bytes.size());
    return Cut(std::move(buffer));
}

namespace {

// Collects the line spans in a growing block of the same kind as the text: a million lines would otherwise cost
// thousands of first-touch page faults of their own. Empty lines are held back until a line with bytes follows
// (their spans are then cut again from the breaks between), so that the empty lines at the end, which are dropped,
// cost nothing: a gigabyte of line feeds is an empty dictionary, not a billion spans.
class SpanWriter {
public:
    SpanWriter(const char* text, std::size_t expected)
        : text_(text), buffer_(std::make_unique<ByteBuffer>(Bytes(expected))), capacity_(expected) {}

    void Add(std::size_t offset, std::size_t length) {
        if (length == 0) {
            if (held_++ == 0) {
                heldFrom_ = offset;
            }
            return;
        }
        if (held_ != 0) {
            // Only breaks lie between: cut again, they give the held empty lines with their own offsets.
            held_ = 0;
            CutLines(text_ + heldFrom_, offset - heldFrom_, false,
                     [&](std::size_t at, std::size_t) { Put(heldFrom_ + at, 0); });
        }
        Put(offset, length);
    }
    void DropTrailingEmptyLines() { held_ = 0; }
    Dictionary::Span* Spans() { return reinterpret_cast<Dictionary::Span*>(buffer_->data()); }
    std::size_t count() const { return count_; }
    std::unique_ptr<ByteBuffer> Release() { return std::move(buffer_); }

private:
    void Put(std::size_t offset, std::size_t length) {
        if (count_ == capacity_) {
            capacity_ *= 2;
            buffer_->set_size(count_ * sizeof(Dictionary::Span));
            buffer_->reserve(Bytes(capacity_));
        }
        Spans()[count_++] = {offset, length};
    }

    static std::size_t Bytes(std::size_t spans) {
        if (spans > SIZE_MAX / sizeof(Dictionary::Span)) {
            throw std::bad_alloc();
        }
        return spans * sizeof(Dictionary::Span);
    }
    const char* text_;
    std::unique_ptr<ByteBuffer> buffer_;
    std::size_t capacity_;
    std::size_t count_ = 0;
    std::size_t held_ = 0;     // empty lines not yet put
    std::size_t heldFrom_ = 0; // where the first of them starts
};

} // namespace

Dictionary Dictionary::Cut(std::unique_ptr<ByteBuffer> buffer) {
    const char* text = buffer->data();
    const std::size_t size = buffer->size();
    const void* nul = size != 0 ? std::memchr(text, '\0', size) : nullptr;
    const std::size_t end = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : size;

    SpanWriter spans(text, end / 32 + 16);
    CutLines(text, end, false, [&](std::size_t offset, std::size_t length) { spans.Add(offset, length); });
    spans.DropTrailingEmptyLines();

    Dictionary dictionary;
    dictionary.data_ = text;
    dictionary.textSize_ = end;
    dictionary.spans_ = spans.Spans();
    dictionary.count_ = spans.count();
    dictionary.buffer_ = std::move(buffer);
    dictionary.spanBuffer_ = spans.Release();
    return dictionary;
}

Dictionary LoadDictionary(const std::filesystem::path& path) {
    return Dictionary::Cut(ReadWholeFile(path));
}

// A line without a separator has an empty word, and EntryMeaning then gives the whole line.
std::string_view EntryWord(std::string_view line) noexcept {
    const std::size_t at = line.find(kSeparator);
    return at == std::string_view::npos ? std::string_view() : line.substr(0, at);
}

// Only the first separator splits; later ones stay in the meaning.
std::string_view EntryMeaning(std::string_view line) noexcept {
    const std::size_t at = line.find(kSeparator);
    return at == std::string_view::npos ? line : line.substr(at + 1);
}

std::string MeaningForDisplay(std::string_view meaning) {
    std::string out;
    out.reserve(meaning.size() + 8);
    bool first = true;
    ForEachMeaningLine(meaning, [&](std::string_view line) {
        if (!first) {
            out.append("\r\n");
        }
        first = false;
        out.append(line);
    });
    return out;
}

} // namespace lexidor
