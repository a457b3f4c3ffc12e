// Reading a text table: one entry a line, "word<TAB>meaning" (a spreadsheet's tab-separated export, StarDict's
// tab file) or "word¤meaning" (a lexidor.dat, e.g. one an editor saved as UTF-8).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lexidor::formats {

// The file's encoding: UTF-8 when it begins with a byte-order mark or is valid UTF-8 throughout, Windows-1250
// otherwise (plain ASCII reads the same either way and counts as UTF-8).
enum class TableEncoding { Utf8WithBom, Utf8, Cp1250 };
const char* TableEncodingName(TableEncoding encoding) noexcept;

struct TableRow {
    std::size_t line = 0; // 1-based
    std::string word;     // UTF-8
    std::string meaning;  // UTF-8
};

struct TextTable {
    TableEncoding encoding = TableEncoding::Utf8;
    std::vector<TableRow> rows;
    std::vector<std::size_t> noSeparator; // lines with neither a tab nor "¤", 1-based
};

// The lines of bytes, cut by the dictionary's line rules (CR LF, LF or CR). A line is split at its first tab or
// "¤", whichever comes first. After a tab the StarDict escapes are read in both parts: "\n" is a line break (in a
// meaning the dictionary's "; "; in a word it stays a line break, which the import refuses), "\t" a tab, "\\" a
// backslash; any other backslash stays as it is. A "¤" line is taken as it is, as a lexidor.dat line is.
// Empty lines are passed over. Throws InputError naming file for a NUL byte (the file is no text table).
//   "a\tb\\nc\r\n" "x¤y\\nz\r\n" "none\r\n" -> {1, "a", "b; c"}, {2, "x", "y\\nz"}; noSeparator {3}
TextTable ReadTextTable(std::string_view bytes, const std::filesystem::path& file);

// The same a line at a time, holding nothing a line: row is called for each row (the row lives for the call)
// with the bytes read so far, noSeparator for each line with neither a tab nor "¤", in line order. Returns the
// encoding. The NUL is looked for before the first call.
TableEncoding ReadTextTable(std::string_view bytes, const std::filesystem::path& file,
                            const std::function<void(const TableRow& row, std::size_t bytesRead)>& row,
                            const std::function<void(std::size_t line)>& noSeparator);

// "b\\nc\\\\d\\te" -> "b" + lineBreak + "c\\d\te"
std::string UnescapeTabField(std::string_view text, std::string_view lineBreak);
// The other way, appended to out: "\\" for a backslash, "\\t" for a tab, "\\n" for a line break (LF).
// "a\\b\tc\nd" -> "a\\\\b\\tc\\nd"
void AppendEscapedTabField(std::string& out, std::string_view text);

} // namespace lexidor::formats
