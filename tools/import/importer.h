// StarDict dictionary -> lexidor.dat bytes: one "headword¤meaning" line an entry, in Windows-1250, CR LF after
// each, in the order of the .idx.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "flatten.h"

namespace lexidor::import {

// Why an entry was not written; its headword would break the line format.
enum class SkipReason { EmptyHeadword, SeparatorInHeadword, LineBreakInHeadword };

struct ImportSummary {
    std::string bookname;
    std::size_t entries = 0; // in the .idx
    std::size_t written = 0;

    struct Examples {
        std::size_t count = 0;
        std::vector<std::string> examples; // the first few, UTF-8, e.g. `"a¤b" (entry 3)`
    };
    std::map<SkipReason, Examples> skipped;
    std::size_t SkippedCount() const;
    std::map<char, Examples> fieldsLeftOut; // by field type

    std::map<char32_t, Cp1250Writer::Replaced> replaced; // by character, U+FFFD for invalid UTF-8
    std::size_t replacedCount = 0;

    std::string synonymsNotRead; // the .syn file beside the dictionary, which is not imported; UTF-8
};

// Called after each entry with the number done and the total.
using ImportProgress = std::function<void(std::size_t done, std::size_t total)>;

// Reads the dictionary named by its .ifo and appends the lexidor.dat bytes to out. Throws InputError
// (`<file>: <fault>`) when a file is missing or corrupt: bad first line of the .ifo, unsupported version, a
// .idx whose size differs from idxfilesize or whose entry count differs from wordcount, a truncated .idx entry,
// an entry lying beyond the end of the .dict, a broken article, a broken gzip stream.
ImportSummary ImportStarDict(const std::filesystem::path& ifo, std::string& out, const ImportProgress& progress = {});

// The summary as the tool prints it (UTF-8 lines): counts, then what was skipped, replaced and left out, with a
// few examples of each.
std::string SummaryText(const ImportSummary& summary);

} // namespace lexidor::import
