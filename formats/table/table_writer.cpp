#include "table/table_writer.h"

namespace lexidor::exporter {

std::string TsvText(const std::vector<Entry>& entries) {
    std::string out;
    auto escaped = [&](std::string_view text) {
        for (const char c : text) {
            switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
            }
        }
    };
    for (const Entry& entry : entries) {
        escaped(entry.word);
        out += '\t';
        escaped(MeaningLines(entry.meaning));
        out += '\n';
    }
    return out;
}

} // namespace lexidor::exporter
