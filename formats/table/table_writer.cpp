#include "table/table_writer.h"

#include "table/text_table.h"

namespace lexidor::formats {

void WriteTsv(EntrySource& entries, ByteSink& out, const Progress& progress) {
    std::string line;
    entries.ForEach(
        [&](const EntryView& entry) {
            line.clear();
            formats::AppendEscapedTabField(line, entry.word);
            line += '\t';
            formats::AppendEscapedTabField(line, MeaningLines(entry.meaning));
            line += '\n';
            out.Write(line);
        },
        progress);
}

} // namespace lexidor::formats
