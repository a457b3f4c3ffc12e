/*
 * Writes one line per entry in the given order, with both fields escaped so that raw tabs and line
 * feeds occur only as separators.
 */
#include "table/table_writer.h"

#include "table/text_table.h"

namespace lexidor::exporter {

std::string TsvText(const std::vector<Entry>& entries) {
    std::string out;
    for (const Entry& entry : entries) {
        import::AppendEscapedTabField(out, entry.word);
        out += '\t';
        import::AppendEscapedTabField(out, MeaningLines(entry.meaning));
        out += '\n';
    }
    return out;
}

} // namespace lexidor::exporter
