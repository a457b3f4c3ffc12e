/*
 * Exports a dictionary in two passes over its source. The first gathers the headwords and the
 * article sizes, which give the sorted order and the total length; the second fetches the articles
 * in that order and compresses them. The .idx's offsets are sums of the sizes from the first pass,
 * so both passes must see the same text. The .syn refers to entries by their position in the
 * sorted order, not by their index in the source. The .ifo is written last, because it states
 * counts and sizes known only then.
 */
#include "stardict/stardict_writer.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "lexidor/text.h"
#include "lexidor/translate.h"
#include "lexidor/variants.h"
#include "shared/byte_order.h"
#include "shared/dictzip_writer.h"
#include "stardict/stardict.h" // kIfoMagic

namespace lexidor::formats {

namespace {

// A 32-bit field of StarDict's files; larger values cannot be written.
std::uint32_t Fits32(std::size_t value, const char* what) {
    // 0xFFFFFFFF itself still fits; the first value refused is 0x100000000.
    if (value > 0xFFFFFFFFu) {
        throw std::length_error(Format(Tr("too large for StarDict: %s"), {Tr(what)}));
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

int StarDictCompare(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The cast to unsigned keeps bytes beyond ASCII above the letters where char is signed.
        // Folding adds 0x20: 'B' (0x42) becomes 0x62, so "a" (0x61) sorts before "B".
        const int x = static_cast<unsigned char>(a[i]) + ((a[i] >= 'A' && a[i] <= 'Z') ? 0x20 : 0);
        const int y = static_cast<unsigned char>(b[i]) + ((b[i] >= 'A' && b[i] <= 'Z') ? 0x20 : 0);
        if (x != y) {
            return x - y;
        }
    }
    // A word that begins the other comes first: "ab" before "abc".
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    // Reached only by words equal but for ASCII case; the raw bytes then settle it, so 0 means
    // identical words.
    return a.compare(b);
}

void WriteStarDict(EntrySource& entries, std::string_view bookname, OutputFiles& out, const Progress& progress,
                   const WordForms& forms) {
    // What is held: the headwords one after another, and each article's size.
    std::string words;
    // Ends rather than views, since words may move as it grows. "ab" and "c" give words "abc" and
    // ends {2, 3}, so word(1) is one byte from offset 2. The views word() returns hold only while
    // words is left unchanged.
    std::vector<std::size_t> wordEnds;
    std::vector<std::uint32_t> sizes;
    entries.ForEach([&](const EntryView& entry) {
        words += entry.word;
        wordEnds.push_back(words.size());
        sizes.push_back(Fits32(MeaningLinesSize(entry.meaning), TrNoop("an article exceeds 4 GB")));
    });
    const std::size_t count = wordEnds.size();
    const auto word = [&](std::size_t i) {
        const std::size_t from = i == 0 ? 0 : wordEnds[i - 1];
        return std::string_view(words).substr(from, wordEnds[i] - from);
    };
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    // Maps a position in the .idx to an index in the source: "b", "A" give {1, 0}.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return StarDictCompare(word(a), word(b)) < 0; });
    std::uint64_t length = 0;
    for (const std::uint32_t i : order) {
        // Checks where an article starts, before its size is added, because the start is what the
        // .idx stores. The narrowing of offset further down relies on this loop having passed the
        // same sums.
        Fits32(length, TrNoop("the articles exceed 4 GB"));
        length += sizes[i];
    }

    // The articles in the .idx's order.
    {
        ByteSink& dict = out.Create(".dict.dz");
        DictzipWriter writer(dict, length);
        for (std::size_t position = 0; position < count; ++position) {
            // In pieces: an article is never copied whole.
            const std::uint64_t size = ForEachMeaningLinesPiece(entries.At(order[position]).meaning,
                                                                [&](std::string_view piece) { writer.Write(piece); });
            // An article of another length would shift the ones after it away from their offsets
            // in the .idx.
            if (size != sizes[order[position]]) {
                throw std::runtime_error(Tr("the dictionary changed while it was exported"));
            }
            if (progress) {
                progress(position + 1, count);
            }
        }
        writer.Finish();
    }

    std::string idx;
    std::uint64_t idxSize = 0, offset = 0;
    ByteSink& idxFile = out.Create(".idx");
    std::vector<std::pair<std::string_view, std::uint32_t>> synonyms; // variant, position in the .idx
    // The forms, one after another, and where each is and which entry it points at.
    std::string formBytes;
    struct Form {
        std::size_t from, length;
        std::uint32_t position;
    };
    std::vector<Form> formList;
    std::vector<std::string> made;
    for (std::size_t position = 0; position < count; ++position) {
        const std::uint32_t i = order[position];
        // One record: the word, a NUL, then offset and size in four bytes each, high byte first.
        // "ab" at offset 3 with size 5 takes 2 + 1 + 4 + 4 = 11 bytes.
        idx.clear();
        idx += word(i);
        idx += '\0';
        AppendBig(idx, static_cast<std::uint32_t>(offset), 4);
        AppendBig(idx, sizes[i], 4);
        offset += sizes[i];
        idxFile.Write(idx);
        idxSize += idx.size();
        const std::vector<std::string_view> variants = HeadwordVariants(word(i));
        for (const std::string_view variant : variants) {
            if (variant != word(i)) {
                synonyms.emplace_back(variant, static_cast<std::uint32_t>(position));
            }
        }
        if (forms) {
            made.clear();
            forms(word(i), made);
            std::sort(made.begin(), made.end());
            // unique drops only neighbours that are equal, hence the sort before it.
            made.erase(std::unique(made.begin(), made.end()), made.end());
            for (const std::string& form : made) {
                if (!form.empty() && form != word(i) &&
                    std::find(variants.begin(), variants.end(), form) == variants.end()) {
                    // Kept as an offset, because formBytes may still move as later forms are
                    // added.
                    formList.push_back({formBytes.size(), form.size(), static_cast<std::uint32_t>(position)});
                    formBytes += form;
                }
            }
        }
    }
    // formBytes is complete now, so views into it stay valid until the .syn is written.
    for (const Form& form : formList) {
        synonyms.emplace_back(std::string_view(formBytes).substr(form.from, form.length), form.position);
    }
    // Equal texts keep the order they were added in: variants before forms, and within each group
    // by rising position.
    std::stable_sort(synonyms.begin(), synonyms.end(),
                     [](const auto& a, const auto& b) { return StarDictCompare(a.first, b.first) < 0; });
    if (!synonyms.empty()) {
        ByteSink& syn = out.Create(".syn");
        std::string line;
        for (const auto& [variant, position] : synonyms) {
            line.clear();
            line += variant;
            line += '\0';
            AppendBig(line, position, 4);
            syn.Write(line);
        }
    }

    std::string ifo = std::string(formats::kIfoMagic) + "\nversion=2.4.2\n";
    ifo += "bookname=" + OneLine(bookname) + "\n";
    ifo += "wordcount=" + DecimalText(count) + "\n";
    if (!synonyms.empty()) {
        ifo += "synwordcount=" + DecimalText(synonyms.size()) + "\n";
    }
    ifo += "idxfilesize=" + DecimalText(static_cast<std::size_t>(idxSize)) + "\n";
    ifo += "sametypesequence=m\n";
    out.Create(".ifo").Write(ifo);
}

} // namespace lexidor::formats
