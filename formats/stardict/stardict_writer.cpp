/*
 * Builds the StarDict files in memory. One pass over the entries in sorted order fills the index
 * and the article text together, so each index record can take its offset from the length the
 * article text has at that moment. Headword variants gathered in the same pass refer to index
 * positions, are sorted on their own and become the synonym file. The description comes last,
 * because it states the final counts and the size of the index.
 */
#include "stardict/stardict_writer.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "dictd/dictzip_writer.h"
#include "lexidor/text.h"
#include "lexidor/variants.h"
#include "stardict/stardict.h" // kIfoMagic

namespace lexidor::exporter {

namespace {

// Appends the value with its highest byte first, whatever the machine's own byte order: 0x00000102
// adds the bytes 00 00 01 02.
void PutBig32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

// The entries' positions in StarDict's order.
std::vector<std::size_t> StarDictOrder(const std::vector<Entry>& entries) {
    // Positions are sorted instead of entries, so the caller's vector stays as it is and no text
    // is copied.
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return StarDictCompare(entries[a].word, entries[b].word) < 0;
    });
    return order;
}

// A 32-bit field of StarDict's files; larger values cannot be written.
std::uint32_t Fits32(std::size_t value, const char* what) {
    if (value > 0xFFFFFFFFu) {
        throw std::length_error(std::string("too large for StarDict: ") + what);
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

int StarDictCompare(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Going through unsigned char keeps bytes from 0x80 up above ASCII even where char is
        // signed. 'B' gives 0x42 + 0x20 = 0x62 and so follows 'a' (0x61).
        const int x = static_cast<unsigned char>(a[i]) + ((a[i] >= 'A' && a[i] <= 'Z') ? 0x20 : 0);
        const int y = static_cast<unsigned char>(b[i]) + ((b[i] >= 'A' && b[i] <= 'Z') ? 0x20 : 0);
        if (x != y) {
            return x - y;
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    // Reached only for words of one length that differ at most in ASCII case; the result is 0 only
    // for identical bytes.
    return a.compare(b);
}

std::vector<OutputFile> StarDictFiles(const std::vector<Entry>& entries, std::string_view bookname) {
    const auto order = StarDictOrder(entries);
    std::string idx, dict;
    // The views own no characters, so the text behind them must live until the .syn text is
    // written.
    std::vector<std::pair<std::string_view, std::uint32_t>> synonyms; // variant, position in the .idx
    for (std::size_t position = 0; position < order.size(); ++position) {
        const Entry& entry = entries[order[position]];
        const std::string article = MeaningLines(entry.meaning);
        idx += entry.word;
        idx += '\0';
        // The offset has to be taken before the article is appended: after articles of 5 and 7
        // bytes the third record says 12. It counts uncompressed bytes, although the text is
        // compressed at the end.
        PutBig32(idx, Fits32(dict.size(), "the articles exceed 4 GB"));
        PutBig32(idx, Fits32(article.size(), "an article exceeds 4 GB"));
        dict += article;
        for (const std::string_view variant : HeadwordVariants(entry.word)) {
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

    std::string ifo = std::string(import::kIfoMagic) + "\nversion=2.4.2\n";
    ifo += "bookname=" + OneLine(bookname) + "\n";
    ifo += "wordcount=" + DecimalText(entries.size()) + "\n";
    if (!synonyms.empty()) {
        ifo += "synwordcount=" + DecimalText(synonyms.size()) + "\n";
    }
    // The size is read while idx still holds its bytes; further down the string is moved away.
    ifo += "idxfilesize=" + DecimalText(idx.size()) + "\n";
    ifo += "sametypesequence=m\n";

    std::vector<OutputFile> files;
    files.push_back({".ifo", std::move(ifo)});
    files.push_back({".idx", std::move(idx)});
    files.push_back({".dict.dz", Dictzip(dict)});
    if (!synonyms.empty()) {
        files.push_back({".syn", std::move(syn)});
    }
    return files;
}

} // namespace lexidor::exporter
