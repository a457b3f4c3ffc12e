#include "checker.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lexidor/cp1250.h"

namespace lexidor::check {

namespace {

constexpr std::size_t kShownWord = 40; // bytes of a word a message quotes

// Finds the headwords an earlier line already has, in two passes that touch little memory: a table holding every
// word of a million lines would miss the cache at every probe and cost thousands of first-touch page faults.
// The first pass marks each word's hash in a bit set and notes the hashes met twice; only the words of those
// (the duplicates and a few that share a hash with another) are compared in the second pass, in line order, so the
// first of equal words is the one found first.
class DuplicateFinder {
public:
    explicit DuplicateFinder(std::size_t words) {
        std::size_t bits = std::size_t{1} << 16;
        while (bits < 16 * words) { // about one word in sixteen shares its bit with another
            bits *= 2;
        }
        seen_.assign(bits / 64, 0);
        twice_.assign(bits / 64, 0);
        mask_ = bits - 1;
    }
    static std::uint64_t Hash(std::string_view word) noexcept {
        std::uint64_t h = 0x9E3779B97F4A7C15ull ^ word.size();
        std::size_t i = 0;
        for (; i + 8 <= word.size(); i += 8) {
            std::uint64_t chunk;
            std::memcpy(&chunk, word.data() + i, 8);
            h = (h ^ chunk) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, word.data() + i, word.size() - i);
        h ^= tail; // then every bit of it stirred into every other (MurmurHash3's finaliser)
        h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
        h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
        return h ^ (h >> 33);
    }
    // The first pass, over every word.
    void Mark(std::string_view word) noexcept {
        const std::size_t bit = Hash(word) & mask_;
        const std::uint64_t one = std::uint64_t{1} << (bit % 64);
        if ((seen_[bit / 64] & one) != 0) {
            twice_[bit / 64] |= one;
            any_ = true;
        }
        seen_[bit / 64] |= one;
    }
    // The second pass, over every word again in line order (0-based lines): the line of the first equal word, or
    // kNone.
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t FirstOf(std::string_view word, std::size_t line) {
        const std::size_t bit = Hash(word) & mask_;
        if ((twice_[bit / 64] & (std::uint64_t{1} << (bit % 64))) == 0) {
            return kNone;
        }
        const auto [it, added] = first_.try_emplace(word, line);
        return added ? kNone : it->second;
    }
    bool AnyCandidates() const noexcept { return any_; }

private:
    std::vector<std::uint64_t> seen_, twice_;
    std::size_t mask_ = 0;
    bool any_ = false;
    std::unordered_map<std::string_view, std::size_t> first_;
};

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

enum class LineEnd { None, CrLf, Lf, Cr };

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

std::string Quoted(std::string_view bytes, bool utf8) {
    std::string text = "\"";
    const bool cut = bytes.size() > kShownWord;
    if (cut) {
        bytes = bytes.substr(0, kShownWord);
        if (utf8) {
            while (!bytes.empty() && (static_cast<unsigned char>(bytes.back()) & 0xC0) == 0x80) {
                bytes.remove_suffix(1); // not in the middle of a character
            }
            if (!bytes.empty() && static_cast<unsigned char>(bytes.back()) >= 0xC0) {
                bytes.remove_suffix(1);
            }
        }
    }
    if (utf8) {
        text += bytes;
    } else {
        AppendCp1250AsUtf8(text, bytes);
    }
    return text + (cut ? "...\"" : "\"");
}

std::string Hex(unsigned char byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 15];
}

} // namespace

const char* ProblemName(ProblemKind kind) noexcept {
    switch (kind) {
    case ProblemKind::Utf8:
        return "utf8";
    case ProblemKind::NoSeparator:
        return "no-separator";
    case ProblemKind::EmptyLine:
        return "empty-line";
    case ProblemKind::EmptyWord:
        return "empty-word";
    case ProblemKind::EmptyMeaning:
        return "empty-meaning";
    case ProblemKind::Duplicate:
        return "duplicate";
    case ProblemKind::Nul:
        return "nul";
    case ProblemKind::UndefinedByte:
        return "undefined-byte";
    case ProblemKind::Blanks:
        return "blanks";
    case ProblemKind::LineEnd:
        return "line-end";
    }
    return "";
}

CheckSummary CheckDictionary(const Dictionary& dictionary, std::uint64_t fileSize, const ProblemSink& sink) {
    CheckSummary result;
    std::vector<Problem> pending; // every problem but the duplicates, which a pass of their own finds last
    const std::string_view text = dictionary.Text();
    const auto spans = dictionary.Spans();
    const std::size_t count = dictionary.Count();
    result.lines = count;
    auto report = [&](std::size_t line, ProblemKind kind, std::string message) {
        pending.push_back({line, kind, std::move(message)});
    };
    auto lineOf = [&](std::size_t offset) { // 1-based; offsets inside a line only
        const auto it = std::partition_point(spans.begin(), spans.end(), [&](const Dictionary::Span& span) {
            return span.offset + span.length < offset;
        });
        return static_cast<std::size_t>(it - spans.begin()) + 1;
    };

    const Utf8Scan scan = ScanUtf8(text);
    result.utf8 = scan.valid && scan.firstMultiByte != Utf8Scan::npos;
    if (result.utf8) {
        std::size_t pos = scan.firstMultiByte;
        std::string sample;
        AppendUtf8(sample, DecodeUtf8(text, pos));
        std::string misread;
        AppendCp1250AsUtf8(misread, text.substr(scan.firstMultiByte, pos - scan.firstMultiByte));
        report(lineOf(scan.firstMultiByte), ProblemKind::Utf8,
               "the file is UTF-8, not Windows-1250: \"" + sample + "\" shows as \"" + misread +
                   "\" and every accented letter as two wrong ones. Convert it: copy it to a name ending in .txt "
                   "and run lexidor-import --force NAME.txt lexidor.dat");
    } else {
        // In UTF-8 these bytes are parts of characters; in Windows-1250 they are none.
        std::size_t lastLine = 0;
        FindUndefinedBytes(text, [&](std::size_t at) {
            const std::size_t line = lineOf(at);
            if (line != lastLine) { // one report a line
                lastLine = line;
                report(line, ProblemKind::UndefinedByte,
                       "byte " + Hex(static_cast<unsigned char>(text[at])) + " at column " +
                           std::to_string(at - spans[line - 1].offset + 1) + " has no character in Windows-1250");
            }
        });
    }

    DuplicateFinder duplicates(count);
    LineEnd firstEnd = LineEnd::None; // of the first line that ends in CR LF or LF
    std::size_t firstEndLine = 0;
    std::size_t otherEnds = 0, firstOtherLine = 0;
    LineEnd previousEnd = LineEnd::None;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t line = i + 1;
        const std::string_view bytes = dictionary[i];
        const LineEnd end = LineEndAt(text, spans[i].offset + spans[i].length);
        bool told = false; // the empty line an LF CR makes is reported once, as that
        if (end == LineEnd::Cr) {
            told = bytes.empty() && previousEnd == LineEnd::Lf;
            report(line, ProblemKind::LineEnd,
                   told ? "LF CR: the CR after the line break before makes this empty line; write CR LF"
                        : "a lone CR ends this line; write CR LF");
        } else if (end != LineEnd::None) {
            if (firstEnd == LineEnd::None) {
                firstEnd = end;
                firstEndLine = line;
            } else if (end != firstEnd && otherEnds++ == 0) {
                firstOtherLine = line;
            }
        }
        previousEnd = end;

        if (bytes.empty()) {
            if (!told) {
                report(line, ProblemKind::EmptyLine, "empty line: no word and no meaning");
            }
            continue;
        }
        const void* at = std::memchr(bytes.data(), static_cast<unsigned char>(kSeparator), bytes.size());
        if (at == nullptr) {
            report(line, ProblemKind::NoSeparator,
                   "no \"¤\" between word and meaning: the whole line is the meaning of an empty word");
            continue;
        }
        const auto separator = static_cast<std::size_t>(static_cast<const char*>(at) - bytes.data());
        const std::string_view word = bytes.substr(0, separator);
        if (word.empty()) {
            report(line, ProblemKind::EmptyWord, "empty word before \"¤\"");
        } else {
            duplicates.Mark(word);
        }
        if (separator + 1 == bytes.size()) {
            report(line, ProblemKind::EmptyMeaning, "empty meaning after \"¤\"");
        }
        auto blank = [](char c) { return c == ' ' || c == '\t'; };
        if (!word.empty() && (blank(word.front()) || blank(word.back()))) {
            report(line, ProblemKind::Blanks,
                   "blanks around the word " + Quoted(word, result.utf8) + ": a lookup must type them too");
        }
    }
    if (otherEnds > 0) {
        report(firstOtherLine, ProblemKind::LineEnd,
               std::string("mixed line ends: this line ends in ") + (firstEnd == LineEnd::CrLf ? "LF" : "CR LF") +
                   ", line " + std::to_string(firstEndLine) + " in " + LineEndName(firstEnd) + " (" +
                   std::to_string(otherEnds) + (otherEnds == 1 ? " line ends" : " lines end") + " so)");
    }

    if (fileSize > text.size()) {
        // The line the NUL lies on: after the last line, every further break began another (empty) line.
        std::size_t pos = count > 0 ? spans[count - 1].offset + spans[count - 1].length : 0;
        std::size_t breaks = 0;
        while (pos < text.size()) {
            pos += LineEndAt(text, pos) == LineEnd::CrLf ? 2 : 1;
            ++breaks;
        }
        const std::size_t line = count == 0 ? breaks + 1 : count + breaks;
        report(line, ProblemKind::Nul,
               "a NUL byte: nothing after it is read (" + std::to_string(fileSize - text.size() - 1) + " more bytes)");
    }

    // The problems go out in line order: those found so far, merged with the duplicates as their pass finds them,
    // none of which is kept.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    std::size_t next = 0;
    auto give = [&](const Problem& problem) {
        ++result.problems;
        ++result.byKind[static_cast<std::size_t>(problem.kind)];
        sink(problem);
    };
    auto giveUpTo = [&](std::size_t line) {
        for (; next < pending.size() && pending[next].line <= line; ++next) {
            give(pending[next]);
        }
    };
    if (duplicates.AnyCandidates()) {
        Problem problem{0, ProblemKind::Duplicate, {}};
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view word = EntryWord(dictionary[i]);
            if (word.empty()) {
                continue;
            }
            if (const std::size_t first = duplicates.FirstOf(word, i); first != DuplicateFinder::kNone) {
                giveUpTo(i + 1);
                problem.line = i + 1;
                problem.message = "duplicate headword " + Quoted(word, result.utf8) + " (first at line " +
                                  std::to_string(first + 1) + ")";
                give(problem);
            }
        }
    }
    giveUpTo(static_cast<std::size_t>(-1));
    return result;
}

CheckResult CheckDictionary(const Dictionary& dictionary, std::uint64_t fileSize) {
    CheckResult result;
    const CheckSummary summary =
        CheckDictionary(dictionary, fileSize, [&](const Problem& problem) { result.problems.push_back(problem); });
    result.lines = summary.lines;
    result.utf8 = summary.utf8;
    return result;
}

} // namespace lexidor::check
