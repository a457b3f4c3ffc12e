// What lexidor-check says of each kind of problem: its name (in -j and the summary) and its message, one table for
// all the kinds; a message that tells a detail of its problem (the byte, the word, the line) is made beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "checker.h"

namespace lexidor::check {

// The message of a kind that says no more than its kind: no-separator, empty-line, empty-word, empty-meaning.
// ProblemKind::NoSeparator -> "no \"¤\" between word and meaning: the whole line is the meaning of an empty word"
const char* FixedMessage(ProblemKind kind) noexcept;

// firstCharacter: the file's first character of more than one byte, as its UTF-8 bytes.
std::string Utf8Message(std::string_view firstCharacter);
// A lone CR, or the CR of an LF CR, which makes the empty line after the line before.
const char* LoneCrMessage(bool lfCr) noexcept;
// The line ends of the kind fewer lines have (odd), against the usual kind: "mixed line ends: this line ends in LF
// (1 line does), 3 lines in CR LF (the first is line 1)".
std::string MixedLineEndsMessage(const char* odd, std::size_t oddCount, const char* usual, std::size_t usualCount,
                                 std::size_t usualFirst);
// column counts from 1: (0x81, 3) -> "byte 0x81 at column 3 has no character in Windows-1250".
std::string UndefinedByteMessage(unsigned char byte, std::size_t column);
// word: its bytes as the file holds them, in UTF-8 when utf8, else in Windows-1250.
std::string BlanksMessage(std::string_view word, bool utf8);
std::string DuplicateMessage(std::string_view word, bool utf8, std::size_t firstLine);
// bytesAfter: the bytes after the NUL, which are not read.
std::string NulMessage(std::uint64_t bytesAfter);
// noBytes: the file has no bytes at all, rather than line breaks alone.
std::string EmptyFileMessage(bool noBytes);

} // namespace lexidor::check
