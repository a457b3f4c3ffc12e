// The check's line rules: the first reading of the text, which finds every problem but the duplicates and keeps
// the hash of each line's word for the search for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checker.h"
#include "lexidor/cp1250.h"
#include "lexidor/dictionary.h"
#include "word_hashes.h"

namespace lexidor::check {

enum class LineEnd { None, CrLf, Lf, Cr };

// The problems the first reading found on a line, kept small: their messages are written when they are given
// out, once the whole text has told whether the file is UTF-8. A note holds one problem with a value (an undefined
// byte, blanks) or the problems of fixed message a line has, in the order they are told ("¤" alone: empty word,
// empty meaning); lines in a row with the same problems share one note, so that a file of empty lines, lone CRs
// or "¤" alone costs one note, not one a line.
struct Note {
    std::size_t line = 0;  // 1-based, the first of count lines
    std::size_t value = 0; // UndefinedByte: the column; Blanks: the word's index in FirstPass::blankWords
    std::uint32_t count = 1;
    std::uint16_t kinds = 0;  // up to three kinds, four bits each from the lowest, and their number in the top four
    unsigned char detail = 0; // UndefinedByte: the byte; LineEnd: kLoneCr or kLfCr

    static Note Of(std::size_t line, ProblemKind kind, std::size_t value = 0, unsigned char detail = 0) {
        Note note{line, value, 1, 0, detail};
        note.Add(kind);
        return note;
    }
    std::size_t Kinds() const noexcept { return kinds >> 12; }
    ProblemKind Kind(std::size_t i) const noexcept { return static_cast<ProblemKind>(kinds >> (4 * i) & 15); }
    void Add(ProblemKind kind) noexcept {
        kinds = static_cast<std::uint16_t>((kinds & 0x0FFF) | static_cast<unsigned>(kind) << (4 * Kinds()) |
                                           (Kinds() + 1) << 12);
    }
    // Drops the i-th kind.
    void Drop(std::size_t i) noexcept {
        const unsigned low = kinds & ((1u << (4 * i)) - 1);
        const unsigned high = (kinds & 0x0FFF) >> (4 * (i + 1)) << (4 * i);
        kinds = static_cast<std::uint16_t>(low | high | (Kinds() - 1) << 12);
    }
    bool operator==(const Note&) const = default;
};
static_assert(kProblemKinds <= 16, "a note holds a kind in four bits");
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
    void Read(std::string_view text);

    // After the last Read: drops what the empty lines at the end gave (they are no lines of the dictionary) and
    // adds the problems only the whole text tells.
    void Finish(std::uint64_t fileSize);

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

    void Line(std::size_t line, std::string_view bytes, LineEnd end);

    void Add(const Note& note);
    // Drops kind from the problems of line, the last line read.
    void DropFromLastLine(std::size_t line, ProblemKind kind);

    // Marks all read so far as part of the dictionary: a line with bytes has followed.
    void Keep() { kept_ = {notes.size(), notes.empty() ? 1 : notes.back().count, lineCount_, ends_}; }

    std::size_t lineCount_ = 0; // lines read, the empty ones at the end too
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

} // namespace lexidor::check
