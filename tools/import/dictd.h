// Reading a dictd dictionary: the .index word list and the .dict (or dictzip .dict.dz) article data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "stardict.h" // InputError

namespace lexidor::import {

// The files of one dictionary: NAME.index and NAME.dict or NAME.dict.dz beside it.
struct DictdFiles {
    std::filesystem::path index;
    std::filesystem::path dict;
};
// Throws InputError when the name does not end in ".index" or no .dict / .dict.dz lies beside it.
DictdFiles FindDictdFiles(const std::filesystem::path& index);

// A number in dictd's base-64 digits (A-Z a-z 0-9 + / for 0..63, most significant first):
// "A" -> 0, "B" -> 1, "/" -> 63, "BA" -> 64, "P//////////" -> 2^64 - 1. False for an empty text, a character
// outside the alphabet, or a value that does not fit in 64 bits.
bool DecodeDictdNumber(std::string_view digits, std::uint64_t& value) noexcept;

// One line of the .index: "house\tqY\tU" -> {"house", 1688, 20}.
struct DictdEntry {
    std::string_view word; // as stored (UTF-8 or Latin-1)
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::size_t line = 0; // 1-based, for messages
};

// Walks the lines of an .index held in memory. Lines end in LF (a CR before it is dropped); the last may lack it.
class DictdIndex {
public:
    DictdIndex(std::string_view text, const std::filesystem::path& file) : text_(text), file_(file) {}
    // The next entry; false at the end. Throws InputError `<file>: line N: <fault>` for a line that is not
    // "headword TAB offset TAB length" with two base-64 numbers.
    bool Next(DictdEntry& entry);

private:
    std::string_view text_;
    std::filesystem::path file_;
    std::size_t pos_ = 0;
    std::size_t line_ = 0;
};

// Meta entries describe the dictionary and are not words: "00databaseshort", "00-database-url", ...
bool IsDictdMetaEntry(std::string_view word) noexcept;
// The name of a meta entry without its prefix and dashes: "00-database-short" -> "short",
// "00databaseutf8" -> "utf8", "00-database-dictfmt-1.13.0" -> "dictfmt1.13.0".
std::string DictdMetaName(std::string_view word);

// Latin-1 bytes as UTF-8: "caf\xE9" -> "café".
std::string Latin1ToUtf8(std::string_view latin1);

// An article cut at its head line. dictd articles usually start with a line that repeats the headword, compared
// without regard to letter case, sometimes followed by a part of speech:
//   ("house <n>\nfirma\n", "house") -> {"<n>", "firma\n"}
//   ("A\nA\n", "a")                 -> {"", "A\n"}
//   ("a ball-park figure\nx", "a ballpark figure") -> {"", "a ball-park figure\nx"} (no repeat: all kept)
// Both texts UTF-8.
struct DictdArticle {
    std::string_view partOfSpeech; // what follows the headword on its line, trimmed
    std::string_view body;         // the rest of the article
};
DictdArticle SplitDictdArticle(std::string_view article, std::string_view headword);

} // namespace lexidor::import
