// Near headwords for a lookup that found nothing: words within a small edit distance of the query, both folded
// (see FoldByte), so "abstrakse" is near "abstrakce" and "rezim" is as near "režim" as it can be.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lexidor/dictionary.h"

namespace lexidor {

// The edit distance (insertions, deletions and replacements of one byte, each counting 1) between the folded
// forms of a and b when it is at most limit, else limit + 1.
// ("cizi", "CIZÍ", 1) -> 0; ("rezim", "režimy", 2) -> 1; ("abc", "xyz", 1) -> 2
std::size_t FoldedEditDistance(std::string_view a, std::string_view b, std::size_t limit);

struct Suggestion {
    std::size_t line;
    std::size_t distance;
    std::string word; // the variant of the headword, as written in the dictionary
};

// Gathers the nearest headwords of a query, one per entry, each named by its nearest spelling variant
// (ForEachVariant): at most kMaxSuggestions, each within Limit() of it, ranked by distance and then by line order;
// a variant written the same way on several lines counts once, at its first line. A variant that begins with the
// query (folded) counts as distance 0.
//   "abstrakse" over {abstrakce, abstrakt, abstraktní} -> abstrakce (1), abstrakt (2)
//   "abusis" over {"abulie", "abúzus, abusus", "aušus"} -> abusus (1), abulie (2), aušus (2)
//   "filozofje" over {"filozofie, filosofie"} -> filozofie (1)
// A headword with a variant that is the query itself (SameWord, by the lookup's letter rules) is never named
// by a variant, which would only repeat the query: it is one of the query's Spellings instead.
//   "abusus" over {"abúzus, abusus", "aušus"} -> Best aušus (2), Spellings "abúzus, abusus"
class NearWords {
public:
    static constexpr std::size_t kMaxSuggestions = 5;

    // query in Windows-1250, as typed; folded: the lookup forgives case and accents (--fold), so a variant that
    // differs from the query only in them is the query too.
    explicit NearWords(std::string_view query, bool folded = false);
    ~NearWords();
    NearWords(const NearWords&) = delete;
    NearWords& operator=(const NearWords&) = delete;

    // The farthest a suggestion may lie: 1 for a query of up to 4 letters, 2 beyond that.
    std::size_t Limit() const noexcept { return limit_; }

    // Offer the headwords in ascending line order.
    void Offer(std::size_t line, std::string_view headword);
    void OfferLines(const LineBlock& block);
    // The headwords of text not cut into lines (see SearchText), its first line numbered firstLine. Returns false
    // when no headword of text holds the query (folded), which every hit of the starts and contains modes does:
    // a search of text in those modes would then find nothing. true when one may (the pass does not always look).
    bool OfferText(std::string_view text, std::size_t firstLine);
    // OfferText over text not yet looked through (LineStream::NextUncheckedText), which counts its line ends into
    // lineEnds on the way: what OfferText returns, or nullopt, having offered nothing, when the text holds a NUL or
    // the pass cannot count it (OfferText over the text as far as its NUL then does the work).
    std::optional<bool> OfferUncheckedText(std::string_view text, std::size_t firstLine, std::size_t& lineEnds);

    const std::vector<Suggestion>& Best() const noexcept { return best_; }
    // The whole headwords with a variant that is the query, in line order, kMaxSuggestions at most, each once.
    const std::vector<Suggestion>& Spellings() const noexcept { return spellings_; }

private:
    struct Pieces;

    // Offer, with the line's number asked of lineOf only when its word joins the best.
    template <typename LineOf> void OfferNumbered(std::string_view headword, LineOf&& lineOf);
    void OfferEveryLine(std::string_view text, std::size_t firstLine);
    // Offers the lines whose word holds a piece and sets mayHold when one of those words holds the whole query;
    // false, having offered nothing, when the pieces turn out too common to be worth the look. With lineEnds, the
    // text has not been looked through: its line ends go there, and a NUL in it also gives false.
    bool OfferLinesWithAPiece(std::string_view text, std::size_t firstLine, bool& mayHold,
                              std::size_t* lineEnds = nullptr);
    bool BeginsWithQuery(std::string_view word) const noexcept;
    bool HoldsQuery(std::string_view word) const noexcept;
    std::size_t Distance(std::string_view word) const;

    std::string query_;
    bool folded_;
    std::size_t limit_;
    // Bit k of match_[c] is set when byte c folds to the same byte as query_[k]; used for queries of up to 64
    // bytes, longer ones take the plain dynamic programme.
    unsigned long long match_[256] = {};
    std::vector<Suggestion> best_;
    std::vector<Suggestion> spellings_;
    // Limit() + 1 pieces of the folded query, when it is long enough to cut into pieces of two bytes or more.
    std::unique_ptr<Pieces> pieces_;
};

// The suggestions of several dictionaries asked in turn (each one's Best, or each one's Spellings) as one list:
// nearest first, in the order the dictionaries were asked at one distance, each word once, kMaxSuggestions at
// most.
//   {{abstrakce (1), abstrakt (2)}, {abstrakce (1), abstraktní (2)}} -> abstrakce, abstrakt, abstraktní
std::vector<Suggestion> NearestOfAll(const std::vector<std::vector<Suggestion>>& each);

} // namespace lexidor
