#include "lexidor/dictionary.h"

#include <cstring>

#include "byte_buffer.h"

namespace lexidor {

Dictionary::Dictionary() = default;
Dictionary::~Dictionary() = default;
Dictionary::Dictionary(Dictionary&&) noexcept = default;
Dictionary& Dictionary::operator=(Dictionary&&) noexcept = default;

std::string_view Dictionary::Line(std::size_t n) const {
    if (n >= lines_.size()) {
        throw std::out_of_range("Line index " + std::to_string(n) + " out of bounds (" + std::to_string(lines_.size()) +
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

Dictionary Dictionary::Cut(std::unique_ptr<detail::ByteBuffer> buffer) {
    Dictionary dictionary;
    const char* text = buffer->data();
    const std::size_t size = buffer->size();
    const void* nul = size != 0 ? std::memchr(text, '\0', size) : nullptr;
    const std::size_t end = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : size;

    // Every line but the last ends in a CR or an LF, so their count bounds the number of lines. Reserving that
    // bound up front avoids the copies of a growing vector; the part never written is never touched.
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < end; ++i) {
        breaks += static_cast<std::size_t>((text[i] == '\n') | (text[i] == '\r'));
    }
    dictionary.lines_.reserve(breaks + 1);

    // The next LF is remembered between lines, so a file of lone CRs does not rescan the rest for each line.
    std::size_t nextLf = 0;
    bool lfKnown = false;
    std::size_t p = 0;
    while (p < end) {
        if (!lfKnown || nextLf < p) {
            const void* lf = std::memchr(text + p, '\n', end - p);
            nextLf = lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - text) : end;
            lfKnown = true;
        }
        const void* cr = std::memchr(text + p, '\r', nextLf - p);
        const std::size_t lineEnd =
            cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - text) : nextLf;
        dictionary.lines_.push_back({p, lineEnd - p});
        std::size_t q = lineEnd;
        if (q < end && text[q] == '\r') {
            ++q;
        }
        if (q < end && text[q] == '\n') {
            ++q;
        }
        p = q;
    }
    while (!dictionary.lines_.empty() && dictionary.lines_.back().length == 0) {
        dictionary.lines_.pop_back();
    }
    dictionary.data_ = text;
    dictionary.textSize_ = end;
    dictionary.buffer_ = std::move(buffer);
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
