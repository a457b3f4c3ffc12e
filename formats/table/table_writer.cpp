#include "table/table_writer.h"

#include "table/text_table.h"

namespace lexidor::formats {

void WriteTsv(EntrySource& entries, ByteSink& out, const Progress& progress) {
    // A line goes out a quarter megabyte at a time at most: a long meaning is never copied whole.
    constexpr std::size_t kPiece = 1 << 18;
    std::string line;
    entries.ForEach(
        [&](const EntryView& entry) {
            line.clear();
            formats::AppendEscapedTabField(line, entry.word);
            line += '\t';
            ForEachMeaningLinesPiece(entry.meaning, [&](std::string_view piece) {
                while (!piece.empty()) {
                    const auto part = piece.substr(0, kPiece);
                    formats::AppendEscapedTabField(line, part);
                    piece.remove_prefix(part.size());
                    if (line.size() >= kPiece) {
                        out.Write(line);
                        line.clear();
                    }
                }
            });
            line += '\n';
            out.Write(line);
        },
        progress);
}

} // namespace lexidor::formats
