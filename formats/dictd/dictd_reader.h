// A dictd dictionary -> its articles, each with the index entries that point at it (same offset and length,
// wherever they stand in the index), in the order of their first entries; the meta entries' name, URL and encoding.
//   "house\tA\tQ", "home\tQ\tR", "House\tA\tQ" -> article A+Q {"house" (line 1), "House" (line 3)},
//   article Q+R {"home" (line 2)}
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dictd/dictd.h"
#include "shared/dict_data.h"

namespace lexidor::formats {

class DictdReader {
public:
    // Reads the whole index, checking every line, and the articles of the meta entries that name the dictionary.
    // The text is UTF-8 when a meta entry "00-database-utf8" (or "00databaseutf8") says so, Latin-1 otherwise.
    // Throws InputError for a line of the index that is not "word TAB offset TAB length", a meta entry beyond the
    // end of the .dict, a broken gzip stream, an index of more than 4 GB, or a file that cannot be read.
    // files name them in messages.
    DictdReader(const DictdPaths& files, DictdLines& index, DictData& dict);

    bool Utf8() const noexcept { return utf8_; }
    // The meta entries' short name and URL, UTF-8, on one line (blanks and line breaks one blank).
    const std::string& ShortName() const noexcept { return shortName_; }
    const std::string& Url() const noexcept { return url_; }
    std::size_t IndexEntries() const noexcept { return keys_.size(); }
    std::size_t Articles() const noexcept { return articles_.size(); }

    // The index entries of article a, in index order: their number, each key as UTF-8 and its line.
    std::size_t KeyCount(std::size_t a) const noexcept { return articles_[a].end - articles_[a].begin; }
    std::string Key(std::size_t a, std::size_t k) const;
    std::string_view RawKey(std::size_t a, std::size_t k) const noexcept;
    std::size_t Line(std::size_t a, std::size_t k) const noexcept { return KeyOf(a, k).line; }
    // Whether a meta entry points at article a's place (GCIDE's "00-gcide-short" beside "00-database-short").
    bool IsMetaPlace(std::size_t a) const;

    // The article that is i-th in the order of the data (of their offsets): reading the articles in that order
    // inflates each part of a dictzip once, whatever the order of the index.
    //   "b\tQ\tB", "a\tA\tB" -> articles "b" (0) and "a" (1); InDataOrder(0) == 1
    std::size_t InDataOrder(std::size_t i) const noexcept { return inDataOrder_[i]; }

    // Article a as UTF-8, valid until the next call. Throws InputError for an article beyond the end of the .dict or
    // a broken gzip stream.
    std::string_view Text(std::size_t a);

private:
    // An index entry, its key kept in a text of all the keys, which follow each other in index order.
    struct IndexKey {
        std::uint64_t offset = 0, length = 0;
        std::uint32_t at = 0; // where the key starts in the text of keys
        std::uint32_t line = 0;
    };
    struct Article {
        std::uint32_t begin = 0, end = 0; // in byArticle_
    };
    const IndexKey& KeyOf(std::size_t a, std::size_t k) const noexcept {
        return keys_[byArticle_[articles_[a].begin + k]];
    }
    std::string_view Read(const DictdEntry& entry);

    const DictdPaths& files_;
    DictData& dict_;
    bool utf8_ = false;
    std::string shortName_, url_;
    std::set<std::pair<std::uint64_t, std::uint64_t>> metaPlaces_; // offset and length
    std::string keyText_;
    std::vector<IndexKey> keys_;
    std::vector<std::uint32_t> byArticle_; // the keys sorted by article, in index order within one
    std::vector<Article> articles_;
    std::vector<std::uint32_t> inDataOrder_; // articles_ by place
    std::string converted_;
};

} // namespace lexidor::formats
