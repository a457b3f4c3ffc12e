#include "dictd/dictd_reader.h"

#include <algorithm>

#include "lexidor/cp1250.h" // Latin1ToUtf8
#include "lexidor/translate.h"
#include "shared/printable.h"

namespace lexidor::formats {

namespace {

// The keys' places in their text and their lines are counted in 32 bits.
constexpr std::size_t kMaxIndex = 0xFFFFFFFF;

// A meta entry's text on one line: "A  dictionary\n of words " -> "A dictionary of words"
std::string OneMetaLine(std::string_view meta) {
    std::string line;
    for (char c : meta) {
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (!blank) {
            line += c;
        } else if (!line.empty() && line.back() != ' ') {
            line += ' ';
        }
    }
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

} // namespace

DictdReader::DictdReader(const DictdPaths& files, DictdLines& index, DictData& dict) : files_(files), dict_(dict) {
    // The whole index is checked before anything is converted, and the meta entries say how.
    DictdEntry entry;
    std::string shortName, url;
    // The keys take their room at once, counted by a first look at the lines: growing by doubling would leave the
    // room it gave up behind, as much again as the index holds.
    std::size_t lines = 0, bytes = 0;
    index.Rewind();
    for (std::string_view line; index.Next(line);) {
        ++lines;
        bytes += line.size();
    }
    if (bytes + lines > kMaxIndex) {
        throw InputError(files.index, Tr("the index holds more than 4 GB"));
    }
    keys_.reserve(lines);
    keyText_.reserve(bytes);
    index.Rewind();
    for (DictdIndex walk(index, files.index); walk.Next(entry);) {
        keys_.push_back({entry.offset, entry.length, static_cast<std::uint32_t>(keyText_.size()),
                         static_cast<std::uint32_t>(entry.line)});
        keyText_ += entry.word;
        if (!IsDictdMetaEntry(entry.word)) {
            continue;
        }
        metaPlaces_.emplace(entry.offset, entry.length);
        const auto name = DictdMetaName(entry.word);
        if (name == "utf8") {
            utf8_ = true;
        } else if (name == "short") {
            shortName = SplitDictdArticle(Read(entry), entry.word).body;
        } else if (name == "url") {
            url = SplitDictdArticle(Read(entry), entry.word).body;
        }
    }
    const auto text = [&](std::string_view bytes) { return utf8_ ? std::string(bytes) : Latin1ToUtf8(bytes); };
    shortName_ = OneMetaLine(text(shortName));
    url_ = OneMetaLine(text(url));

    // Index entries that point at one article (offset and length) are one article wherever they stand in the
    // index: the keys sorted by article, in index order within one, make runs; the runs go in the order of their
    // first keys.
    byArticle_.resize(keys_.size());
    for (std::uint32_t k = 0; k < byArticle_.size(); ++k) {
        byArticle_[k] = k;
    }
    const auto placeOf = [&](std::uint32_t k) { return std::pair{keys_[k].offset, keys_[k].length}; };
    std::stable_sort(byArticle_.begin(), byArticle_.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return placeOf(a) < placeOf(b); });
    for (std::uint32_t i = 0; i < byArticle_.size();) {
        std::uint32_t end = i + 1;
        while (end < byArticle_.size() && placeOf(byArticle_[end]) == placeOf(byArticle_[i])) {
            ++end;
        }
        articles_.push_back({i, end});
        i = end;
    }
    // articles_ are in the order of the data now: sorted by their first keys, each one's old place kept.
    std::vector<std::uint32_t> byFirstKey(articles_.size());
    for (std::uint32_t a = 0; a < byFirstKey.size(); ++a) {
        byFirstKey[a] = a;
    }
    std::sort(byFirstKey.begin(), byFirstKey.end(), [&](std::uint32_t a, std::uint32_t b) {
        return byArticle_[articles_[a].begin] < byArticle_[articles_[b].begin];
    });
    std::vector<Article> sorted(articles_.size());
    inDataOrder_.resize(articles_.size());
    for (std::uint32_t a = 0; a < byFirstKey.size(); ++a) {
        sorted[a] = articles_[byFirstKey[a]];
        inDataOrder_[byFirstKey[a]] = a;
    }
    articles_ = std::move(sorted);
}

std::string_view DictdReader::RawKey(std::size_t a, std::size_t k) const noexcept {
    // A key ends where the next one in the index begins.
    const std::size_t at = byArticle_[articles_[a].begin + k];
    const std::size_t end = at + 1 < keys_.size() ? keys_[at + 1].at : keyText_.size();
    return std::string_view(keyText_).substr(keys_[at].at, end - keys_[at].at);
}

std::string DictdReader::Key(std::size_t a, std::size_t k) const {
    const auto raw = RawKey(a, k);
    return utf8_ ? std::string(raw) : Latin1ToUtf8(raw);
}

bool DictdReader::IsMetaPlace(std::size_t a) const {
    const IndexKey& key = KeyOf(a, 0);
    return metaPlaces_.contains({key.offset, key.length});
}

std::string_view DictdReader::Read(const DictdEntry& entry) {
    const auto bytes = dict_.Read(entry.offset, entry.length);
    if (!bytes) {
        throw InputError(
            files_.dict,
            Format(Tr("the entry of line %s \"%s\" lies beyond the end of the file (offset %s, length %s, "
                      "file size %s)"),
                   {std::to_string(entry.line), Printable(utf8_ ? std::string(entry.word) : Latin1ToUtf8(entry.word)),
                    std::to_string(entry.offset), std::to_string(entry.length), std::to_string(dict_.Size())}));
    }
    return *bytes;
}

std::string_view DictdReader::Text(std::size_t a) {
    const IndexKey& key = KeyOf(a, 0);
    const auto bytes = Read(DictdEntry{RawKey(a, 0), key.offset, key.length, key.line});
    if (utf8_) {
        return bytes;
    }
    converted_.clear();
    AppendLatin1AsUtf8(converted_, bytes);
    return converted_;
}

} // namespace lexidor::formats
