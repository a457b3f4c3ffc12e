/*
 * Reads a text table without knowing its encoding or separator beforehand. The encoding is settled
 * first for the whole input, then a NUL is ruled out, and then the lines are cut, split on their
 * raw bytes and converted to UTF-8. One function does this through callbacks, and the overload
 * that returns a TextTable merely collects what they receive. The two escape functions are each
 * other's inverse when the line break is "\n".
 */
#include "table/text_table.h"

#include "lexidor/cp1250.h"
#include "lexidor/dictionary.h"
#include "lexidor/lines.h" // core's own line cutter
#include "lexidor/translate.h"
#include "shared/input.h"

namespace lexidor::formats {

const char* TableEncodingName(TableEncoding encoding) noexcept {
    switch (encoding) {
    case TableEncoding::Utf8WithBom:
        return TrNoop("UTF-8 with a byte-order mark");
    case TableEncoding::Utf8:
        return "UTF-8";
    case TableEncoding::Cp1250:
        return "Windows-1250";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

std::string UnescapeTabField(std::string_view text, std::string_view lineBreak) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text has nothing to escape and stays.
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
            // Skipping the second backslash keeps it from starting an escape of its own: two
            // backslashes and an "n" give one backslash and an "n", not a line break.
            ++i;
            break;
        default:
            // Only the backslash is taken here; the character after it is copied on the next turn,
            // so an unknown escape comes out unchanged.
            out += '\\';
        }
    }
    return out;
}

void AppendEscapedTabField(std::string& out, std::string_view text) {
    // Works byte by byte with no state, so a text may be escaped in pieces cut anywhere, as
    // WriteTsv does.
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

TableEncoding ReadTextTable(std::string_view bytes, const std::filesystem::path& file,
                            const std::function<void(const TableRow& row, std::size_t bytesRead)>& row,
                            const std::function<void(std::size_t line)>& noSeparator) {
    TableEncoding encoding = TableEncoding::Utf8;
    std::size_t lineOffset = 0; // a byte-order mark is not part of the first line
    if (bytes.starts_with(kUtf8Bom)) {
        encoding = TableEncoding::Utf8WithBom;
        bytes.remove_prefix(kUtf8Bom.size());
        lineOffset = kUtf8Bom.size();
    } else {
        // A single invalid sequence anywhere makes the whole input Windows-1250. Input with a
        // byte-order mark is not scanned.
        encoding = ScanUtf8(bytes).valid ? TableEncoding::Utf8 : TableEncoding::Cp1250;
    }
    const bool utf8 = encoding != TableEncoding::Cp1250;
    // The text ends at a NUL, as a dictionary's does; here it tells that the file is no text table.
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
        std::size_t line = 1; // the line that holds the NUL: the first that does not end before it
        // Counts the lines that end before the NUL. In "a", LF, "b", NUL the NUL is at 3: "a" ends
        // at 1 and counts, "b" ends at 3 and does not, so the line is 2.
        CutLines(bytes.data(), nul, false,
                 [&](std::size_t offset, std::size_t length) { line += offset + length < nul ? 1 : 0; });
        throw InputError(file,
                         Format(Tr("line %s holds a NUL byte (at byte %s); a text table holds none, so this is no "
                                   "text table"),
                                {std::to_string(line), std::to_string(nul + lineOffset)}));
    }
    // In the input's own encoding, since lines are split before they are converted: two bytes in
    // UTF-8, one in Windows-1250.
    const std::string_view separator = utf8 ? kSeparatorUtf8 : std::string_view(&kSeparator, 1);
    auto assign = [&](std::string& to, std::string_view text) {
        if (utf8) {
            to.assign(text);
        } else {
            to = Cp1250ToUtf8(text);
        }
    };
    // Reused for each row, so the callback must copy what it keeps.
    TableRow found;
    std::size_t number = 0;
    CutLines(bytes.data(), bytes.size(), false, [&](std::size_t offset, std::size_t length) {
        // Counted before empty lines are passed over, so numbers match the lines of the file.
        ++number;
        const std::string_view line = bytes.substr(offset, length);
        if (line.empty()) {
            return;
        }
        const std::size_t tab = line.find('\t');
        // Looked for only ahead of the tab, so a sign found here comes first. "x¤y", tab, "z"
        // splits at the sign; "a", tab, "b¤c" splits at the tab.
        const std::size_t sign = line.substr(0, tab).find(separator);
        if (tab == std::string_view::npos && sign == std::string_view::npos) {
            noSeparator(number);
            return;
        }
        found.line = number;
        if (sign == std::string_view::npos) {
            assign(found.word, line.substr(0, tab));
            found.word = UnescapeTabField(found.word, "\n");
            assign(found.meaning, line.substr(tab + 1));
            found.meaning = UnescapeTabField(found.meaning, "; ");
        } else {
            assign(found.word, line.substr(0, sign));
            assign(found.meaning, line.substr(sign + separator.size()));
        }
        // Counted from the start of the file, without this line's own ending: a byte-order mark,
        // then "a", tab, "b" gives 3 + 0 + 3 = 6.
        row(found, lineOffset + offset + length);
    });
    return encoding;
}

TextTable ReadTextTable(std::string_view bytes, const std::filesystem::path& file) {
    TextTable table;
    table.encoding = ReadTextTable(
        bytes, file, [&](const TableRow& row, std::size_t) { table.rows.push_back(row); },
        [&](std::size_t line) { table.noSeparator.push_back(line); });
    return table;
}

} // namespace lexidor::formats
