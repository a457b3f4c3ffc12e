#include "shared/entries.h"

#include <algorithm>

#include "lexidor/cp1250.h"
#include "lexidor/text.h"

namespace lexidor::exporter {

ExportEntries EntriesOf(const Dictionary& dictionary) {
    ExportEntries result;
    result.entries.reserve(dictionary.Count());
    for (std::size_t i = 0; i < dictionary.Count(); ++i) {
        const std::string_view line = dictionary[i];
        const std::string_view word = EntryWord(line);
        if (word.empty()) {
            if (result.leftOut++ == 0) {
                result.firstLeftOut = i + 1;
            }
            continue;
        }
        Entry entry;
        AppendCp1250AsUtf8(entry.word, word);
        AppendCp1250AsUtf8(entry.meaning, EntryMeaning(line));
        result.entries.push_back(std::move(entry));
    }
    return result;
}

std::string MeaningLines(std::string_view meaning) {
    // The dictionary's rule gives CR LF; a line of the dictionary holds no CR of its own, so every CR is one.
    std::string lines = MeaningForDisplay(meaning);
    lines.erase(std::remove(lines.begin(), lines.end(), '\r'), lines.end());
    return lines;
}

std::string OneLine(std::string_view text) {
    std::string line(text);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line;
}

} // namespace lexidor::exporter
