#include "lexidor/search.h"

#include <array>
#include <cstring>

#include "lexidor/text.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define LEXIDOR_X86_SIMD 1
#include <immintrin.h>
#endif

namespace lexidor {

namespace {

// An upper-cased query prepared for a case-insensitive (ASCII letters only) search: byte t of the text matches
// query byte k when (t | mask[k]) == value[k]; mask is 0x20 for letters (so both cases meet) and 0 otherwise.
class FoldedNeedle {
public:
    explicit FoldedNeedle(std::string_view upper) : size_(upper.size()), mask_(size_), value_(size_) {
        for (std::size_t k = 0; k < size_; ++k) {
            const auto c = static_cast<unsigned char>(upper[k]);
            const bool letter = c >= 'A' && c <= 'Z';
            mask_[k] = letter ? 0x20 : 0;
            value_[k] = static_cast<unsigned char>(c | mask_[k]);
        }
    }

    std::size_t size() const noexcept { return size_; }

    bool MatchesAt(const char* at) const noexcept {
        for (std::size_t k = 0; k < size_; ++k) {
            if ((static_cast<unsigned char>(at[k]) | mask_[k]) != value_[k]) {
                return false;
            }
        }
        return true;
    }

    // The first place in [from, end) where the whole needle matches, or nullptr.
    const char* Find(const char* from, const char* end) const noexcept {
        if (static_cast<std::size_t>(end - from) < size_) {
            return nullptr;
        }
        const char* last = end - size_; // the last place where a match can start
        const char* p = from;
#if defined(LEXIDOR_X86_SIMD)
        if (HasAvx2()) {
            if (const char* hit = FindAvx2(p, last)) {
                return hit;
            }
        }
        if (const char* hit = FindSse2(p, last)) {
            return hit;
        }
#endif
        for (; p <= last; ++p) {
            if (MatchesAt(p)) {
                return p;
            }
        }
        return nullptr;
    }

private:
#if defined(LEXIDOR_X86_SIMD)
    static bool HasAvx2() noexcept {
        static const bool avx2 = __builtin_cpu_supports("avx2");
        return avx2;
    }

    // Candidates are places whose first and last bytes match; a block of places is tested at a time. Each returns
    // a match, or nullptr with p moved to the first place it did not test.
    __attribute__((target("avx2"))) const char* FindAvx2(const char*& p, const char* last) const noexcept {
        const __m256i firstMask = _mm256_set1_epi8(static_cast<char>(mask_.front()));
        const __m256i firstValue = _mm256_set1_epi8(static_cast<char>(value_.front()));
        const __m256i lastMask = _mm256_set1_epi8(static_cast<char>(mask_.back()));
        const __m256i lastValue = _mm256_set1_epi8(static_cast<char>(value_.back()));
        while (last - p >= 32) {
            const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + size_ - 1));
            const __m256i hit = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(head, firstMask), firstValue),
                                                 _mm256_cmpeq_epi8(_mm256_or_si256(tail, lastMask), lastValue));
            auto bits = static_cast<unsigned>(_mm256_movemask_epi8(hit));
            while (bits != 0) {
                const char* candidate = p + __builtin_ctz(bits);
                if (MatchesAt(candidate)) {
                    return candidate;
                }
                bits &= bits - 1;
            }
            p += 32;
        }
        return nullptr;
    }

    const char* FindSse2(const char*& p, const char* last) const noexcept {
        const __m128i firstMask = _mm_set1_epi8(static_cast<char>(mask_.front()));
        const __m128i firstValue = _mm_set1_epi8(static_cast<char>(value_.front()));
        const __m128i lastMask = _mm_set1_epi8(static_cast<char>(mask_.back()));
        const __m128i lastValue = _mm_set1_epi8(static_cast<char>(value_.back()));
        while (last - p >= 16) {
            const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + size_ - 1));
            const __m128i hit = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(head, firstMask), firstValue),
                                              _mm_cmpeq_epi8(_mm_or_si128(tail, lastMask), lastValue));
            auto bits = static_cast<unsigned>(_mm_movemask_epi8(hit));
            while (bits != 0) {
                const char* candidate = p + __builtin_ctz(bits);
                if (MatchesAt(candidate)) {
                    return candidate;
                }
                bits &= bits - 1;
            }
            p += 16;
        }
        return nullptr;
    }
#endif

    std::size_t size_;
    std::vector<unsigned char> mask_;
    std::vector<unsigned char> value_;
};

// Finds the line that holds offset at, moving forward from line `from`: galloping first, so that far-apart hits
// cost a binary search and close ones a few steps.
std::size_t LineAt(std::span<const Dictionary::Span> spans, std::size_t from, std::size_t at) noexcept {
    auto endsAfter = [&](std::size_t i) { return spans[i].offset + spans[i].length > at; };
    if (endsAfter(from)) {
        return from;
    }
    std::size_t low = from; // ends at or before at
    std::size_t step = 1;
    std::size_t high = from + step;
    while (high < spans.size() && !endsAfter(high)) {
        low = high;
        step *= 2;
        high = from + step;
    }
    if (high >= spans.size()) {
        high = spans.size() - 1;
        if (!endsAfter(high)) {
            return spans.size();
        }
    }
    while (high - low > 1) { // invariant: !endsAfter(low), endsAfter(high)
        const std::size_t mid = low + (high - low) / 2;
        (endsAfter(mid) ? high : low) = mid;
    }
    return high;
}

bool HasLineBreakOrNul(std::string_view query) noexcept {
    return query.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

void SearchWordStarts(const Dictionary& dictionary, const FoldedNeedle& needle, FoundList& found) {
    const std::size_t count = dictionary.Count();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view line = dictionary[i];
        // The query holds no separator, so a line that begins with it begins with the word as well, provided the
        // line has a separator at all (without one the word is empty).
        if (line.size() > needle.size() && needle.MatchesAt(line.data()) &&
            line.find(kSeparator, needle.size()) != std::string_view::npos) {
            found.push_back(i);
        }
    }
}

// Modes 1 and 2 search the whole text at once and map each hit to its line. A query without CR, LF and NUL can
// only match inside one line, since lines are separated by CR and LF alone.
void SearchFields(const Dictionary& dictionary, const FoldedNeedle& needle, bool inMeaning, FoundList& found) {
    const auto& spans = dictionary.Spans();
    if (spans.empty()) {
        return;
    }
    const char* base = dictionary.Text().data();
    const char* end = base + dictionary.Text().size();
    const char* from = base;
    std::size_t line = 0;
    while (const char* hit = needle.Find(from, end)) {
        line = LineAt(spans, line, static_cast<std::size_t>(hit - base));
        if (line >= spans.size()) {
            return;
        }
        const char* lineStart = base + spans[line].offset;
        const char* lineEnd = lineStart + spans[line].length;
        const char* nextLine = line + 1 < spans.size() ? base + spans[line + 1].offset : end;
        // Words are short, so a plain loop beats a call to memchr for the stretch before the hit.
        const auto separatorIn = [](const char* first, const char* last) -> const char* {
            if (last - first > 32) {
                return static_cast<const char*>(
                    std::memchr(first, static_cast<unsigned char>(kSeparator), static_cast<std::size_t>(last - first)));
            }
            for (; first < last; ++first) {
                if (*first == kSeparator) {
                    return first;
                }
            }
            return nullptr;
        };
        if (inMeaning) {
            // The meaning starts after the first separator, or is the whole line when there is none.
            if (separatorIn(lineStart, hit) == nullptr) {
                if (const char* separator = separatorIn(hit, lineEnd)) {
                    from = separator + 1; // the hit lies in the word; look on from the meaning of the same line
                    continue;
                }
            }
            found.push_back(line);
        } else if (separatorIn(lineStart, hit + needle.size()) == nullptr && separatorIn(hit, lineEnd) != nullptr) {
            found.push_back(line); // the hit ends before the first separator, and there is one
        }
        // One match per line is enough, and in the word search a later hit on this line lies further right, so it
        // cannot be inside the word when this one is not.
        from = nextLine;
        if (++line >= spans.size()) {
            return;
        }
    }
}

void SearchInitialLetter(const Dictionary& dictionary, std::string_view query, FoundList& found) {
    if (query.size() != 1) {
        return; // a base letter always has exactly one character
    }
    const auto wanted = static_cast<unsigned char>(query.front());
    std::array<bool, 256> listed{};
    for (unsigned i = 0; i < 256; ++i) {
        const char first = static_cast<char>(i);
        listed[i] = static_cast<unsigned char>(BaseLetter(std::string_view(&first, 1))) == wanted;
    }
    const std::size_t count = dictionary.Count();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view line = dictionary[i];
        // An empty line inside the file has no first character; it is passed over and the scan goes on.
        if (!line.empty() && listed[static_cast<unsigned char>(line.front())]) {
            found.push_back(i);
        }
    }
}

} // namespace

void SearchWords(const Dictionary& dictionary, std::string_view query, int mode, FoundList& found) {
    found.clear();
    const std::string upper = UpperAscii(query);
    if (upper.empty() || dictionary.Empty()) {
        return;
    }
    switch (mode) {
    case smWordStarts:
    case smWordContains:
        // Words hold no separator and no line holds CR, LF or NUL.
        if (upper.find(kSeparator) != std::string::npos || HasLineBreakOrNul(upper)) {
            return;
        }
        if (mode == smWordStarts) {
            SearchWordStarts(dictionary, FoldedNeedle(upper), found);
        } else {
            SearchFields(dictionary, FoldedNeedle(upper), false, found);
        }
        return;
    case smMeaningContains:
        if (HasLineBreakOrNul(upper)) {
            return;
        }
        SearchFields(dictionary, FoldedNeedle(upper), true, found);
        return;
    case smInitialLetter:
        SearchInitialLetter(dictionary, upper, found);
        return;
    default:
        return; // any other mode matches nothing
    }
}

FoundList SearchWords(const Dictionary& dictionary, std::string_view query, int mode) {
    FoundList found;
    SearchWords(dictionary, query, mode, found);
    return found;
}

} // namespace lexidor
