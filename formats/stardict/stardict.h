// Reading a StarDict dictionary: the .ifo description, the .idx word list and the .dict article data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shared/input.h" // InputError

namespace lexidor::formats {

// The first line of every .ifo.
inline constexpr std::string_view kIfoMagic = "StarDict's dict ifo file";

// The .ifo keys the import relies on.
struct IfoInfo {
    std::string version;           // "2.4.2" or "3.0.0"
    std::string bookname;          // may be empty
    std::uint64_t wordcount = 0;   // entries in the .idx
    std::uint64_t idxfilesize = 0; // bytes of the (uncompressed) .idx
    int idxoffsetbits = 32;        // 32, or 64 when the .ifo says idxoffsetbits=64
    std::string sametypesequence;  // empty when every field carries its own type
};

// "StarDict's dict ifo file\r\nversion=2.4.2\r\nwordcount=2\r\nidxfilesize=30\r\n" -> {version "2.4.2",
// wordcount 2, idxfilesize 30}. Any line ending; unknown keys are ignored. Throws InputError naming file.
IfoInfo ParseIfo(std::string_view text, const std::filesystem::path& file);

struct IdxEntry {
    std::string word; // UTF-8, as stored
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
};

// "ab\0" + 32-bit big-endian offset + 32-bit size, repeated -> entries in file order (64-bit offsets when
// offsetBits is 64). Throws InputError for a truncated entry.
std::vector<IdxEntry> ParseIdx(std::string_view data, int offsetBits, const std::filesystem::path& file);

// One field of an article: its type character and its bytes.
struct Field {
    char type = 0;
    std::string_view data;
};

// Cuts an article into fields. With a sametypesequence "tm": "ipa\0meaning" -> {t "ipa"}, {m "meaning"} (the
// last field runs to the end, a lower-case field otherwise ends at NUL, an upper-case one has a 32-bit size
// before it). Without: each field starts with its type character ("mtext\0" "W" size bytes ...). Throws
// std::runtime_error describing how the article is broken.
std::vector<Field> SplitFields(std::string_view article, std::string_view sametypesequence);

// The files of one dictionary: DICT.ifo, DICT.idx or DICT.idx.gz, DICT.dict or DICT.dict.dz.
struct StarDictPaths {
    std::filesystem::path ifo;
    std::filesystem::path idx;
    std::filesystem::path dict;
    std::filesystem::path syn; // DICT.syn, the synonyms, when there is one (empty otherwise)
};
// Throws InputError when the .ifo name does not end in ".ifo" or a companion file is missing.
StarDictPaths FindFiles(const std::filesystem::path& ifo);

} // namespace lexidor::formats
