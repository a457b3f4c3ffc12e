// Near headwords for a lookup that found nothing: words within a small edit distance of the query, both folded
// (see FoldByte), so "abstrakse" is near "abstrakce" and "rezim" is as near "režim" as it can be.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexidor {

struct Suggestion {
    std::size_t line;
    std::size_t distance;
    std::string word; // the variant of the headword, as written in the dictionary
};

// The near headwords of a word lookup that found nothing in one dictionary, as a Searcher gathers them while it
// reads (Searcher::Search): the nearest headwords of the query, one per entry, each named by its nearest spelling
// variant (ForEachVariant), at most kMaxSuggestions, each within 1 edit of a query of up to 4 letters and 2 of a
// longer one, ranked by distance and then by line order; a variant written the same way on several lines counts
// once, at its first line. A variant that begins with the query (folded) counts as distance 0.
//   "abstrakse" over {abstrakce, abstrakt, abstraktní} -> abstrakce (1), abstrakt (2)
//   "abusis" over {"abulie", "abúzus, abusus", "aušus"} -> abusus (1), abulie (2), aušus (2)
//   "filozofje" over {"filozofie, filosofie"} -> filozofie (1)
// A headword with a variant that is the query itself (by the word lookup's letter rules, forgiving when the query
// is) is never named by a variant, which would only repeat the query: it is one of the query's Spellings.
//   "abusus" over {"abúzus, abusus", "aušus"} -> Best aušus (2), Spellings "abúzus, abusus"
class NearWords {
public:
    static constexpr std::size_t kMaxSuggestions = 5;

    const std::vector<Suggestion>& Best() const noexcept { return best_; }
    // The whole headwords with a variant that is the query, in line order, kMaxSuggestions at most, each once.
    const std::vector<Suggestion>& Spellings() const noexcept { return spellings_; }

    // What a watch keeps: each line whose headword holds one of texts (folded, as FoldText gives them) and that
    // wanted(headword) accepts. With no texts, or one that cannot be looked for, every headword is asked.
    struct WatchFor {
        std::vector<std::string> texts;
        std::function<bool(std::string_view headword)> wanted;
    };
    // Asks the Searcher to keep too, in the same passes, the lines a watch wants: the candidates of a test of the
    // caller's own, found without reading the text again (lexidor-find's headwords that the query may be an
    // inflected form of). What to watch for is asked of prepare only when a stretch (or block) has been searched
    // without a match, so a lookup that finds its word in the first never pays for it; nullopt: no watch. alone:
    // no near words are gathered.
    //   prepare -> {{"ABSTRAK"}, any}, over "abstrakce¤…" "absint¤…" "abstrakt¤…" -> lines 0 and 2, whole
    void Watch(std::function<std::optional<WatchFor>()> prepare, bool alone = false);
    struct WatchedLine {
        std::size_t line;
        std::string text; // the whole line
    };
    // The lines kept, in line order.
    const std::vector<WatchedLine>& Watched() const noexcept { return watched_; }

private:
    friend class Searcher; // which gathers them
    std::vector<Suggestion> best_;
    std::vector<Suggestion> spellings_;
    std::function<std::optional<WatchFor>()> prepare_; // empty: no watch
    bool alone_ = false;
    std::vector<WatchedLine> watched_;
};

// The suggestions of several dictionaries asked in turn (each one's Best, or each one's Spellings) as one list:
// nearest first, in the order the dictionaries were asked at one distance, each word once, kMaxSuggestions at
// most.
//   {{abstrakce (1), abstrakt (2)}, {abstrakce (1), abstraktní (2)}} -> abstrakce, abstrakt, abstraktní
std::vector<Suggestion> NearestOfAll(const std::vector<std::vector<Suggestion>>& each);

} // namespace lexidor
