// StarDict or dictd dictionary -> lexidor.dat bytes: one "headword¤meaning" line an entry, in Windows-1250, CR LF
// after each, in the order of the .idx or .index.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dictd/dictd.h"
#include "shared/dict_data.h"
#include "shared/entries.h" // Progress
#include "summary.h"

namespace lexidor::import {

// progress (the formats' Progress) is called after each entry with the number done and the total. The imports
// only append to their output string, so the callback may write out what is there and empty it.

// Reads the dictionary named by its .ifo and appends the lexidor.dat bytes to out, a line an entry; an entry
// identical to the one before it (headword, offset, size) is left out. Throws InputError
// (`<file>: <fault>`) when a file is missing or corrupt: bad first line of the .ifo, unsupported version, a
// .idx whose size differs from idxfilesize or whose entry count differs from wordcount, a truncated .idx entry,
// an entry lying beyond the end of the .dict, a broken article, a broken gzip stream.
ImportSummary ImportStarDict(const std::filesystem::path& ifo, std::string& out, const Progress& progress = {});

// Reads the dictd dictionary named by its .index (the .dict or .dict.dz lies beside it) and appends the
// lexidor.dat bytes to out. The text is UTF-8 when a meta entry "00-database-utf8" (or "00databaseutf8") says so,
// Latin-1 otherwise. Index entries that point at one article (offset and length) are one entry, its headword the
// variants they name. The index holds search keys ("new york city"); when an article's first line repeats keys
// (SplitDictdArticleByForms), the headword is taken as that line writes it, what follows it on the line stays at
// the front of the meaning before a blank, and the line is dropped; the keys it does not write follow as variants.
// The article's lines are trimmed and joined by "; ", and entries of one headword make one line, at the place of
// the first, their meanings in index order:
// "house\tA\tQ" "House <n>\ndům\n", "home\tQ\tR" "home\nbydliště\n", "house\tR\tS" "House\nsněmovna\n"
//   -> "House¤<n> dům; sněmovna", "home¤bydliště"
// "acorn\tA\tQ", "acorn computers ltd.\tA\tQ" "Acorn Computers Ltd.\nacorn\n<company>\n"
//   -> "Acorn Computers Ltd., acorn¤acorn; <company>"
// An index entry identical to another is left out. The articles are read in the order of the data, so that an
// index in another order (FreeDict's) costs no more: the meanings are made in that order, set aside by line (in a
// scratch file beyond a megabyte) and written in the order of the lines.
// Throws InputError for a line of the index that is not "word TAB offset TAB length", an entry beyond the end of
// the .dict, a broken gzip stream, or a file that cannot be read; WriteError when the scratch file cannot be
// written.
ImportSummary ImportDictd(const std::filesystem::path& index, std::string& out, const Progress& progress = {});

// ImportDictd on the lines of the index and the article data; files name them in messages.
ImportSummary ImportDictdData(const DictdPaths& files, DictdLines& index, DictData& dict, std::string& out,
                              const Progress& progress = {});

// Reads a text table (see ReadTextTable) and appends the lexidor.dat bytes to out: each row's word and meaning
// as they are, converted to Windows-1250 with the replacements of every import. Throws InputError when the file
// cannot be read or holds a NUL.
//   "abúzus, abusus\tnadměrné užívání\\nzneužívání" -> "abúzus, abusus¤nadměrné užívání; zneužívání\r\n"
ImportSummary ImportTextTable(const std::filesystem::path& file, std::string& out, const Progress& progress = {});

// The files ImportDictionary reads for file: a StarDict's .ifo, .idx[.gz], .dict[.dz] and .syn, a dictd's .index and
// .dict[.dz], or the table itself. Throws as ImportDictionary does when they are not there.
//   "x.ifo" -> {"x.ifo", "x.idx", "x.dict.dz"} (no .syn beside it)
std::vector<std::filesystem::path> InputFiles(const std::filesystem::path& file);

// ImportStarDict for a name ending in ".ifo", ImportDictd for ".index", ImportTextTable for ".tsv" and ".txt";
// InputError for any other name.
ImportSummary ImportDictionary(const std::filesystem::path& file, std::string& out, const Progress& progress = {});

} // namespace lexidor::import
