#include "table/text_table.h"

#include "lexidor/cp1250.h"
#include "lexidor/dictionary.h"
#include "shared/input.h"

namespace lexidor::formats {

const char* TableEncodingName(TableEncoding encoding) noexcept {
    switch (encoding) {
    case TableEncoding::Utf8WithBom:
        return "UTF-8 with a byte-order mark";
    case TableEncoding::Utf8:
        return "UTF-8";
    case TableEncoding::Cp1250:
        return "Windows-1250";
    }
    return "";
}

std::string UnescapeTabField(std::string_view text, std::string_view lineBreak) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[i + 1]) {
        case 'n':
            out += lineBreak;
            ++i;
            break;
        case 't':
            out += '\t';
            ++i;
            break;
        case '\\':
            out += '\\';
            ++i;
            break;
        default:
            out += '\\';
        }
    }
    return out;
}

void AppendEscapedTabField(std::string& out, std::string_view text) {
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
}

TextTable ReadTextTable(std::string_view bytes, const std::filesystem::path& file) {
    TextTable table;
    std::size_t lineOffset = 0; // a byte-order mark is not part of the first line
    if (bytes.starts_with(kUtf8Bom)) {
        table.encoding = TableEncoding::Utf8WithBom;
        bytes.remove_prefix(kUtf8Bom.size());
        lineOffset = kUtf8Bom.size();
    } else {
        table.encoding = ScanUtf8(bytes).valid ? TableEncoding::Utf8 : TableEncoding::Cp1250;
    }
    const bool utf8 = table.encoding != TableEncoding::Cp1250;
    const Dictionary lines = Dictionary::FromBytes(bytes);
    if (lines.Text().size() < bytes.size()) {
        const auto spans = lines.Spans();
        std::size_t line = 1;
        for (const auto& span : spans) { // the line that holds the NUL: the first that does not end before it
            if (span.offset + span.length >= lines.Text().size()) {
                break;
            }
            ++line;
        }
        throw InputError(file, "line " + std::to_string(line) + " holds a NUL byte (at byte " +
                                   std::to_string(lines.Text().size() + lineOffset) +
                                   "); a text table holds none, so this is no text table");
    }
    const std::string_view separator = utf8 ? std::string_view("\xC2\xA4") : std::string_view("\xA4");
    auto toUtf8 = [&](std::string_view text) { return utf8 ? std::string(text) : Cp1250ToUtf8(text); };
    table.rows.reserve(lines.Count());
    for (std::size_t i = 0; i < lines.Count(); ++i) {
        const std::string_view line = lines[i];
        if (line.empty()) {
            continue;
        }
        const std::size_t tab = line.find('\t');
        const std::size_t sign = line.substr(0, tab).find(separator);
        if (tab == std::string_view::npos && sign == std::string_view::npos) {
            table.noSeparator.push_back(i + 1);
            continue;
        }
        TableRow row;
        row.line = i + 1;
        if (sign == std::string_view::npos) {
            row.word = UnescapeTabField(toUtf8(line.substr(0, tab)), "\n");
            row.meaning = UnescapeTabField(toUtf8(line.substr(tab + 1)), "; ");
        } else {
            row.word = toUtf8(line.substr(0, sign));
            row.meaning = toUtf8(line.substr(sign + separator.size()));
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

} // namespace lexidor::formats
