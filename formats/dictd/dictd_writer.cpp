/*
 * Builds a dictd database in memory from dictionary entries. Each article is appended to one
 * growing text, and its offset and length go into index lines under the headword's key and those
 * of its variants. Meta entries follow the same path, then the index is sorted and written out,
 * and the article text is compressed last.
 */
#include "dictd/dictd_writer.h"

#include <algorithm>

#include "dictd/dictd.h"
#include "dictd/dictzip_writer.h"
#include "lexidor/cp1250.h"
#include "lexidor/variants.h"

namespace lexidor::exporter {

std::string DictdKey(std::string_view utf8) {
    std::string key;
    key.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = DecodeUtf8(utf8, pos);
        AppendUtf8(key, (c == '\t' || c == '\n' || c == '\r') ? U' ' : import::DictdLowerCase(c));
    }
    return key;
}

std::vector<OutputFile> DictdFiles(const std::vector<Entry>& entries, const DictdInfo& info) {
    struct IndexLine {
        std::string key;
        std::uint64_t offset;
        std::uint64_t length;
    };
    std::vector<IndexLine> index;
    std::string dict;
    auto article = [&](std::string_view headword, std::string_view body) {
        const std::size_t offset = dict.size();
        dict += headword;
        dict += '\n';
        dict += body;
        dict += '\n';
        // Offset and length count bytes of the uncompressed text, both line ends included: "cat"
        // with body "x" takes 6 bytes, so the next article starts 6 further on.
        return IndexLine{DictdKey(headword), offset, dict.size() - offset};
    };
    for (const Entry& entry : entries) {
        const IndexLine line = article(entry.word, MeaningLines(entry.meaning));
        index.push_back(line);
        // Duplicates are looked for from this entry's first line on, so two entries with the same
        // key both keep their lines.
        const std::size_t first = index.size() - 1;
        for (const std::string_view variant : HeadwordVariants(entry.word)) {
            std::string key = DictdKey(variant);
            // "Abc, abc" has one key: a second line would show the article twice.
            if (std::none_of(index.begin() + static_cast<std::ptrdiff_t>(first), index.end(),
                             [&](const IndexLine& known) { return known.key == key; })) {
                index.push_back({std::move(key), line.offset, line.length});
            }
        }
    }
    // The meta entries: "utf8" and "allchars" make dictd compare the index's bytes as they are (after its own
    // lower-casing of the query), the others describe the database.
    index.push_back(article("00-database-utf8", ""));
    index.push_back(article("00-database-allchars", ""));
    index.push_back(article("00-database-short", OneLine(info.shortName)));
    index.push_back(article("00-database-info", info.info));
    index.push_back(article("00-database-url", OneLine(info.url)));
    // Sorting comes after the meta entries are added, so they take their places among the words.
    // Being stable, it leaves entries with equal keys in their input order.
    std::stable_sort(index.begin(), index.end(), [](const IndexLine& a, const IndexLine& b) { return a.key < b.key; });

    std::string text;
    for (const IndexLine& line : index) {
        // DictdKey has turned tabs and line breaks into blanks, so the key cannot split its line.
        // The article of "00-database-utf8" is 16 + 2 = 18 bytes, written as length "S".
        text += line.key;
        text += '\t';
        text += import::EncodeDictdNumber(line.offset);
        text += '\t';
        text += import::EncodeDictdNumber(line.length);
        text += '\n';
    }
    std::vector<OutputFile> files;
    files.push_back({".index", std::move(text)});
    files.push_back({".dict.dz", Dictzip(dict)});
    return files;
}

} // namespace lexidor::exporter
