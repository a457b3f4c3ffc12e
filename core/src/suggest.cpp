#include "lexidor/suggest.h"
#include "search_parts.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "lexidor/fold.h"
#include "lexidor/variants.h"

#include "lexidor/lines.h"
#include "needle.h"

namespace lexidor {

namespace {

using Bits = unsigned long long;

// match[c] for each byte c: bit k set when c folds to the same byte as pattern[k]. pattern has 1..64 bytes.
void BuildMatchTable(std::string_view pattern, Bits (&match)[256]) {
    Bits byFold[256] = {};
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        byFold[FoldByte(static_cast<unsigned char>(pattern[k]))] |= Bits{1} << k;
    }
    for (unsigned c = 0; c < 256; ++c) {
        match[c] = byFold[FoldByte(static_cast<unsigned char>(c))];
    }
}

// The bit-parallel edit distance of Myers, in Hyyrö's form for whole strings: the column of distances between
// the pattern (m bytes, 1..64, given by its match table) and the text read so far is kept as two bit vectors of
// +1 and -1 steps, and one text byte costs a handful of word operations. Stops as soon as the rest of the text
// can no longer bring the distance within limit.
std::size_t BitParallelDistance(const Bits (&match)[256], std::size_t m, std::string_view text, std::size_t limit) {
    const Bits last = Bits{1} << (m - 1);
    Bits up = ~Bits{0}; // +1 steps down the column
    Bits down = 0;      // -1 steps down the column
    std::size_t score = m;
    std::size_t left = text.size();
    for (const char c : text) {
        const Bits eq = match[static_cast<unsigned char>(c)];
        const Bits xv = eq | down;
        const Bits xh = (((eq & up) + up) ^ up) | eq;
        Bits right = down | ~(xh | up); // +1 steps along the row
        Bits rightDown = up & xh;       // -1 steps along the row
        if ((right & last) != 0) {
            ++score;
        } else if ((rightDown & last) != 0) {
            --score;
        }
        --left;
        // Each byte still to come lowers the distance by one at most.
        if (score > limit + left) {
            return limit + 1;
        }
        right = (right << 1) | 1; // the top row counts the text bytes: 0, 1, 2, ...
        rightDown <<= 1;
        up = rightDown | ~(xv | right);
        down = right & xv;
    }
    return std::min(score, limit + 1);
}

// The textbook dynamic programme, one row at a time, for patterns longer than a machine word.
std::size_t RowDistance(std::string_view a, std::string_view b, std::size_t limit) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        std::size_t smallest = row[0];
        const unsigned char ai = FoldByte(static_cast<unsigned char>(a[i - 1]));
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t replace = diagonal + (ai == FoldByte(static_cast<unsigned char>(b[j - 1])) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, replace});
            diagonal = above;
            smallest = std::min(smallest, row[j]);
        }
        if (smallest > limit) {
            return limit + 1; // every later row is at least as far
        }
    }
    return std::min(row[b.size()], limit + 1);
}

std::size_t LengthGap(std::size_t a, std::size_t b) noexcept {
    return a > b ? a - b : b - a;
}

} // namespace

std::size_t FoldedEditDistance(std::string_view a, std::string_view b, std::size_t limit) {
    if (LengthGap(a.size(), b.size()) > limit) {
        return limit + 1;
    }
    if (a.empty() || b.empty()) {
        return std::min(a.size() + b.size(), limit + 1);
    }
    if (a.size() <= 64) {
        Bits match[256];
        BuildMatchTable(a, match);
        return BitParallelDistance(match, a.size(), b, limit);
    }
    return RowDistance(a, b, limit);
}

// A word within k edits of the query keeps at least one of k + 1 pieces of it whole, since each edit spoils one
// piece at most; so only the lines whose word holds one of the pieces (folded) can give a near word.
struct NearWordSearch::Pieces {
    detail::FoldedTextNeedles needles;
    std::vector<std::size_t> starts; // the lines to offer, by the offset of their start
    std::vector<std::string> texts;  // the pieces, folded
};

NearWordSearch::NearWordSearch(std::string_view query, bool folded)
    : query_(query), folded_(folded), limit_(query.size() <= 4 ? 1 : 2) {
    if (!query_.empty() && query_.size() <= 64) {
        BuildMatchTable(query_, match_);
    }
    // Pieces of one byte would let nearly every line through.
    const std::size_t count = limit_ + 1;
    if (query_.size() >= 2 * count) {
        const std::string folded = FoldText(query_);
        std::vector<detail::FoldedTextNeedle> needles;
        std::vector<std::string> texts;
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t from = folded.size() * k / count;
            const std::size_t to = folded.size() * (k + 1) / count;
            texts.push_back(folded.substr(from, to - from));
            needles.emplace_back(texts.back());
            if (!needles.back().Usable()) {
                return;
            }
        }
        pieces_ = std::make_unique<Pieces>(Pieces{detail::FoldedTextNeedles(std::move(needles)), {}, std::move(texts)});
    }
}

NearWordSearch::~NearWordSearch() = default;

std::size_t NearWordSearch::Distance(std::string_view word) const {
    // A word that begins with the query (folded) is what the reader was typing: as near as the word itself.
    if (BeginsWithQuery(word)) {
        return 0;
    }
    if (LengthGap(query_.size(), word.size()) > limit_) {
        return limit_ + 1;
    }
    return query_.size() <= 64 ? BitParallelDistance(match_, query_.size(), word, limit_)
                               : RowDistance(query_, word, limit_);
}

bool NearWordSearch::BeginsWithQuery(std::string_view word) const noexcept {
    if (word.size() < query_.size()) {
        return false;
    }
    if (query_.size() <= 64) {
        for (std::size_t k = 0; k < query_.size(); ++k) {
            if ((match_[static_cast<unsigned char>(word[k])] >> k & 1) == 0) {
                return false;
            }
        }
        return true;
    }
    return std::equal(query_.begin(), query_.end(), word.begin(), [](char a, char b) {
        return FoldByte(static_cast<unsigned char>(a)) == FoldByte(static_cast<unsigned char>(b));
    });
}

void NearWordSearch::Offer(std::size_t line, std::string_view headword) {
    OfferNumbered(headword, [line] { return line; });
}

template <typename LineOf> void NearWordSearch::OfferNumbered(std::string_view headword, LineOf&& lineOf) {
    if (query_.empty()) {
        return; // an empty query looks for nothing
    }
    // The entry's nearest variant stands for it, the first of equally near ones; a variant that is the query
    // makes the entry one of its spellings.
    std::string_view word;
    std::size_t distance = limit_ + 1;
    bool spelt = false;
    ForEachVariant(headword, [&](std::string_view variant) {
        if (spelt || (distance == 0 && variant.size() != query_.size())) {
            return; // nothing nearer can come but the query itself
        }
        if (const std::size_t d = Distance(variant); d == 0 && SameWord(variant, query_, folded_)) {
            spelt = true;
        } else if (d < distance) {
            distance = d;
            word = variant;
        }
    });
    if (spelt) {
        if (spellings_.size() < NearWords::kMaxSuggestions &&
            std::none_of(spellings_.begin(), spellings_.end(),
                         [&](const Suggestion& s) { return s.word == headword; })) {
            spellings_.push_back(Suggestion{lineOf(), 0, std::string(headword)});
        }
        return;
    }
    if (distance > limit_) {
        return; // no variant near enough, or no word at all
    }
    // Lines come in order, so a word joins behind every one at the same distance or nearer.
    if (best_.size() == NearWords::kMaxSuggestions && best_.back().distance <= distance) {
        return;
    }
    if (std::any_of(best_.begin(), best_.end(), [&](const Suggestion& s) { return s.word == word; })) {
        return; // the same word on an earlier line, at the same distance
    }
    const auto at = std::upper_bound(best_.begin(), best_.end(), distance,
                                     [](std::size_t d, const Suggestion& s) { return d < s.distance; });
    best_.insert(at, Suggestion{lineOf(), distance, std::string(word)});
    if (best_.size() > NearWords::kMaxSuggestions) {
        best_.pop_back();
    }
}

void NearWordSearch::OfferLines(const LineBlock& block) {
    const std::size_t count = block.Count();
    for (std::size_t i = 0; i < count; ++i) {
        Offer(block.firstLine + i, EntryWord(block[i]));
    }
}

void NearWords::Watch(std::function<std::optional<WatchFor>()> prepare, bool alone) {
    prepare_ = std::move(prepare);
    alone_ = alone;
}

// The watch's texts in one scan, or none: every line is asked.
struct NearWordSearch::Watcher {
    std::optional<detail::FoldedTextNeedles> needles;
    std::function<bool(std::string_view)> wanted;
    bool withPieces = false; // each text holds one of the near words' pieces, so their pass finds its lines
};

void NearWordSearch::Watch(std::function<std::optional<NearWords::WatchFor>()> prepare) {
    prepare_ = std::move(prepare);
}

bool NearWordSearch::Watching() {
    if (prepare_) {
        const std::optional<NearWords::WatchFor> watch = std::exchange(prepare_, nullptr)();
        if (watch) {
            watching_ = std::make_unique<Watcher>();
            watching_->wanted = watch->wanted;
            std::vector<detail::FoldedTextNeedle> needles;
            bool usable = !watch->texts.empty() && watch->texts.size() <= detail::kMostNeedles;
            for (const std::string& text : watch->texts) {
                needles.emplace_back(text);
                usable = usable && !text.empty() && needles.back().Usable();
            }
            if (usable) {
                watching_->needles.emplace(std::move(needles));
                watching_->withPieces =
                    pieces_ && std::all_of(watch->texts.begin(), watch->texts.end(), [&](const std::string& text) {
                        return std::any_of(pieces_->texts.begin(), pieces_->texts.end(), [&](const std::string& piece) {
                            return text.find(piece) != std::string::npos;
                        });
                    });
            }
        }
    }
    return watching_ != nullptr;
}

void NearWordSearch::WatchLine(std::size_t line, std::string_view text) {
    if (watching_->wanted(EntryWord(text))) {
        watched_.push_back({line, std::string(text)});
    }
}

bool NearWordSearch::WatchedIn(const char* word, const char* wordEnd) const noexcept {
    for (const detail::FoldedTextNeedle& needle : watching_->needles->Needles()) {
        if (needle.Find(word, wordEnd) != nullptr) {
            return true;
        }
    }
    return false;
}

void NearWordSearch::WatchText(std::string_view text, std::size_t firstLine) {
    if (!Watching() || std::exchange(watchedHere_, false)) {
        return; // or watched for already by the near words' pass over the text
    }
    if (!watching_->needles) {
        std::size_t line = firstLine;
        CutLines(text.data(), text.size(), false,
                 [&](std::size_t offset, std::size_t length) { WatchLine(line++, text.substr(offset, length)); });
        return;
    }
    const char* base = text.data();
    const char* end = base + text.size();
    std::size_t line = firstLine;
    const char* counted = base;
    const char* from = base;
    while (const char* hit = watching_->needles->Find(from, end)) {
        const char* start = LineStartBefore(base, hit);
        const char* lineEnd = NextLineBreak(hit, end);
        const std::string_view whole(start, static_cast<std::size_t>(lineEnd - start));
        // The hit is the first on its line: in the word, or after it.
        if (hit < start + EntryWord(whole).size()) {
            line += CountLineEnds(counted, static_cast<std::size_t>(start - counted));
            counted = start;
            WatchLine(line, whole);
        }
        from = lineEnd;
    }
}

void NearWordSearch::WatchLines(const LineBlock& block) {
    if (!Watching()) {
        return;
    }
    if (watching_->needles) {
        WatchText(block.text, block.firstLine); // whole lines, numbered by their breaks as the spans are
        return;
    }
    for (std::size_t i = 0; i < block.Count(); ++i) {
        WatchLine(block.firstLine + i, block[i]);
    }
}

bool NearWordSearch::HoldsQuery(std::string_view word) const noexcept {
    for (std::size_t at = 0; at + query_.size() <= word.size(); ++at) {
        if (BeginsWithQuery(word.substr(at))) {
            return true;
        }
    }
    return false;
}

bool NearWordSearch::OfferText(std::string_view text, std::size_t firstLine) {
    if (query_.empty()) {
        return true;
    }
    // A word that holds the query holds each of its pieces, so the lines with a piece in the word are all the
    // lines that can hold it there.
    bool mayHold = false;
    if (pieces_ && OfferLinesWithAPiece(text, firstLine, mayHold)) {
        return mayHold;
    }
    OfferEveryLine(text, firstLine);
    return true;
}

std::optional<bool> NearWordSearch::OfferUncheckedText(std::string_view text, std::size_t firstLine,
                                                       std::size_t& lineEnds) {
    bool mayHold = false;
    if (!query_.empty() && pieces_ && OfferLinesWithAPiece(text, firstLine, mayHold, &lineEnds)) {
        return mayHold;
    }
    return std::nullopt;
}

bool NearWordSearch::OfferLinesWithAPiece(std::string_view text, std::size_t firstLine, bool& mayHold,
                                          std::size_t* lineEnds) {
    watchedHere_ = false;
    // Finding the line around a hit costs about as much as looking at a few lines in turn: when the pieces turn
    // out to be common, every line is looked at instead, here and in the rest of the file.
    const std::size_t most = text.size() / 1024 + 16;
    const char* base = text.data();
    const char* end = base + text.size();
    std::vector<std::size_t>& starts = pieces_->starts;
    starts.clear();
    std::size_t hits = 0;
    // One pass for all the pieces: a hit is the first place on its line where one of them lies. Over text not
    // looked through, the pass counts the lines up to each hit, and the rest of the hit's line is looked through
    // for a NUL here.
    detail::LineTally tally{base, base, 0, false};
    const auto find = [&](const char* from) {
        return lineEnds != nullptr ? pieces_->needles.Find(from, end, tally) : pieces_->needles.Find(from, end);
    };
    const char* from = base;
    while (const char* hit = find(from)) {
        if (++hits > most) {
            pieces_.reset();
            return false;
        }
        const char* start = LineStartBefore(base, hit);
        const char* lineEnd = NextLineBreak(hit, end);
        const std::string_view word = EntryWord(std::string_view(start, static_cast<std::size_t>(lineEnd - start)));
        const char* wordEnd = start + word.size();
        for (const detail::FoldedTextNeedle& piece : pieces_->needles.Needles()) {
            if (hit < wordEnd && piece.Find(hit, wordEnd) != nullptr) {
                starts.push_back(static_cast<std::size_t>(start - base));
                break;
            }
        }
        from = lineEnd;
        if (lineEnds != nullptr) {
            if (std::memchr(hit, '\0', static_cast<std::size_t>(lineEnd - hit)) != nullptr) {
                return false;
            }
            tally.at = lineEnd;
        }
    }
    if (lineEnds != nullptr) {
        if (tally.nul || !detail::CountLineEndsFrom(base, tally.at, end, tally.lines)) {
            return false;
        }
        *lineEnds = tally.lines;
    }
    // A line is numbered only when its word joins the best (or is watched for): most lines with a piece are not
    // near at all. Where every text watched for holds a piece, the lines with a piece are all it can want.
    const bool watch = watching_ && watching_->withPieces;
    std::size_t line = firstLine;
    const char* counted = base;
    for (const std::size_t offset : starts) {
        const char* start = base + offset;
        const char* lineEnd = NextLineBreak(start, end);
        const std::string_view word = EntryWord(std::string_view(start, static_cast<std::size_t>(lineEnd - start)));
        mayHold = mayHold || HoldsQuery(word);
        const auto lineOf = [&] {
            line += CountLineEnds(counted, static_cast<std::size_t>(start - counted));
            counted = start;
            return line;
        };
        OfferNumbered(word, lineOf);
        if (watch && WatchedIn(start, start + word.size())) {
            WatchLine(lineOf(), std::string_view(start, static_cast<std::size_t>(lineEnd - start)));
        }
    }
    watchedHere_ = watch;
    return true;
}

void NearWordSearch::OfferEveryLine(std::string_view text, std::size_t firstLine) {
    std::size_t line = firstLine;
    CutLines(text.data(), text.size(), false,
             [&](std::size_t offset, std::size_t length) { Offer(line++, EntryWord(text.substr(offset, length))); });
}

std::vector<Suggestion> NearestOfAll(const std::vector<std::vector<Suggestion>>& each) {
    std::vector<Suggestion> all;
    for (const std::vector<Suggestion>& one : each) {
        all.insert(all.end(), one.begin(), one.end());
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const Suggestion& a, const Suggestion& b) { return a.distance < b.distance; });
    std::vector<Suggestion> nearest;
    for (Suggestion& suggestion : all) {
        if (nearest.size() == NearWords::kMaxSuggestions) {
            break;
        }
        const bool seen = std::any_of(nearest.begin(), nearest.end(),
                                      [&](const Suggestion& kept) { return kept.word == suggestion.word; });
        if (!seen) {
            nearest.push_back(std::move(suggestion));
        }
    }
    return nearest;
}

} // namespace lexidor
