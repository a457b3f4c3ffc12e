/*
 * Turns the entries of a loaded dictionary into the complete bytes of StarDict, dictd and
 * tab-separated files, built in memory without opening a file. EntriesOf converts the Windows-1250
 * lines to UTF-8 first, and the three writers work on its result. The StarDict and dictd writers
 * append the articles to one growing text, note each one's offset and length in it, sort the index
 * and only then compress the text, so offsets count uncompressed bytes. All three writers take
 * meanings through MeaningLines, which keeps the line breaks the same in every format.
 */
#include "exporter.h"

#include <algorithm>
#include <numeric>

#include "dictzip_writer.h"
#include "lexidor/cp1250.h"
#include "lexidor/text.h"
#include "lexidor/variants.h"

namespace lexidor::exporter {

namespace {

// Writes the most significant byte first whatever the machine's own byte order: 0x00000102 gives
// the bytes 00 00 01 02.
void PutBig32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

// The entries' positions in StarDict's order.
std::vector<std::size_t> StarDictOrder(const std::vector<Entry>& entries) {
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Positions are sorted instead of the entries, so the caller's vector stays as it is. The
    // words "b", "A", "a" give 1, 2, 0: "A" and "a" tie without case and the bytes put the capital
    // first.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return StarDictCompare(entries[a].word, entries[b].word) < 0;
    });
    return order;
}

// A 32-bit field of StarDict's files; larger values cannot be written.
std::uint32_t Fits32(std::size_t value, const char* what) {
    // The cast below would silently drop the high bits and leave an offset that points into
    // another article, so the export stops here instead. 0xFFFFFFFF itself still fits.
    if (value > 0xFFFFFFFFu) {
        throw std::length_error(std::string("too large for StarDict: ") + what);
    }
    return static_cast<std::uint32_t>(value);
}

// The one-line form of a text for an .ifo value: line breaks become blanks.
std::string OneLine(std::string_view text) {
    std::string line(text);
    // An .ifo holds one key=value a line, so a break inside the title would make its rest look
    // like another key. CR LF becomes two blanks.
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line;
}

// Handles ASCII, the Latin-1 capitals and Latin Extended-A; other characters come back unchanged.
// 0xD7 lies among the Latin-1 capitals but is the multiplication sign, which has no small form.
char32_t LowerCase(char32_t c) noexcept {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return c + 0x20;
    }
    // Latin Extended-A pairs its capitals and small letters, the capital first; two runs start on an odd code.
    const bool oddRun = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    const bool evenRun = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    // A capital is recognised by its parity within its run: Č (0x10C, even run) gives 0x10D and Ł
    // (0x141, odd run) gives 0x142, while ž (0x17E) is even in an odd run and so already small.
    if ((oddRun && c % 2 == 1) || (evenRun && c % 2 == 0)) {
        return c + 1;
    }
    return c == 0x178 ? 0xFF : c; // Ÿ -> ÿ
}

} // namespace

ExportEntries EntriesOf(const Dictionary& dictionary) {
    ExportEntries result;
    result.entries.reserve(dictionary.Count());
    for (std::size_t i = 0; i < dictionary.Count(); ++i) {
        const std::string_view line = dictionary[i];
        const std::string_view word = EntryWord(line);
        if (word.empty()) {
            // The count is tested before it is raised, so only the first skipped line sets
            // firstLeftOut; i counts from 0, hence the + 1.
            if (result.leftOut++ == 0) {
                result.firstLeftOut = i + 1;
            }
            continue;
        }
        Entry entry;
        // The entry gets its own UTF-8 copies, so the result does not depend on the dictionary
        // staying loaded.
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

int StarDictCompare(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The cast to unsigned char matters where char is signed: "č" starts with byte 0xC4, which
        // must count as 196 and sort after "d" (100), not as a negative number before every
        // letter.
        const int x = static_cast<unsigned char>(a[i]) + ((a[i] >= 'A' && a[i] <= 'Z') ? 0x20 : 0);
        const int y = static_cast<unsigned char>(b[i]) + ((b[i] >= 'A' && b[i] <= 'Z') ? 0x20 : 0);
        if (x != y) {
            return x - y;
        }
    }
    // One word is the beginning of the other, apart from case: the shorter goes first, "ab" before
    // "abc".
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    // Reached only by words equal without case. Comparing the bytes leaves 0 for identical words
    // alone, so "ABC" and "abc" have a fixed order.
    return a.compare(b);
}

std::vector<OutputFile> StarDictFiles(const std::vector<Entry>& entries, std::string_view bookname) {
    const auto order = StarDictOrder(entries);
    std::string idx, dict;
    // The variants are views that stay in use until the .syn text is built, so the strings in
    // entries must not change before that.
    std::vector<std::pair<std::string_view, std::uint32_t>> synonyms; // variant, position in the .idx
    // position is the rank after sorting, not the place in entries; the .syn refers to entries by
    // this rank.
    for (std::size_t position = 0; position < order.size(); ++position) {
        const Entry& entry = entries[order[position]];
        const std::string article = MeaningLines(entry.meaning);
        idx += entry.word;
        idx += '\0';
        // The offset has to be taken before the article is appended. Articles of 5 and 7 bytes are
        // indexed as (0, 5) and (5, 7).
        PutBig32(idx, Fits32(dict.size(), "the articles exceed 4 GB"));
        PutBig32(idx, Fits32(article.size(), "an article exceeds 4 GB"));
        dict += article;
        for (const std::string_view variant : HeadwordVariants(entry.word)) {
            // A headword without commas is its own single variant; listing it again would make it
            // a synonym of itself.
            if (variant != entry.word) {
                synonyms.emplace_back(variant, static_cast<std::uint32_t>(position));
            }
        }
    }
    std::stable_sort(synonyms.begin(), synonyms.end(),
                     [](const auto& a, const auto& b) { return StarDictCompare(a.first, b.first) < 0; });
    std::string syn;
    for (const auto& [variant, position] : synonyms) {
        syn += variant;
        syn += '\0';
        PutBig32(syn, position);
    }

    std::string ifo = "StarDict's dict ifo file\nversion=3.0.0\n";
    ifo += "bookname=" + OneLine(bookname) + "\n";
    ifo += "wordcount=" + DecimalText(entries.size()) + "\n";
    if (!synonyms.empty()) {
        ifo += "synwordcount=" + DecimalText(synonyms.size()) + "\n";
    }
    // Has to be read before idx is moved into files below, because a moved-from string no longer
    // has a dependable size.
    ifo += "idxfilesize=" + DecimalText(idx.size()) + "\n";
    ifo += "sametypesequence=m\n";

    std::vector<OutputFile> files;
    files.push_back({".ifo", std::move(ifo)});
    files.push_back({".idx", std::move(idx)});
    files.push_back({".dict.dz", Dictzip(dict)});
    // The same condition as for synwordcount above, so the .ifo announces synonyms exactly when a
    // .syn is written.
    if (!synonyms.empty()) {
        files.push_back({".syn", std::move(syn)});
    }
    return files;
}

std::string DictdNumber(std::uint64_t value) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string digits;
    // A do loop, so that 0 still yields one digit. Digits come out least significant first and are
    // reversed at the end: 1688 is 26 * 64 + 24, which gives "Y", then "a", and finally "aY".
    do {
        digits += kDigits[value & 63];
        value >>= 6;
    } while (value != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::string DictdKey(std::string_view utf8) {
    std::string key;
    key.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        // DecodeUtf8 moves pos past the character it reads, which is why the loop header has no
        // step of its own.
        const char32_t c = DecodeUtf8(utf8, pos);
        AppendUtf8(key, (c == '\t' || c == '\n' || c == '\r') ? U' ' : LowerCase(c));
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
    // Appends one article and returns its index line. The length covers the headword line and both
    // line breaks: headword "ab" with body "c" is stored as "ab\nc\n", length 5.
    auto article = [&](std::string_view headword, std::string_view body) {
        const std::size_t offset = dict.size();
        dict += headword;
        dict += '\n';
        dict += body;
        dict += '\n';
        return IndexLine{DictdKey(headword), offset, dict.size() - offset};
    };
    for (const Entry& entry : entries) {
        const IndexLine line = article(entry.word, MeaningLines(entry.meaning));
        index.push_back(line);
        // Remembered as a position because push_back may move the vector's elements; line is a
        // copy for the same reason.
        const std::size_t first = index.size() - 1;
        for (const std::string_view variant : HeadwordVariants(entry.word)) {
            std::string key = DictdKey(variant);
            // "Abc, abc" has one key: a second line would show the article twice.
            if (std::none_of(index.begin() + static_cast<std::ptrdiff_t>(first), index.end(),
                             [&](const IndexLine& known) { return known.key == key; })) {
                // The variant reuses the offset and length of the headword's article, so no text
                // is stored twice.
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
    // Sorting waits until the meta entries are in, since they need their place in the order too.
    // Entries with equal keys stay in dictionary order.
    std::stable_sort(index.begin(), index.end(), [](const IndexLine& a, const IndexLine& b) { return a.key < b.key; });

    std::string text;
    for (const IndexLine& line : index) {
        text += line.key;
        text += '\t';
        text += DictdNumber(line.offset);
        text += '\t';
        text += DictdNumber(line.length);
        text += '\n';
    }
    std::vector<OutputFile> files;
    files.push_back({".index", std::move(text)});
    files.push_back({".dict.dz", Dictzip(dict)});
    return files;
}

std::string TsvText(const std::vector<Entry>& entries) {
    std::string out;
    auto escaped = [&](std::string_view text) {
        for (const char c : text) {
            switch (c) {
            case '\\':
                // The backslash is escaped as well, or a backslash followed by "n" in the text
                // could not be told from a line break.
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
