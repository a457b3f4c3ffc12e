// Reading a dictd dictionary: the .index word list and the .dict (or dictzip .dict.dz) article data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shared/dict_data.h" // ByteSource
#include "shared/input.h"     // InputError

namespace lexidor::formats {

// The files of one dictionary: NAME.index and NAME.dict or NAME.dict.dz beside it.
struct DictdPaths {
    std::filesystem::path index;
    std::filesystem::path dict;
};
// Throws InputError when the name does not end in ".index" or no .dict / .dict.dz lies beside it.
DictdPaths FindDictdFiles(const std::filesystem::path& index);

// A number in dictd's base-64 digits (A-Z a-z 0-9 + / for 0..63, most significant first):
// "A" -> 0, "B" -> 1, "/" -> 63, "BA" -> 64, "P//////////" -> 2^64 - 1. False for an empty text, a character
// outside the alphabet, or a value that does not fit in 64 bits.
bool DecodeDictdNumber(std::string_view digits, std::uint64_t& value) noexcept;
// The digits of a number, as DecodeDictdNumber reads them: 0 -> "A", 64 -> "BA", 1688 -> "aY".
std::string EncodeDictdNumber(std::uint64_t value);

// Unicode's simple lower case for the letters of the Latin, Greek and Cyrillic scripts (ASCII, Latin-1, Latin
// Extended-A, the basic Greek and Cyrillic capitals), which is where dictd's index keys and article heads differ:
// 'A' -> 'a', 'Č' -> 'č', 'Ÿ' -> 'ÿ', 'Ж' -> 'ж', 'Ё' -> 'ё', 'Σ' -> 'σ'; others unchanged.
char32_t DictdLowerCase(char32_t c) noexcept;

// One line of the .index: "house\tqY\tU" -> {"house", 2712, 20}.
struct DictdEntry {
    std::string_view word; // as stored (UTF-8 or Latin-1)
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::size_t line = 0; // 1-based, for messages
};

// One line of the .index, without its line end: "house\tqY\tU" (line 7) -> {"house", 2712, 20, 7}. Throws
// InputError `<file>: line N: <fault>` for a line that is not "headword TAB offset TAB length" with two base-64
// numbers.
DictdEntry ParseDictdLine(std::string_view line, std::size_t number, const std::filesystem::path& file);

// The lines of an .index, without their LF (nor a CR before it); the last may lack its LF. A view stays valid
// until the next call. Rewind starts again at the first line.
class DictdLines {
public:
    virtual ~DictdLines() = default;
    virtual bool Next(std::string_view& line) = 0;
    virtual void Rewind() = 0;
};

// Lines of an index held in memory.
class DictdTextLines : public DictdLines {
public:
    explicit DictdTextLines(std::string_view text) : text_(text) {}
    bool Next(std::string_view& line) override;
    void Rewind() override { pos_ = 0; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Lines read from the file a piece at a time, so that a large index is never held whole. Throws InputError
// `<file>: cannot read (<reason>)`, at once for anything but a regular file.
class DictdFileLines : public DictdLines {
public:
    explicit DictdFileLines(const std::filesystem::path& file);
    ~DictdFileLines() override;
    bool Next(std::string_view& line) override;
    void Rewind() override;

private:
    std::unique_ptr<ByteSource> source_;
    std::string buffer_;       // the file's bytes from the start of the next line on
    std::size_t pos_ = 0;      // where the next line starts in buffer_
    std::size_t searched_ = 0; // buffer_ up to here holds no LF after pos_
    std::uint64_t read_ = 0;   // the file's bytes in buffer_ and before it
    bool end_ = false;         // the file is read to its end
};

// The entries of an index, one line after another. Empty lines and lines of blanks alone are passed over (but
// counted), as dictd does.
class DictdIndex {
public:
    DictdIndex(DictdLines& lines, const std::filesystem::path& file) : lines_(lines), file_(file) {}
    // The next entry; false at the end. Throws InputError as ParseDictdLine does.
    bool Next(DictdEntry& entry);

private:
    DictdLines& lines_;
    std::filesystem::path file_;
    std::size_t number_ = 0;
};

// Meta entries describe the dictionary and are not words: "00databaseshort", "00-database-url", ... These are the
// names dictd itself reads for a dictionary's name, URL and encoding. (An entry of another name that points at the
// same article, as GCIDE's "00-gcide-short" does, is found by the import, which knows the offsets.)
bool IsDictdMetaEntry(std::string_view word) noexcept;
// The name of a meta entry without its prefix and dashes: "00-database-short" -> "short",
// "00databaseutf8" -> "utf8", "00-database-dictfmt-1.13.0" -> "dictfmt1.13.0".
std::string DictdMetaName(std::string_view word);

// The search form dictd's tools make of a headword for the index: lower case, letters and digits kept, every other
// character dropped, blanks (space, tab, no-break space, and control characters, which the import makes blanks)
// collapsed to one and trimmed. UTF-8 in and out: "New York City" -> "new york city", "a ball-park figure" ->
// "a ballpark figure", "… aber dalli!" -> "aber dalli", "Fernseh\u0085" -> "fernseh".
std::string DictdSearchForm(std::string_view utf8);
// Whether a key can be a search form as the index holds it: no capital letter, nothing but letters, digits and
// blanks. "new york city", " vielleicht " -> true; "Aard-vark", "Ae" -> false (the index holds them as written).
bool IsDictdSearchForm(std::string_view utf8) noexcept;
// DictdSearchForm into form (emptied first) and IsDictdSearchForm in one pass: what the import asks of every key.
bool MakeDictdSearchForm(std::string_view utf8, std::string& form);

// An article cut at its headword line. dictd articles usually start with a line that repeats the headword as
// written, perhaps followed by a pronunciation or a part of speech. The line repeats the key when a start of it
// that ends at a blank (or the line's end) has the key's search form; the longest such start is the headword:
//   ("New York City <n>\nNew York\n", "new york city") -> {true, "New York City", "<n>", "New York\n"}
//   ("… aber dalli! /ˌɑːbɜ/\nhurry up\n", " aber dalli") -> {true, "… aber dalli!", "/ˌɑːbɜ/", "hurry up\n"}
//   ("Prague\nPraha\n", "prague")                      -> {true, "Prague", "", "Praha\n"}
//   ("housekeeper\nhospodyně\n", "house")               -> {false, "", "", the whole article}
// A start of the search form is not enough: "a" is not "Ampere (A) <n>", nor "abid" "Abide". Both texts UTF-8.
struct DictdArticle {
    bool repeatsKey = false;
    std::string_view headword; // the start of the first line that repeats the key, trimmed
    std::string_view rest;     // what follows it on its line, trimmed
    std::string_view body;     // the lines after it; the whole article when the first line does not repeat the key
};
DictdArticle SplitDictdArticle(std::string_view article, std::string_view key);
// SplitDictdArticle with the key's search form made already.
DictdArticle SplitDictdArticleByForm(std::string_view article, std::string_view keyForm);
// SplitDictdArticle for all the keys that point at one article (their search forms, none empty): the headword is the
// longest start of the first line that ends a word and either has the search form of one of the keys or is a list
// of them parted by commas; a comma, semicolon or colon after it is no part of it nor of the rest, unless it ends
// the line:
//   ("Acorn Computers Ltd.\nacorn\n", {"acorn", "acorn computers ltd"}) -> {true, "Acorn Computers Ltd.", "",
//   "acorn\n"}
//   ("adapter, adaptor /a/\nx\n", {"adapter", "adaptor"})               -> {true, "adapter, adaptor", "/a/", "x\n"}
//   ("ABASEMENT, n.  A decent\nattitude\n", {"abasement"})             -> {true, "ABASEMENT", "n.  A decent", ...}
DictdArticle SplitDictdArticleByForms(std::string_view article, const std::vector<std::string>& keyForms);

} // namespace lexidor::formats
