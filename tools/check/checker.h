// The slips a hand-edited lexidor.dat collects, found line by line: a file saved as UTF-8, a line without "¤", an
// empty word or meaning, a duplicate headword, a NUL byte, bytes Windows-1250 has no character for, blanks around
// a word, line ends of more than one kind, a file without any entry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lexidor/dictionary.h"
#include "lexidor/line_stream.h"

namespace lexidor::check {

enum class ProblemKind {
    Utf8,          // the file is UTF-8 (reported once)
    NoSeparator,   // a line without "¤"
    EmptyLine,     // a line without any byte before the last line
    EmptyWord,     // "¤meaning"
    EmptyMeaning,  // "word¤"
    Duplicate,     // a headword an earlier line already has
    Nul,           // a NUL byte: the text ends there
    UndefinedByte, // 0x81, 0x83, 0x88, 0x90 or 0x98
    Blanks,        // a blank or tab at the start or end of the word
    LineEnd,       // a lone CR, LF CR, or the first line of the kind of line end fewer lines have
    EmptyFile,     // no entry at all: no bytes, or line breaks only (reported at line 1)
};
// "utf8", "no-separator", "empty-line", "empty-word", "empty-meaning", "duplicate", "nul", "undefined-byte",
// "blanks", "line-end", "empty-file"
const char* ProblemName(ProblemKind kind) noexcept;

struct Problem {
    std::size_t line = 0; // 1-based
    ProblemKind kind{};
    std::string message; // UTF-8, one line
};

inline constexpr std::size_t kProblemKinds = static_cast<std::size_t>(ProblemKind::EmptyFile) + 1;

struct CheckSummary {
    std::size_t lines = 0;    // lines read
    bool utf8 = false;        // the file reads as UTF-8
    std::size_t problems = 0; // problems found
    std::array<std::size_t, kProblemKinds> byKind{};
};

// Takes each problem as it is found, in line order; the problem lives only for the call.
using ProblemSink = std::function<void(const Problem&)>;

// Reads a dictionary's text from its start: hands each stretch of whole lines to the callback in order. A stretch
// begins a line, holds no NUL and ends after a line break or where the text ends, as LineStream::NextText gives
// them; the whole text of a Dictionary is one.
using TextReader = std::function<void(const std::function<void(std::string_view)>& stretch)>;

// Thrown by CheckText when the second reading does not give the text the first gave.
class TextChanged : public LoadError {
public:
    using LoadError::LoadError;
};

// Checks the text read reads, of a file of fileSize bytes (more than the text when a NUL ended it). The text is
// read once, and a second time only when two lines seem to share a headword: what the first reading keeps is an
// 8-byte hash a line and the problems found, never the text.
CheckSummary CheckText(const TextReader& read, std::uint64_t fileSize, const ProblemSink& sink);

// The file at path, streamed through a buffer of bufferSize bytes (LineStream), never held whole. Throws
// LoadError as LoadDictionary does (also when the file changes between the two readings).
CheckSummary CheckFile(const std::filesystem::path& path, const ProblemSink& sink,
                       std::size_t bufferSize = LineStream::kDefaultBufferSize);

// Checks a dictionary cut from fileSize bytes (more than its text when a NUL ended it). A file of a million slips
// gives a million problems: the duplicates are handed on as they are found, the others kept a few bytes each.
//   "a¤x\r\n¤y\r\nb\r\na¤z" -> line 2: empty word; line 3: no "¤"; line 4: duplicate of line 1
CheckSummary CheckDictionary(const Dictionary& dictionary, std::uint64_t fileSize, const ProblemSink& sink);

// The same, with the problems gathered.
struct CheckResult {
    std::vector<Problem> problems; // by line
    std::size_t lines = 0;
    bool utf8 = false;
};
CheckResult CheckDictionary(const Dictionary& dictionary, std::uint64_t fileSize);

} // namespace lexidor::check
