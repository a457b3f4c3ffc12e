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
#include "shared/cp1250_writer.h"
#include "shared/dict_data.h"
#include "shared/flatten.h"

namespace lexidor::import {

// Why an entry was not written; its headword would break the line format.
// A line of a text table without a tab or "¤" has no headword at all.
enum class SkipReason { EmptyHeadword, SeparatorInHeadword, LineBreakInHeadword, NoSeparator };

struct ImportSummary {
    std::string bookname;              // UTF-8; for dictd the short name of its meta entries
    std::string url;                   // dictd only: the URL of its meta entries, UTF-8
    std::size_t entries = 0;           // in the .idx or .index, meta entries included
    std::size_t written = 0;           // lines written
    std::size_t joined = 0;            // dictd: entries added to an earlier line, which has the same headword
    std::size_t metaEntries = 0;       // dictd: "00database..." entries, which describe the dictionary
    std::size_t numericReferences = 0; // "&#8211;" left after the markup was decoded, and decoded then

    struct Examples {
        std::size_t count = 0;
        std::vector<std::string> examples; // the first few, UTF-8, e.g. `"a¤b" (entry 3)`
    };
    Examples metaAliases;    // dictd: entries of other names with a meta entry's article, e.g. "00-gcide-short"
    Examples fromHeadLine;   // dictd: headwords shown as the article's first line writes them, not as indexed
    Examples keysKept;       // dictd: keys the first line does not repeat, shown as the index has them
    Examples trimmed;        // headwords that lost blanks at their ends or between words
    Examples duplicates;     // index entries identical to another (headword, offset, length): left out
    Examples sameArticle;    // dictd: keys that point at the article of an earlier key, made variants of its headword
    Examples equalHeadwords; // headwords written like another, different one after the changes above
    std::map<SkipReason, Examples> skipped;
    std::size_t SkippedCount() const;
    std::map<char, Examples> fieldsLeftOut; // by field type

    std::map<char32_t, Cp1250Writer::Replaced> replaced; // by character, U+FFFD for invalid UTF-8
    std::size_t replacedCount = 0;
    std::map<char32_t, Cp1250Writer::Replaced> changed; // no-break spaces and control characters made blanks
    std::size_t changedCount = 0;

    std::string synonymsNotRead; // the .syn file beside the dictionary, which is not imported; UTF-8
    std::string encoding;        // text tables: the encoding the file was read in, e.g. "UTF-8"
};

// Called after each entry with the number done and the total. The imports only append to their output string, so
// the callback may write out what is there and empty it.
using ImportProgress = std::function<void(std::size_t done, std::size_t total)>;

// Reads the dictionary named by its .ifo and appends the lexidor.dat bytes to out, a line an entry; an entry
// identical to the one before it (headword, offset, size) is left out. Throws InputError
// (`<file>: <fault>`) when a file is missing or corrupt: bad first line of the .ifo, unsupported version, a
// .idx whose size differs from idxfilesize or whose entry count differs from wordcount, a truncated .idx entry,
// an entry lying beyond the end of the .dict, a broken article, a broken gzip stream.
ImportSummary ImportStarDict(const std::filesystem::path& ifo, std::string& out, const ImportProgress& progress = {});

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
// An index entry identical to another is left out.
// Throws InputError for a line of the index that is not "word TAB offset TAB length", an entry beyond the end of
// the .dict, a broken gzip stream, or a file that cannot be read.
ImportSummary ImportDictd(const std::filesystem::path& index, std::string& out, const ImportProgress& progress = {});

// ImportDictd on the lines of the index and the article data; files name them in messages.
ImportSummary ImportDictdData(const DictdFiles& files, DictdLines& index, DictData& dict, std::string& out,
                              const ImportProgress& progress = {});

// Reads a text table (see ReadTextTable) and appends the lexidor.dat bytes to out: each row's word and meaning
// as they are, converted to Windows-1250 with the replacements of every import. Throws InputError when the file
// cannot be read or holds a NUL.
//   "abúzus, abusus\tnadměrné užívání\\nzneužívání" -> "abúzus, abusus¤nadměrné užívání; zneužívání\r\n"
ImportSummary ImportTextTable(const std::filesystem::path& file, std::string& out, const ImportProgress& progress = {});

// ImportStarDict for a name ending in ".ifo", ImportDictd for ".index", ImportTextTable for ".tsv" and ".txt";
// InputError for any other name.
ImportSummary ImportDictionary(const std::filesystem::path& file, std::string& out,
                               const ImportProgress& progress = {});

// The summary as the tool prints it (UTF-8 lines): counts, then what was skipped, replaced and left out, with a
// few examples of each.
std::string SummaryText(const ImportSummary& summary);

} // namespace lexidor::import
