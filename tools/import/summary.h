// What an import did, and the text the tool tells it in.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "shared/cp1250_writer.h"

namespace lexidor::formats {}

namespace lexidor::import {

// The formats' names as the tool's own.
using namespace lexidor::formats;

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
    Examples metaAliases;      // dictd: entries of other names with a meta entry's article, e.g. "00-gcide-short"
    Examples fromHeadLine;     // dictd: headwords shown as the article's first line writes them, not as indexed
    Examples keysKept;         // dictd: keys the first line does not repeat, shown as the index has them
    Examples trimmed;          // headwords that lost blanks at their ends or between words
    Examples trailingComma;    // headwords whose list of spellings ended in a comma, which was dropped: "alfa,"
    Examples sameArticleTwice; // dictd: articles identical to one already given under the same headword: left out
    Examples duplicates;       // index entries identical to another (headword, offset, length): left out
    Examples sameArticle;      // dictd: keys that point at the article of an earlier key, made variants of its headword
    Examples equalHeadwords;   // headwords written like another, different one after the changes above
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

// The summary as the tool prints it (UTF-8 lines): counts, then what was skipped, replaced and left out, with a
// few examples of each.
std::string SummaryText(const ImportSummary& summary);

} // namespace lexidor::import
