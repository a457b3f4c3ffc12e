#include "lexidor/dictionary.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "byte_buffer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        data_ = std::exchange(other.data_, "");
        textSize_ = std::exchange(other.textSize_, 0);
        spans_ = std::exchange(other.spans_, nullptr);
        count_ = std::exchange(other.count_, 0);
    }
    return *this;
}

std::string_view Dictionary::Line(std::size_t n) const {
    if (n >= count_) {
        throw std::out_of_range("Line index " + std::to_string(n) + " out of bounds (" + std::to_string(count_) +
                                " lines)");
    }
    return (*this)[n];
}

Dictionary Dictionary::FromBytes(std::string_view bytes) {
    auto buffer = std::make_unique<detail::ByteBuffer>(bytes.size());
    if (!bytes.empty()) {
        std::memcpy(buffer->data(), bytes.data(), bytes.size());
    }
    buffer->set_size(bytes.size());
    return Cut(std::move(buffer));
}

namespace {

// Collects the line spans in a growing block of the same kind as the text: a million lines would otherwise cost
// thousands of first-touch page faults of their own.
class SpanWriter {
public:
    explicit SpanWriter(std::size_t expected)
        : buffer_(std::make_unique<detail::ByteBuffer>(Bytes(expected))), capacity_(expected) {}

    void Add(std::size_t offset, std::size_t length) {
        if (count_ == capacity_) {
            capacity_ *= 2;
            buffer_->set_size(count_ * sizeof(Dictionary::Span));
            buffer_->reserve(Bytes(capacity_));
        }
        Spans()[count_++] = {offset, length};
    }
    void DropTrailingEmptyLines() {
        while (count_ != 0 && Spans()[count_ - 1].length == 0) {
            --count_;
        }
    }
    Dictionary::Span* Spans() { return reinterpret_cast<Dictionary::Span*>(buffer_->data()); }
    std::size_t count() const { return count_; }
    std::unique_ptr<detail::ByteBuffer> Release() { return std::move(buffer_); }

private:
    static std::size_t Bytes(std::size_t spans) {
        if (spans > SIZE_MAX / sizeof(Dictionary::Span)) {
            throw std::bad_alloc();
        }
        return spans * sizeof(Dictionary::Span);
    }
    std::unique_ptr<detail::ByteBuffer> buffer_;
    std::size_t capacity_;
    std::size_t count_ = 0;
};

// Bit i set when text[i] is CR or LF, for the 16 bytes at text.
inline unsigned BreakMask16(const char* text) {
#if defined(__SSE2__)
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const __m128i breaks =
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\n')));
    return static_cast<unsigned>(_mm_movemask_epi8(breaks));
#else
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i) {
        mask |= static_cast<unsigned>(text[i] == '\r' || text[i] == '\n') << i;
    }
    return mask;
#endif
}

} // namespace

Dictionary Dictionary::Cut(std::unique_ptr<detail::ByteBuffer> buffer) {
    const char* text = buffer->data();
    const std::size_t size = buffer->size();
    const void* nul = size != 0 ? std::memchr(text, '\0', size) : nullptr;
    const std::size_t end = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : size;

    // A line runs from p to the next CR or LF; then one CR and after it one LF are stepped over. So every break
    // byte at or after p ends a line (an empty one when it is p itself), and the bytes stepped over are skipped.
    SpanWriter spans(end / 32 + 16);
    std::size_t p = 0;
    auto lineBreakAt = [&](std::size_t t) {
        if (t < p) {
            return; // stepped over as part of the previous line's break
        }
        spans.Add(p, t - p);
        std::size_t q = t;
        if (text[q] == '\r') {
            ++q;
        }
        if (q < end && text[q] == '\n') {
            ++q;
        }
        p = q;
    };
    std::size_t block = 0;
    for (; block + 16 <= end; block += 16) {
        for (unsigned mask = BreakMask16(text + block); mask != 0; mask &= mask - 1) {
            lineBreakAt(block + static_cast<std::size_t>(__builtin_ctz(mask)));
        }
    }
    for (; block < end; ++block) {
        if (text[block] == '\r' || text[block] == '\n') {
            lineBreakAt(block);
        }
    }
    if (p < end) {
        spans.Add(p, end - p); // the last line needs no line break
    }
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

Dictionary Dictionary::FromLines(std::string_view bytes, std::span<const Span> spans, std::size_t base) {
    auto buffer = std::make_unique<detail::ByteBuffer>(bytes.size());
    if (!bytes.empty()) {
        std::memcpy(buffer->data(), bytes.data(), bytes.size());
    }
    buffer->set_size(bytes.size());
    SpanWriter lines(spans.size() + 1);
    for (const Span& span : spans) {
        lines.Add(span.offset - base, span.length);
    }
    Dictionary dictionary;
    dictionary.data_ = buffer->data();
    dictionary.textSize_ = bytes.size();
    dictionary.spans_ = lines.Spans();
    dictionary.count_ = lines.count();
    dictionary.buffer_ = std::move(buffer);
    dictionary.spanBuffer_ = lines.Release();
    return dictionary;
}

Dictionary LoadDictionary(const std::filesystem::path& path) {
    return Dictionary::Cut(detail::ReadWholeFile(path));
}

std::string_view EntryWord(std::string_view line) noexcept {
    const std::size_t at = line.find(kSeparator);
    return at == std::string_view::npos ? std::string_view() : line.substr(0, at);
}

std::string_view EntryMeaning(std::string_view line) noexcept {
    const std::size_t at = line.find(kSeparator);
    return at == std::string_view::npos ? line : line.substr(at + 1);
}

std::string MeaningForDisplay(std::string_view meaning) {
    std::string out;
    out.reserve(meaning.size() + 8);
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = meaning.find("; ", from);
        if (at == std::string_view::npos) {
            out.append(meaning.substr(from));
            return out;
        }
        out.append(meaning.substr(from, at - from));
        out.append("\r\n");
        from = at + 2;
    }
}

} // namespace lexidor
