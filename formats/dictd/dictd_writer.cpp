/*
 * Writes a dictionary as a dictd database in two passes over the same entries. The first only
 * measures: it works out each article's length and, from the running total, the offset that all
 * index lines of that article share. The second writes the articles in the same order to the
 * compressed file, and its byte count must equal the measured total. The index, held in memory
 * with the meta entries' lines added last, is sorted and written once the articles are done.
 */
#include "dictd/dictd_writer.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "dictd/dictd.h"
#include "lexidor/cp1250.h"
#include "lexidor/translate.h"
#include "lexidor/variants.h"
#include "shared/dictzip_writer.h"

namespace lexidor::formats {

std::string DictdKey(std::string_view utf8) {
    std::string key;
    key.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        // DecodeUtf8 moves pos past the character it reads, which is what ends the loop.
        const char32_t c = DecodeUtf8(utf8, pos);
        AppendUtf8(key, (c == '\t' || c == '\n' || c == '\r') ? U' ' : formats::DictdLowerCase(c));
    }
    return key;
}

void WriteDictd(EntrySource& entries, const DictdInfo& info, OutputFiles& out, const Progress& progress,
                const WordForms& forms) {
    // What is held: the index, its keys one after another.
    struct IndexLine {
        // Places in keys rather than views of it, since keys may move its buffer as it grows.
        std::size_t keyStart;
        std::size_t keyLength;
        std::uint64_t offset;
        std::uint64_t length;
    };
    std::string keys;
    std::vector<IndexLine> index;
    const auto key = [&](const IndexLine& line) {
        return std::string_view(keys).substr(line.keyStart, line.keyLength);
    };
    const auto addKey = [&](std::string_view text, std::uint64_t offset, std::uint64_t length) {
        index.push_back({keys.size(), text.size(), offset, length});
        keys += text;
    };
    std::uint64_t dictSize = 0;
    std::size_t count = 0;
    // An article: the headword on its first line, then the body.
    const auto articleLength = [](std::string_view headword, std::uint64_t body) {
        // The two ones are the line breaks after the headword and after the body: "house" with a
        // body of 10 bytes takes 5 + 1 + 10 + 1 = 17.
        return std::uint64_t{headword.size() + 1 + body + 1};
    };
    std::vector<std::string> made;
    entries.ForEach([&](const EntryView& entry) {
        const std::uint64_t length = articleLength(entry.word, MeaningLinesSize(entry.meaning));
        // Duplicates are looked for from here on only, so two entries with the same headword keep
        // a line each.
        const std::size_t first = index.size();
        addKey(DictdKey(entry.word), dictSize, length);
        // "Abc, abc" has one key: a second line would show the article twice.
        const auto addOwnKey = [&](std::string_view word) {
            const std::string wordKey = DictdKey(word);
            if (std::none_of(index.begin() + static_cast<std::ptrdiff_t>(first), index.end(),
                             [&](const IndexLine& known) { return key(known) == wordKey; })) {
                addKey(wordKey, dictSize, length);
            }
        };
        for (const std::string_view variant : HeadwordVariants(entry.word)) {
            addOwnKey(variant);
        }
        if (forms) {
            made.clear();
            forms(entry.word, made);
            for (const std::string& form : made) {
                addOwnKey(form);
            }
        }
        // Moves on only after all of the entry's lines are added, as they share one offset:
        // articles of 17 and 20 bytes start at 0 and 17.
        dictSize += length;
        ++count;
    });
    // The meta entries: "utf8" and "allchars" make dictd compare the index's bytes as they are (after its own
    // lower-casing of the query), the others describe the database.
    const std::pair<std::string_view, std::string> meta[] = {
        {"00-database-utf8", ""},
        {"00-database-allchars", ""},
        {"00-database-short", OneLine(info.shortName)},
        {"00-database-info", info.info},
        {"00-database-url", OneLine(info.url)},
    };
    for (const auto& [name, body] : meta) {
        const std::uint64_t length = articleLength(name, body.size());
        addKey(name, dictSize, length);
        dictSize += length;
    }

    {
        ByteSink& dict = out.Create(".dict.dz");
        DictzipWriter writer(dict, dictSize);
        // An article goes to the writer in pieces: a long one is never copied whole.
        std::uint64_t at = 0;
        const auto write = [&](std::string_view piece) {
            writer.Write(piece);
            at += piece.size();
        };
        for (std::size_t i = 0; i < count; ++i) {
            const EntryView entry = entries.At(i);
            write(entry.word);
            write("\n");
            ForEachMeaningLinesPiece(entry.meaning, write);
            write("\n");
            if (progress) {
                progress(i + 1, count);
            }
        }
        for (const auto& [name, body] : meta) {
            write(name);
            write("\n");
            write(body);
            write("\n");
        }
        // A total other than the measured one means the index's offsets and lengths no longer fit
        // the articles, so the export stops before the index file is created.
        if (at != dictSize) {
            throw std::runtime_error(Tr("the dictionary changed while it was exported"));
        }
        writer.Finish();
    }

    // Views compare as unsigned bytes, so "škoda" comes after "zebra"; equal keys keep the order
    // of the entries.
    std::stable_sort(index.begin(), index.end(),
                     [&](const IndexLine& a, const IndexLine& b) { return key(a) < key(b); });
    ByteSink& indexFile = out.Create(".index");
    std::string text;
    for (const IndexLine& line : index) {
        text.clear();
        text += key(line);
        text += '\t';
        text += formats::EncodeDictdNumber(line.offset);
        text += '\t';
        text += formats::EncodeDictdNumber(line.length);
        text += '\n';
        indexFile.Write(text);
    }
}

} // namespace lexidor::formats
