#include "checker.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lexidor/byte_buffer.h" // the huge-page blocks of the hash engine
#include "lexidor/cp1250.h"
#include "lexidor/lines.h" // core's own line cutter: each stretch is cut here, to tell each line's break
#include "lexidor/platform.h"
#include "utf8_advice.h"

namespace lexidor::check {

namespace {

constexpr std::size_t kShownWord = 40; // bytes of a word a message quotes

// A headword's 64-bit hash, never 0 (0 marks a line without a word).
std::uint64_t WordHash(std::string_view word) noexcept {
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
    h ^= h >> 33;
    return h != 0 ? h : 1;
}

// The hash of each line's word, in line order, in blocks of 2 MiB that the system backs with a huge page each
// where it can: the first touch of every 4 KiB page costs more than the whole scan of its lines.
class WordHashes {
public:
    void Add(std::uint64_t hash) {
        if (next_ == end_) {
            blocks_.push_back(std::make_unique<ByteBuffer>(kPerBlock * sizeof(std::uint64_t)));
            next_ = reinterpret_cast<std::uint64_t*>(blocks_.back()->data());
            end_ = next_ + kPerBlock;
        }
        *next_++ = hash;
    }
    // Line i, 0-based, of those added.
    std::uint64_t operator[](std::size_t i) const noexcept {
        return reinterpret_cast<const std::uint64_t*>(blocks_[i / kPerBlock]->data())[i % kPerBlock];
    }

private:
    static constexpr std::size_t kPerBlock = (std::size_t{2} << 20) / sizeof(std::uint64_t);
    std::vector<std::unique_ptr<ByteBuffer>> blocks_;
    std::uint64_t* next_ = nullptr;
    std::uint64_t* end_ = nullptr;
};

// One bit for each value of a hash's low bits.
class HashBits {
public:
    // About sixteen bits a word, so that one word in sixteen shares its bit with another.
    explicit HashBits(std::size_t words) {
        std::size_t bits = std::size_t{1} << 16;
        while (bits < 16 * words) {
            bits *= 2;
        }
        buffer_ = std::make_unique<ByteBuffer>(bits / 8);
        std::memset(buffer_->data(), 0, bits / 8);
        mask_ = bits - 1;
    }
    // Sets the bit of hash; whether it was set before.
    bool Set(std::uint64_t hash) noexcept {
        std::uint64_t& word = *WordOf(hash);
        const std::uint64_t one = std::uint64_t{1} << (hash & 63);
        const bool was = (word & one) != 0;
        word |= one;
        return was;
    }
    bool Test(std::uint64_t hash) const noexcept { return (*WordOf(hash) >> (hash & 63) & 1) != 0; }
    void Prefetch(std::uint64_t hash) const noexcept { __builtin_prefetch(WordOf(hash)); }

private:
    std::uint64_t* WordOf(std::uint64_t hash) const noexcept {
        return reinterpret_cast<std::uint64_t*>(buffer_->data()) + (hash & mask_) / 64;
    }
    std::unique_ptr<ByteBuffer> buffer_;
    std::size_t mask_ = 0;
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
    case ProblemKind::EmptyFile:
        return "empty-file";
    }
    return "";
}

namespace {

// A problem the first reading found, kept small: its message is written when it is given out, once the whole
// text has told whether the file is UTF-8. Empty lines in a row with the same problem share one note.
struct Note {
    std::size_t line = 0;  // 1-based, the first of count lines
    std::size_t value = 0; // UndefinedByte: the column; Blanks: the word's index in FirstPass::blankWords
    std::uint32_t count = 1;
    ProblemKind kind{};
    unsigned char detail = 0; // UndefinedByte: the byte; LineEnd: kLoneCr or kLfCr
};
constexpr unsigned char kLoneCr = 0;
constexpr unsigned char kLfCr = 1;

// A problem known only once the text has been read, with its place among the problems of its line: rank -1
// before the line's notes, 1 and 2 after them, kDuplicateRank last.
struct Late {
    std::size_t line;
    int rank;
    Problem problem;
};
constexpr int kDuplicateRank = 3;

// The first reading: every check but the duplicates, and the hash of each line's word.
class FirstPass {
public:
    void Read(std::string_view text) {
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

    // After the last Read: drops what the empty lines at the end gave (they are no lines of the dictionary) and
    // adds the problems only the whole text tells.
    void Finish(std::uint64_t fileSize) {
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
            late.push_back({odd.first,
                            1,
                            {odd.first, ProblemKind::LineEnd,
                             std::string("mixed line ends: this line ends in ") +
                                 LineEndName(lfOdd ? LineEnd::Lf : LineEnd::CrLf) + " (" + std::to_string(odd.count) +
                                 (odd.count == 1 ? " line does" : " lines do") + "), " + std::to_string(usual.count) +
                                 (usual.count == 1 ? " line" : " lines") + " in " +
                                 LineEndName(lfOdd ? LineEnd::CrLf : LineEnd::Lf) + " (the first is line " +
                                 std::to_string(usual.first) + ")"}});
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
            late.push_back({line,
                            2,
                            {line, ProblemKind::Nul,
                             "a NUL byte: nothing after it is read (" + std::to_string(fileSize - textSize_ - 1) +
                                 " more bytes)"}});
        }
        if (lines == 0 && fileSize <= textSize_) {
            // A window on it lists nothing: no slip of a line, but surely not the dictionary meant.
            late.push_back({1,
                            0,
                            {1, ProblemKind::EmptyFile,
                             textSize_ == 0 ? "the file is empty: a dictionary without entries"
                                            : "the file holds only line breaks: a dictionary without entries"}});
        }
        std::stable_sort(late.begin(), late.end(), [](const Late& a, const Late& b) {
            return a.line != b.line ? a.line < b.line : a.rank < b.rank;
        });
    }

    std::vector<Note> notes; // in line order
    std::vector<std::string> blankWords;
    std::vector<Late> late; // by line and rank
    WordHashes hashes;      // one a line, 0 for a line without a word
    std::size_t lines = 0;  // after Finish
    std::size_t words = 0;
    bool utf8 = false; // after Finish

private:
    // The lines that end in CR LF and those that end in LF.
    struct Ends {
        struct Kind {
            std::size_t count = 0;
            std::size_t first = 0; // line
        };
        Kind crLf, lf;
    };

    void Line(std::size_t line, std::string_view bytes, LineEnd end) {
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

    void Add(const Note& note) {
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

    // Marks all read so far as part of the dictionary: a line with bytes has followed.
    void Keep() { kept_ = {notes.size(), notes.empty() ? 1 : notes.back().count, lineCount_, ends_}; }

    // The line of the first character of more than one byte, while the text may still be UTF-8. A stretch ends
    // after a line break, which no UTF-8 sequence holds, so the stretches are scanned each on its own.
    void FindUtf8(std::string_view text) {
        const std::size_t first = utf8_.Add(text);
        if (first == Utf8Watch::npos) {
            return;
        }
        const auto in = std::partition_point(spans_.begin(), spans_.end(), [&](const Dictionary::Span& span) {
            return span.offset + span.length <= first;
        });
        utf8Line_ = lineCount_ + static_cast<std::size_t>(in - spans_.begin()) + 1;
        utf8Message_ = "the file " + tools::Utf8Advice(utf8_.FirstCharacter());
    }

    std::vector<Dictionary::Span> spans_; // of the stretch being read
    std::vector<std::size_t> hits_;       // its undefined bytes
    std::size_t lineCount_ = 0;           // lines read, the empty ones at the end too
    std::uint64_t textSize_ = 0;
    bool lastEnded_ = false; // the last line read ended in a line break
    LineEnd previousEnd_ = LineEnd::None;
    Ends ends_;
    Utf8Watch utf8_;
    std::size_t utf8Line_ = 0; // of the first character of more than one byte; 0 while none
    std::string utf8Message_;
    struct {
        std::size_t notes = 0;
        std::uint32_t lastCount = 1;
        std::size_t lines = 0;
        Ends ends;
    } kept_; // the state after the last line with bytes
};

// Gives the problems out in line order, those of the first reading merged with the duplicates as the second
// finds them.
class Giver {
public:
    Giver(const FirstPass& first, const ProblemSink& sink, CheckSummary& summary)
        : first_(first), sink_(sink), summary_(summary) {}

    // Gives every problem of the first reading that comes before the place (line, rank).
    void UpTo(std::size_t line, int rank) {
        const auto before = [&](std::size_t l, int r) { return l != line ? l < line : r < rank; };
        for (;;) {
            const bool note = note_ < first_.notes.size();
            const std::size_t noteLine = note ? first_.notes[note_].line + inRun_ : static_cast<std::size_t>(-1);
            if (late_ < first_.late.size()) {
                const Late& next = first_.late[late_];
                if (next.line < noteLine || (next.line == noteLine && next.rank < 0) || !note) {
                    if (!before(next.line, next.rank)) {
                        return;
                    }
                    Give(next.problem);
                    ++late_;
                    continue;
                }
            }
            if (!note || !before(noteLine, 0)) {
                return;
            }
            Give(ProblemOf(first_.notes[note_], noteLine));
            if (++inRun_ == first_.notes[note_].count) {
                ++note_;
                inRun_ = 0;
            }
        }
    }
    void Give(const Problem& problem) {
        ++summary_.problems;
        ++summary_.byKind[static_cast<std::size_t>(problem.kind)];
        sink_(problem);
    }

private:
    Problem ProblemOf(const Note& note, std::size_t line) const {
        Problem problem{line, note.kind, {}};
        switch (note.kind) {
        case ProblemKind::NoSeparator:
            problem.message = "no \"¤\" between word and meaning: the whole line is the meaning of an empty word";
            break;
        case ProblemKind::EmptyLine:
            problem.message = "empty line: no word and no meaning";
            break;
        case ProblemKind::EmptyWord:
            problem.message = "empty word before \"¤\"";
            break;
        case ProblemKind::EmptyMeaning:
            problem.message = "empty meaning after \"¤\"";
            break;
        case ProblemKind::LineEnd:
            problem.message = note.detail == kLfCr
                                  ? "LF CR: the CR after the line break before makes this empty line; write CR LF"
                                  : "a lone CR ends this line; write CR LF";
            break;
        case ProblemKind::UndefinedByte:
            problem.message = "byte " + Hex(note.detail) + " at column " + std::to_string(note.value) +
                              " has no character in Windows-1250";
            break;
        case ProblemKind::Blanks:
            problem.message = "blanks around the word " + Quoted(first_.blankWords[note.value], first_.utf8) +
                              ": a lookup must type them too";
            break;
        default:
            break;
        }
        return problem;
    }

    const FirstPass& first_;
    const ProblemSink& sink_;
    CheckSummary& summary_;
    std::size_t note_ = 0;
    std::uint32_t inRun_ = 0;
    std::size_t late_ = 0;
};

// Whether two lines may share a headword: two words of the same 64-bit hash. Every hash is marked in a bit set;
// only the words met on a bit already set (one in sixteen, and the duplicates) go to an exact set of hashes.
// Leaves in twice the bits of the hashes met more than once.
bool MaySharePairs(const FirstPass& first, HashBits& twice) {
    HashBits seen(first.words);
    constexpr std::size_t kAhead = 16; // the bits are far apart: ask for them before they are needed
    std::size_t bits = 0;              // set in twice
    for (std::size_t i = 0; i < first.lines; ++i) {
        if (i + kAhead < first.lines) {
            seen.Prefetch(first.hashes[i + kAhead]);
        }
        if (const std::uint64_t hash = first.hashes[i]; hash != 0 && seen.Set(hash)) {
            bits += twice.Set(hash) ? 0 : 1;
        }
    }
    if (bits == 0) {
        return false;
    }
    // Open addressing on the high bits (the low ones are those the candidates share), 0 for a free slot, at most
    // half full: room for about two hashes a bit; it grows if more come.
    std::size_t slots = 1024;
    while (slots < 4 * bits) {
        slots *= 2;
    }
    std::vector<std::uint64_t> met(slots, 0);
    std::size_t used = 0;
    auto insert = [](std::vector<std::uint64_t>& table, std::uint64_t hash) {
        const std::size_t mask = table.size() - 1;
        for (std::size_t slot = (hash >> 32) & mask;; slot = (slot + 1) & mask) {
            if (table[slot] == hash) {
                return false;
            }
            if (table[slot] == 0) {
                table[slot] = hash;
                return true;
            }
        }
    };
    for (std::size_t i = 0; i < first.lines; ++i) {
        const std::uint64_t hash = first.hashes[i];
        if (hash == 0 || !twice.Test(hash)) {
            continue;
        }
        if (!insert(met, hash)) {
            return true;
        }
        if (2 * ++used > met.size()) {
            std::vector<std::uint64_t> bigger(2 * met.size(), 0);
            for (const std::uint64_t kept : met) {
                if (kept != 0) {
                    insert(bigger, kept);
                }
            }
            met = std::move(bigger);
        }
    }
    return false;
}

// The second reading: the words of the lines whose hash was met twice, compared byte for byte in line order, so
// the first of equal words is the one kept. Throws TextChanged when the text is not the one first read.
void FindDuplicates(const TextReader& read, const FirstPass& first, const HashBits& twice, Giver& giver) {
    std::deque<std::string> words; // the words the map's keys view, never moved
    std::unordered_map<std::string_view, std::size_t> firstLine;
    std::vector<Dictionary::Span> spans;
    std::size_t index = 0;
    bool changed = false;
    Problem problem{0, ProblemKind::Duplicate, {}};
    read([&](std::string_view text) {
        spans.clear();
        CutLines(text.data(), text.size(), false, [&](std::size_t offset, std::size_t length) {
            spans.push_back({offset, length});
        });
        for (const Dictionary::Span& span : spans) {
            const std::size_t i = index++;
            if (i >= first.lines || changed) {
                return;
            }
            const std::uint64_t hash = first.hashes[i];
            if (hash == 0 || !twice.Test(hash)) {
                continue;
            }
            const std::string_view word = EntryWord(text.substr(span.offset, span.length));
            if (word.empty() || WordHash(word) != hash) {
                changed = true;
                return;
            }
            if (const auto found = firstLine.find(word); found != firstLine.end()) {
                giver.UpTo(i + 1, kDuplicateRank);
                problem.line = i + 1;
                problem.message = "duplicate headword " + Quoted(word, first.utf8) + " (first at line " +
                                  std::to_string(found->second + 1) + ")";
                giver.Give(problem);
            } else {
                firstLine.emplace(words.emplace_back(word), i);
            }
        }
    });
    if (changed || index < first.lines) {
        throw TextChanged("the text changed while it was checked");
    }
}

} // namespace

CheckSummary CheckText(const TextReader& read, std::uint64_t fileSize, const ProblemSink& sink) {
    FirstPass first;
    read([&](std::string_view text) { first.Read(text); });
    first.Finish(fileSize);
    CheckSummary summary;
    summary.lines = first.lines;
    summary.utf8 = first.utf8;
    Giver giver(first, sink, summary);
    if (first.words > 1) {
        HashBits twice(first.words);
        if (MaySharePairs(first, twice)) {
            FindDuplicates(read, first, twice, giver);
        }
    }
    giver.UpTo(static_cast<std::size_t>(-1), kDuplicateRank + 1);
    return summary;
}

CheckSummary CheckFile(const std::filesystem::path& path, const ProblemSink& sink, std::size_t bufferSize) {
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(path, ec); // the text's size when unknown
    try {
        return CheckText(
            [&](const std::function<void(std::string_view)>& stretch) {
                LineStream stream(path, bufferSize);
                std::string_view text;
                std::size_t firstLine = 0;
                while (stream.NextText(text, firstLine)) {
                    stretch(text);
                }
            },
            ec ? 0 : size, sink);
    } catch (const TextChanged&) {
        throw LoadError("Cannot check file \"" + PathToUtf8(std::filesystem::absolute(path, ec)) +
                        "\". It changed while it was checked");
    }
}

CheckSummary CheckDictionary(const Dictionary& dictionary, std::uint64_t fileSize, const ProblemSink& sink) {
    return CheckText([&](const std::function<void(std::string_view)>& stretch) { stretch(dictionary.Text()); },
                     fileSize, sink);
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
