#include "needle.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "lexidor/dictionary.h"

namespace lexidor::detail {

namespace {

// About how common an upper-cased byte is in the dictionaries' text, higher for more common: the blanks, then the
// letters by their frequency in Czech and English words, the separator (one a line), punctuation, the accented
// letters, digits. Every place of the scan where the tested bytes match costs a stop, so the rarest are tested.
unsigned Commonness(unsigned char c) noexcept {
    constexpr std::string_view kLettersByFrequency = "EAOINTSRLKVDCUPMYZHBJGFWXQ";
    if (c == ' ') {
        return 255;
    }
    if (const std::size_t at = kLettersByFrequency.find(static_cast<char>(c)); at != std::string_view::npos) {
        return static_cast<unsigned>(250 - 9 * at);
    }
    if (c == static_cast<unsigned char>(kSeparator)) {
        return 120;
    }
    if (c == ',' || c == '.' || c == ';' || c == '(' || c == ')' || c == '-') {
        return 60;
    }
    return c >= 0x80 ? 40 : 20;
}

// Calls f with every byte t, in order, for which FoldByte(t) is folded. The bytes are sorted by their fold once:
// a needle asks at every place of its query, and a pasted paragraph has thousands.
template <typename F> void ForEachByteFoldingTo(unsigned char folded, F&& f) {
    struct ByFold {
        std::array<std::uint16_t, 257> first{}; // bytes[first[u], first[u + 1]) fold to u
        std::array<unsigned char, 256> bytes{};
    };
    static const ByFold byFold = [] {
        ByFold table;
        for (unsigned t = 0; t < 256; ++t) {
            ++table.first[FoldByte(static_cast<unsigned char>(t)) + 1u];
        }
        for (unsigned u = 0; u < 256; ++u) {
            table.first[u + 1] = static_cast<std::uint16_t>(table.first[u + 1] + table.first[u]);
        }
        std::array<std::uint16_t, 256> next{};
        std::copy(table.first.begin(), table.first.end() - 1, next.begin());
        for (unsigned t = 0; t < 256; ++t) {
            table.bytes[next[FoldByte(static_cast<unsigned char>(t))]++] = static_cast<unsigned char>(t);
        }
        return table;
    }();
    for (unsigned k = byFold.first[folded]; k < byFold.first[folded + 1u]; ++k) {
        f(byFold.bytes[k]);
    }
}

} // namespace

FoldedNeedle::FoldedNeedle(std::string_view upper, bool startsLines) : mask_(upper.size()), value_(upper.size()) {
    for (std::size_t k = 0; k < upper.size(); ++k) {
        const auto c = static_cast<unsigned char>(upper[k]);
        const bool letter = c >= 'A' && c <= 'Z';
        mask_[k] = letter ? 0x20 : 0;
        value_[k] = static_cast<unsigned char>(c | mask_[k]);
    }
    // The two rarest places, the ends while no pair is rarer. A needle that starts lines keeps its ends: the byte
    // before it is tested too, so its first byte is rare whatever it is, and a pair near the start ("pr" of
    // "pro") is a common beginning of words, which the ranking of single letters does not know.
    at1_ = upper.empty() ? 0 : upper.size() - 1;
    if (upper.size() > 2 && !startsLines) {
        ChooseRarestPair(upper);
    }
}

void FoldedNeedle::ChooseRarestPair(std::string_view upper) {
    // The pair (i, j), i < j, of the least commonness(i) + commonness(j), with 40 more for neighbours, which come
    // together more often than their frequencies say ("st", "ce"); of equal pairs the first (by i, then j), and
    // the ends unless a pair is rarer than they are. For each i the one pair worth a look beside its neighbour
    // is the one with the rarest byte from i + 2 on (the first of equals), kept in one pass from the end, so a
    // pasted paragraph costs its length and not its square.
    static const std::array<unsigned char, 256> kCommonness = [] {
        std::array<unsigned char, 256> table{};
        for (unsigned c = 0; c < 256; ++c) {
            table[c] = static_cast<unsigned char>(Commonness(static_cast<unsigned char>(c)));
        }
        return table;
    }();
    const std::size_t n = upper.size();
    std::vector<unsigned> commonness(n);
    for (std::size_t k = 0; k < n; ++k) {
        commonness[k] = kCommonness[static_cast<unsigned char>(upper[k])];
    }
    unsigned best = ~0u;
    std::size_t bestI = 0;
    std::size_t bestJ = n - 1;
    std::size_t rarest = n; // the first rarest place from i + 2 on; n while there is none
    for (std::size_t i = n - 1; i-- > 0;) {
        if (i + 2 < n && (rarest == n || commonness[i + 2] <= commonness[rarest])) {
            rarest = i + 2;
        }
        unsigned both = commonness[i] + commonness[i + 1] + 40;
        std::size_t j = i + 1;
        if (rarest != n && commonness[i] + commonness[rarest] < both) {
            both = commonness[i] + commonness[rarest];
            j = rarest;
        }
        if (both <= best) { // going down, an equal pair comes first in the order
            best = both;
            bestI = i;
            bestJ = j;
        }
    }
    if (best < commonness[0] + commonness[n - 1]) {
        at0_ = bestI;
        at1_ = bestJ;
    }
}

namespace {

bool MatchesAt(const NeedleBytes& needle, NeedleKind kind, const char* at) noexcept {
    switch (kind) {
    case NeedleKind::kAnywhere:
        return NeedleMatchesAt(needle, at);
    case NeedleKind::kAfterLineBreak:
        return (at[-1] == '\r' || at[-1] == '\n') && NeedleMatchesAt(needle, at);
    case NeedleKind::kFolded:
        return FoldedNeedleMatchesAt(needle, at);
    case NeedleKind::kFoldedAfterLineBreak:
        return (at[-1] == '\r' || at[-1] == '\n') && FoldedNeedleMatchesAt(needle, at);
    }
    return false;
}

// The first match of needle in [from, end), or nullptr. With tally, over text not yet looked through, counting
// its line ends on the way (LineTally): tally->lines gets the ends of the bytes from from to tally->at, which is
// the match, or where the count stopped without one; nullptr with tally->nul set when a NUL turns up on the way
// (ahead of tally->at), whatever follows it. Bytes past the last place a match can start are not looked through.
const char* FindNeedle(const NeedleBytes& needle, NeedleKind kind, const char* from, const char* end,
                       LineTally* tally = nullptr) noexcept {
    if (tally != nullptr) {
        tally->at = from;
        tally->nul = false;
    }
    if (static_cast<std::size_t>(end - from) < needle.size) {
        return nullptr;
    }
    const char* last = end - needle.size; // the last place where a match can start
    const char* p = from;
    // The wide scans stop short of the end; the byte loop finishes the rest.
    if (const char* hit = FindInBlocks(needle, kind, p, last, tally);
        hit != nullptr || (tally != nullptr && tally->nul)) {
        return hit;
    }
    // A match holds no NUL, so one found here lies before the first.
    for (; p <= last; ++p) {
        if (tally != nullptr && *p == '\0') {
            tally->nul = true;
            return nullptr;
        }
        if (MatchesAt(needle, kind, p)) {
            if (tally != nullptr) {
                CountLineEndsFrom(tally->begin, tally->at, p, tally->lines); // no NUL before p
                tally->at = p;
            }
            return p;
        }
    }
    return nullptr;
}

// The first place in [from, end) where one of the folded needles matches, or nullptr. With tally, over text not
// yet looked through, counting as FindNeedle does.
const char* FindAnyNeedle(const NeedleBytes* needles, std::size_t count, const NeedleNibbles& nibbles, const char* from,
                          const char* end, LineTally* tally = nullptr) noexcept {
    if (tally != nullptr) {
        tally->at = from;
        tally->nul = false;
    }
    std::size_t shortest = needles[0].size;
    std::size_t longest = needles[0].size;
    for (std::size_t n = 1; n < count; ++n) {
        shortest = std::min(shortest, needles[n].size);
        longest = std::max(longest, needles[n].size);
    }
    if (static_cast<std::size_t>(end - from) < shortest) {
        return nullptr;
    }
    const char* p = from;
    if (static_cast<std::size_t>(end - from) >= longest) {
        const char* last = end - longest; // the last place where the longest can start
        if (const char* hit = FindAnyInBlocks(needles, count, nibbles, p, last, tally);
            hit != nullptr || (tally != nullptr && tally->nul)) {
            return hit;
        }
    }
    // A match holds no NUL, so one found here lies before the first.
    for (; p + shortest <= end; ++p) {
        if (tally != nullptr && *p == '\0') {
            tally->nul = true;
            return nullptr;
        }
        for (std::size_t n = 0; n < count; ++n) {
            if (p + needles[n].size <= end && FoldedNeedleMatchesAt(needles[n], p)) {
                if (tally != nullptr) {
                    CountLineEndsFrom(tally->begin, tally->at, p, tally->lines); // no NUL before p
                    tally->at = p;
                }
                return p;
            }
        }
    }
    return nullptr;
}

} // namespace

const char* FoldedNeedle::Find(const char* from, const char* end) const noexcept {
    return FindNeedle(Bytes(), NeedleKind::kAnywhere, from, end);
}

const char* FoldedNeedle::FindAfterLineBreak(const char* from, const char* end) const noexcept {
    return FindNeedle(Bytes(), NeedleKind::kAfterLineBreak, from, end);
}

const char* FoldedNeedle::Find(const char* from, const char* end, LineTally& tally) const noexcept {
    return FindNeedle(Bytes(), NeedleKind::kAnywhere, from, end, &tally);
}

const char* FoldedNeedle::FindAfterLineBreak(const char* from, const char* end, LineTally& tally) const noexcept {
    return FindNeedle(Bytes(), NeedleKind::kAfterLineBreak, from, end, &tally);
}

FoldedTextNeedle::FoldedTextNeedle(std::string_view folded)
    : mask_(folded.size()), value_(folded.size()), folded_(folded.begin(), folded.end()), sets_{} {
    for (std::size_t k = 0; k < folded.size(); ++k) {
        const unsigned char f = folded_[k];
        mask_[k] = f >= 'A' && f <= 'Z' ? 0x20 : 0;
        value_[k] = static_cast<unsigned char>(f | mask_[k]);
        // Every byte that folds to f must pass the test of the blocks: an ASCII byte by the mask, any other as a
        // byte above 0x7F at the needle's ends (the byte-wise comparison decides in the middle).
        ForEachByteFoldingTo(f, [&](unsigned char t) {
            if (k == 0) {
                AddToByteSetRows(sets_.data(), t);
            }
            if (k + 1 == folded.size()) {
                AddToByteSetRows(sets_.data() + 32, t);
            }
            if ((t | mask_[k]) == value_[k]) {
                return;
            }
            if (t < 0x80) {
                usable_ = false;
            } else {
                highFirst_ = highFirst_ || k == 0;
                highLast_ = highLast_ || k + 1 == folded.size();
            }
        });
    }
    usable_ = usable_ && !folded_.empty();
}

NeedleBytes FoldedTextNeedle::Bytes() const noexcept {
    // A single needle tests an end that may be an accented letter exactly where the lanes look bytes up (sets);
    // FoldedTextNeedles tests by its own tables, or loosely (sets is given, it does not look at it).
    return NeedleBytes{mask_.data(),       value_.data(), folded_.size(), folded_.data(),
                       highFirst_,         highLast_,     sets_.data(),   0,
                       folded_.size() - 1, FoldTable()};
}

bool FoldedTextNeedle::MatchesAt(const char* at) const noexcept {
    return FoldedNeedleMatchesAt(Bytes(), at);
}

const char* FoldedTextNeedle::Find(const char* from, const char* end) const noexcept {
    return FindNeedle(Bytes(), NeedleKind::kFolded, from, end);
}

const char* FoldedTextNeedle::FindAfterLineBreak(const char* from, const char* end) const noexcept {
    return FindNeedle(Bytes(), NeedleKind::kFoldedAfterLineBreak, from, end);
}

const char* FoldedTextNeedle::Find(const char* from, const char* end, LineTally& tally) const noexcept {
    return FindNeedle(Bytes(), NeedleKind::kFolded, from, end, &tally);
}

const char* FoldedTextNeedle::FindAfterLineBreak(const char* from, const char* end, LineTally& tally) const noexcept {
    return FindNeedle(Bytes(), NeedleKind::kFoldedAfterLineBreak, from, end, &tally);
}

FoldedTextNeedles::FoldedTextNeedles(std::vector<FoldedTextNeedle> needles) : needles_(std::move(needles)) {
    std::size_t shortest = needles_[0].size();
    for (const FoldedTextNeedle& needle : needles_) {
        shortest = std::min(shortest, needle.size());
    }
    const std::size_t places[2] = {0, shortest - 1};
    nibbles_.at1 = places[1];
    // For each needle, the place (0 or 1) whose bytes the nibbles tell exactly, every byte made of a low and a high
    // nibble of the bytes that fold to its byte there folding to it too; 2 for neither (NeedleNibbles).
    std::size_t whole[kMostNeedles] = {2, 2, 2};
    for (std::size_t n = 0; n < needles_.size(); ++n) {
        for (std::size_t i = 0; i < 2 && whole[n] == 2; ++i) {
            const unsigned char f = needles_[n].folded_[places[i]];
            unsigned lows = 0;
            unsigned highs = 0;
            ForEachByteFoldingTo(f, [&](unsigned char t) {
                lows |= 1u << (t & 15);
                highs |= 1u << (t >> 4);
            });
            bool exact = true;
            for (unsigned t = 0; t < 256; ++t) {
                exact = exact && ((lows >> (t & 15) & highs >> (t >> 4) & 1) == 0 ||
                                  FoldByte(static_cast<unsigned char>(t)) == f);
            }
            whole[n] = exact ? i : 2;
        }
    }
    nibbles_.merge = std::any_of(whole, whole + needles_.size(), [](std::size_t i) { return i == 2; });
    for (std::size_t n = 0; n < needles_.size(); ++n) {
        for (std::size_t i = 0; i < 2; ++i) {
            ForEachByteFoldingTo(needles_[n].folded_[places[i]], [&](unsigned char t) {
                const unsigned half = 1u << (t < 0x80 ? n : n + 4);
                const auto bits = static_cast<unsigned char>(!nibbles_.merge && whole[n] == i ? 0x11u << n : half);
                nibbles_.low[i][t & 15] |= bits;
                nibbles_.high[i][t >> 4] |= bits;
            });
        }
    }
}

const char* FoldedTextNeedles::Find(const char* from, const char* end) const noexcept {
    return FindCounting(from, end, nullptr);
}

const char* FoldedTextNeedles::Find(const char* from, const char* end, LineTally& tally) const noexcept {
    return FindCounting(from, end, &tally);
}

const char* FoldedTextNeedles::FindCounting(const char* from, const char* end, LineTally* tally) const noexcept {
    NeedleBytes bytes[kMostNeedles] = {};
    for (std::size_t n = 0; n < needles_.size(); ++n) {
        bytes[n] = needles_[n].Bytes();
    }
    return FindAnyNeedle(bytes, needles_.size(), nibbles_, from, end, tally);
}

} // namespace lexidor::detail
