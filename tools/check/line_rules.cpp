#include "line_rules.h"

#include <algorithm>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lexidor/lines.h" // core's own line cutter: each stretch is cut here, to tell each line's break
#include "messages.h"

namespace lexidor::check {

namespace {

constexpr bool IsUndefined(unsigned char byte) noexcept {
    return byte == 0x81 || byte == 0x83 || byte == 0x88 || byte == 0x90 || byte == 0x98;
}

// Calls found(offset) for every byte of text that Windows-1250 leaves undefined, sixteen bytes at a time.
template <typename Found> void FindUndefinedBytes(std::string_view text, Found&& found) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i b81 = _mm_set1_epi8(static_cast<char>(0x81)), b83 = _mm_set1_epi8(static_cast<char>(0x83));
    const __m128i b88 = _mm_set1_epi8(static_cast<char>(0x88)), b90 = _mm_set1_epi8(static_cast<char>(0x90));
    const __m128i b98 = _mm_set1_epi8(static_cast<char>(0x98));
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, b81), _mm_cmpeq_epi8(block, b83)),
                         _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, b88), _mm_cmpeq_epi8(block, b90)),
                                      _mm_cmpeq_epi8(block, b98)));
        for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0; mask &= mask - 1) {
            found(i + static_cast<std::size_t>(__builtin_ctz(mask)));
        }
    }
#endif
    for (; i < text.size(); ++i) {
        if (IsUndefined(static_cast<unsigned char>(text[i]))) {
            found(i);
        }
    }
}

// The break that ends the line whose bytes end at offset end, by the line cutter's rules.
LineEnd LineEndAt(std::string_view text, std::size_t end) noexcept {
    if (end >= text.size()) {
        return LineEnd::None;
    }
    if (text[end] == '\r') {
        return end + 1 < text.size() && text[end + 1] == '\n' ? LineEnd::CrLf : LineEnd::Cr;
    }
    return LineEnd::Lf;
}

const char* LineEndName(LineEnd end) noexcept {
    return end == LineEnd::CrLf ? "CR LF" : end == LineEnd::Lf ? "LF" : "CR";
}

} // namespace

void FirstPass::Read(std::string_view text) {
    spans_.clear();
    CutLines(text.data(), text.size(), false, [&](std::size_t offset, std::size_t length) {
        spans_.push_back({offset, length});
    });
    FindUtf8(text);
    hits_.clear();
    FindUndefinedBytes(text, [&](std::size_t at) { hits_.push_back(at); });
    std::size_t hit = 0;
    for (const Dictionary::Span& span : spans_) {
        const std::size_t line = ++lineCount_;
        const std::string_view bytes = text.substr(span.offset, span.length);
        const std::size_t endAt = span.offset + span.length;
        // The lines and their breaks tile the text and no break byte is undefined, so the hits before this
        // line's end lie in it.
        if (hit < hits_.size() && hits_[hit] < endAt) {
            Add({line, hits_[hit] - span.offset + 1, 1, ProblemKind::UndefinedByte,
                 static_cast<unsigned char>(text[hits_[hit]])});
            while (hit < hits_.size() && hits_[hit] < endAt) {
                ++hit;
            }
        }
        Line(line, bytes, LineEndAt(text, endAt));
    }
    textSize_ += text.size();
}

void FirstPass::Finish(std::uint64_t fileSize) {
    const std::size_t allLines = lineCount_;
    notes.resize(kept_.notes);
    if (!notes.empty()) {
        notes.back().count = kept_.lastCount;
    }
    lines = kept_.lines;
    ends_ = kept_.ends;
    utf8 = utf8_.LooksUtf8();
    if (utf8) {
        // In UTF-8 these bytes are parts of characters; in Windows-1250 they are none.
        std::erase_if(notes, [](const Note& note) { return note.kind == ProblemKind::UndefinedByte; });
        late.push_back({utf8Line_, -1, {utf8Line_, ProblemKind::Utf8, std::move(utf8Message_)}});
    }
    if (ends_.crLf.count > 0 && ends_.lf.count > 0) {
        // The kind fewer lines end in is the slip (the first line's kind when as many end in each), and its
        // first line the one to mend.
        const bool lfOdd = ends_.lf.count < ends_.crLf.count ||
                           (ends_.lf.count == ends_.crLf.count && ends_.crLf.first < ends_.lf.first);
        const Ends::Kind& odd = lfOdd ? ends_.lf : ends_.crLf;
        const Ends::Kind& usual = lfOdd ? ends_.crLf : ends_.lf;
        late.push_back(
            {odd.first,
             1,
             {odd.first, ProblemKind::LineEnd,
              MixedLineEndsMessage(LineEndName(lfOdd ? LineEnd::Lf : LineEnd::CrLf), odd.count,
                                   LineEndName(lfOdd ? LineEnd::CrLf : LineEnd::Lf), usual.count, usual.first)}});
    }
    if (fileSize > textSize_) {
        // Every line but an unended last one ended in a break; the NUL lies on the line after them, or cuts
        // the unended one short, whose missing "¤" or meaning is then the NUL's doing and not told twice.
        const bool cut = allLines > 0 && !lastEnded_;
        const std::size_t line = allLines - (cut ? 1 : 0) + 1;
        if (cut) {
            std::erase_if(notes, [&](const Note& note) {
                return note.line == line &&
                       (note.kind == ProblemKind::NoSeparator || note.kind == ProblemKind::EmptyMeaning);
            });
        }
        late.push_back({line, 2, {line, ProblemKind::Nul, NulMessage(fileSize - textSize_ - 1)}});
    }
    if (lines == 0 && fileSize <= textSize_) {
        // A window on it lists nothing: no slip of a line, but surely not the dictionary meant.
        late.push_back({1, 0, {1, ProblemKind::EmptyFile, EmptyFileMessage(textSize_ == 0)}});
    }
    std::stable_sort(late.begin(), late.end(),
                     [](const Late& a, const Late& b) { return a.line != b.line ? a.line < b.line : a.rank < b.rank; });
}

void FirstPass::Line(std::size_t line, std::string_view bytes, LineEnd end) {
    lastEnded_ = end != LineEnd::None;
    bool told = false; // the empty line an LF CR makes is reported once, as that
    if (end == LineEnd::Cr) {
        told = bytes.empty() && previousEnd_ == LineEnd::Lf;
        Add({line, 0, 1, ProblemKind::LineEnd, told ? kLfCr : kLoneCr});
    } else if (end != LineEnd::None) {
        Ends::Kind& kind = end == LineEnd::CrLf ? ends_.crLf : ends_.lf;
        if (kind.count++ == 0) {
            kind.first = line;
        }
    }
    previousEnd_ = end;

    if (bytes.empty()) {
        if (!told) {
            Add({line, 0, 1, ProblemKind::EmptyLine});
        }
        hashes.Add(0);
        return; // kept only if a line follows
    }
    const char* at = SeparatorIn(bytes.data(), bytes.data() + bytes.size());
    if (at == nullptr) {
        Add({line, 0, 1, ProblemKind::NoSeparator});
        hashes.Add(0);
        Keep();
        return;
    }
    const auto separator = static_cast<std::size_t>(at - bytes.data());
    const std::string_view word = bytes.substr(0, separator);
    if (word.empty()) {
        Add({line, 0, 1, ProblemKind::EmptyWord});
        hashes.Add(0);
    } else {
        hashes.Add(WordHash(word));
        ++words;
    }
    if (separator + 1 == bytes.size()) {
        Add({line, 0, 1, ProblemKind::EmptyMeaning});
    }
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (!word.empty() && (blank(word.front()) || blank(word.back()))) {
        blankWords.emplace_back(word);
        Add({line, blankWords.size() - 1, 1, ProblemKind::Blanks});
    }
    Keep();
}

void FirstPass::Add(const Note& note) {
    if (!notes.empty()) {
        Note& last = notes.back();
        if (last.kind == note.kind && last.detail == note.detail && last.value == note.value &&
            last.line + last.count == note.line && last.count < std::numeric_limits<std::uint32_t>::max() &&
            (note.kind == ProblemKind::EmptyLine || note.kind == ProblemKind::LineEnd)) {
            ++last.count;
            return;
        }
    }
    notes.push_back(note);
}

void FirstPass::FindUtf8(std::string_view text) {
    const std::size_t first = utf8_.Add(text);
    if (first == Utf8Watch::npos) {
        return;
    }
    const auto in = std::partition_point(
        spans_.begin(), spans_.end(), [&](const Dictionary::Span& span) { return span.offset + span.length <= first; });
    utf8Line_ = lineCount_ + static_cast<std::size_t>(in - spans_.begin()) + 1;
    utf8Message_ = Utf8Message(utf8_.FirstCharacter());
}

} // namespace lexidor::check
