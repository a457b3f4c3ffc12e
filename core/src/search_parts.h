// The search's parts below the Searcher (searcher.h), for it and for the tests that hold each part against the
// naive search: the scans of a block of lines and of uncut text, exact and forgiving, the exact-word lookup and the
// gathering of the near words.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lexidor/dictionary.h"
#include "lexidor/fold.h"
#include "lexidor/line_stream.h"
#include "lexidor/search.h"
#include "lexidor/suggest.h"

namespace lexidor {

namespace detail {
class FoldedTextNeedle;

// A stream's stretches for a pass that counts their lines and finds their NUL itself (the Searcher's scans, and the
// tests that hold them against the stream's own count): after each Next, Account with how many lines end in the
// stretch before its first NUL and that NUL's offset (or the stretch's size); the text ends at the NUL.
//   "a\r\nb\0c" -> Next: "a\r\nb\0c" from line 0; Account(1, 4): the text ends after "b"
struct UncheckedStretches {
    static bool Next(LineStream& stream, std::string_view& text, std::size_t& firstLine) {
        return stream.NextUncheckedText(text, firstLine);
    }
    static void Account(LineStream& stream, std::size_t lineEnds, std::size_t nul) { stream.Account(lineEnds, nul); }
};
} // namespace detail

// Appends the numbers of the block's lines that match query in mode, by the rules of SearchWords. A search run
// block by block over the pieces of a file, with firstLine carried on, finds what SearchWords finds in the
// whole file. The spans must be the lines the block's text cuts into (as LineStream and Dictionary give them,
// or a case-folded copy of such a text); the search itself reads only the text, see SearchText.
void SearchLines(const LineBlock& block, std::string_view query, SearchMode mode, FoundList& found);
void SearchLines(const LineBlock& block, const Query& query, FoundList& found);

// A line that SearchText found: its number, and where it lies in the text searched.
struct TextMatch {
    std::size_t line;
    std::size_t offset;
    std::size_t length;
};

// The search of SearchLines over text that has not been cut into lines. text holds whole lines: it begins a
// line, ends after a complete line break or where the file ends, and holds no NUL; its first line has the number
// firstLine. The query is looked for first; only the lines around its hits are found, and the lines before them
// counted (the letter mode alone walks every line). Appends the matching lines in order.
//   "ab¤x\r\nc¤abc\r\n", from line 7, "ab", contains -> {7, 0, 4}
void SearchText(std::string_view text, std::size_t firstLine, std::string_view query, SearchMode mode,
                std::vector<TextMatch>& matches);
void SearchText(std::string_view text, std::size_t firstLine, const Query& query, std::vector<TextMatch>& matches);

// SearchText over text that may hold a NUL, which ends it, for a reader that leaves the count of lines and the look
// for the NUL to the search (LineStream::NextUncheckedText): lineEnds gets how many lines end before the NUL, nul
// its offset (or text.size()), and nothing at or after it matches. The letter mode's walk and the scan of the
// contains and meaning modes do both in their own pass; the starts mode counts first.
//   "ca\r\nc\0c\n", from line 7, "c", letter -> {7, 0, 2} {8, 4, 1}, lineEnds 1, nul 5
void SearchTextToNul(std::string_view text, std::size_t firstLine, std::string_view query, SearchMode mode,
                     std::vector<TextMatch>& matches, std::size_t& lineEnds, std::size_t& nul);
void SearchTextToNul(std::string_view text, std::size_t firstLine, const Query& query, std::vector<TextMatch>& matches,
                     std::size_t& lineEnds, std::size_t& nul);

// A search with the case and the accents of every letter forgiven, in the modes starts, contains and meaning:
// the text and the query are folded and then searched exactly (SearchLines), so "rezim" finds "režim", "REŽIM"
// and "Rezim". The fold keeps every byte in its place, so a block's lines and their numbers stay as they are.
// SearchText finds the same without folding the text: it tests the text's bytes against those that fold to the
// query's.
// The initial-letter mode has a fold of its own and searches the block as it is.
class FoldedSearch {
public:
    FoldedSearch(std::string_view query, SearchMode mode);

    // Appends the numbers of the block's lines that match, as SearchLines does. The folded copy of the block's
    // text lives in a buffer kept from one block to the next.
    void Search(const LineBlock& block, FoundList& found);
    // The same over text not cut into lines (see SearchText); the matches' places are those of text itself.
    void SearchText(std::string_view text, std::size_t firstLine, std::vector<TextMatch>& matches);
    // The same over text not yet looked through for its line ends and a NUL, as SearchTextToNul does.
    void SearchTextToNul(std::string_view text, std::size_t firstLine, std::vector<TextMatch>& matches,
                         std::size_t& lineEnds, std::size_t& nul);
    // The same for a block whose text is folded already (FoldText), so that many queries share one fold of it. Not
    // for the initial-letter mode, whose fold is another.
    void SearchFoldedBlock(const LineBlock& folded, FoundList& found) const;

private:
    std::string query_;
    SearchMode mode_;
    Query exact_; // query_ as looked for in a folded copy of the text
    std::string folded_;
    // The query prepared for SearchText once for all the stretches; none when it cannot be scanned for so.
    std::shared_ptr<const detail::FoldedTextNeedle> needle_;
};

// FoldedSearch over a whole dictionary, a block of whole lines at a time, which bounds the extra memory.
FoundList SearchFolded(const Dictionary& dictionary, std::string_view query, SearchMode mode);

// Whether two words are the same by the word search's letter rules: a..z and A..Z alike, every other byte exact;
// with folded, by the forgiving fold of every letter (FoldByte).
//   ("abusus", "ABUSUS", false) -> true;  ("abúzus", "abuzus", false) -> false;  (…, true) -> true
bool SameWord(std::string_view a, std::string_view b, bool folded) noexcept;

// Whether a variant of headword equals query by the word search's letter rules: a..z and A..Z alike, every other
// byte exact. With folded, by the forgiving fold of every letter (FoldByte).
//   ("abúzus, abusus", "ABUSUS", false) -> true;  ("abúzus", "abuzus", false) -> false;  (…, true) -> true
//   ("abúzus, abusus", "abú", …) -> false (a variant equals, it does not begin with, the query)
bool HasVariant(std::string_view headword, std::string_view query, bool folded);

// The lines whose headword has a variant equal to the query (HasVariant), block by block as a file is read: the
// word-contains search, exact or folded, finds the lines that may hold it, and each of them is checked. The
// Searcher's exact-word lookup of a stream.
class VariantSearch {
public:
    VariantSearch(std::string_view query, bool folded);
    ~VariantSearch();
    VariantSearch(const VariantSearch&) = delete;
    VariantSearch& operator=(const VariantSearch&) = delete;

    // Appends the numbers of the block's lines that match, as SearchLines does.
    void Search(const LineBlock& block, FoundList& found);

private:
    std::string query_;
    bool folded_;
    Query contains_; // the word-contains search of query_
    std::unique_ptr<FoldedSearch> foldedSearch_;
    FoundList candidates_;
};

// Every variant of a dictionary held in memory, sorted once, so that each of many exact-word lookups costs one
// binary search instead of a pass over the text. Finds what VariantSearch finds.
class VariantIndex {
public:
    VariantIndex(const LineBlock& lines, bool folded);

    // Appends the ascending numbers of the lines whose headword has a variant equal to query.
    void Find(std::string_view query, FoundList& found) const;

private:
    struct Key {
        std::size_t offset; // into keys_
        std::size_t length;
        std::size_t line;
    };
    std::string_view KeyText(const Key& key) const noexcept { return {keys_.data() + key.offset, key.length}; }
    void Normalize(std::string_view text, std::string& out) const;

    bool folded_;
    std::string keys_; // the variants, upper-cased (or folded), one after another
    std::vector<Key> index_;
};

// The edit distance (insertions, deletions and replacements of one byte, each counting 1) between the folded
// forms of a and b when it is at most limit, else limit + 1.
// ("cizi", "CIZÍ", 1) -> 0; ("rezim", "režimy", 2) -> 1; ("abc", "xyz", 1) -> 2
std::size_t FoldedEditDistance(std::string_view a, std::string_view b, std::size_t limit);

// Gathers the near headwords of a query (NearWords, whose comment tells the rules) from the headwords offered in
// ascending line order: the Searcher offers every stretch it reads while nothing has been found.
//   NearWordSearch near("abstrakse"); near.OfferLines(block of {abstrakce, abstrakt}) -> Best abstrakce (1), ...
class NearWordSearch {
public:
    // query in Windows-1250, as typed; folded: the lookup forgives case and accents (--fold), so a variant that
    // differs from the query only in them is the query too.
    explicit NearWordSearch(std::string_view query, bool folded = false);
    ~NearWordSearch();
    NearWordSearch(const NearWordSearch&) = delete;
    NearWordSearch& operator=(const NearWordSearch&) = delete;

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

    // NearWords::Best and NearWords::Spellings of the headwords offered so far.
    const std::vector<Suggestion>& Best() const noexcept { return best_; }
    const std::vector<Suggestion>& Spellings() const noexcept { return spellings_; }

    // NearWords::Watch: WatchText and WatchLines keep the lines watched for, prepare asked at their first call.
    void Watch(std::function<std::optional<NearWords::WatchFor>()> prepare);
    // Over text of whole lines without a NUL that the search found nothing in, its first line numbered firstLine;
    // over a block.
    void WatchText(std::string_view text, std::size_t firstLine);
    void WatchLines(const LineBlock& block);
    const std::vector<NearWords::WatchedLine>& Watched() const noexcept { return watched_; }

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
    // Whether a watch is on, prepared at the first call.
    bool Watching();
    void WatchLine(std::size_t line, std::string_view text);
    // Whether [word, wordEnd) holds a text watched for.
    bool WatchedIn(const char* word, const char* wordEnd) const noexcept;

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
    struct Watcher;
    std::function<std::optional<NearWords::WatchFor>()> prepare_;
    std::unique_ptr<Watcher> watching_;
    bool watchedHere_ = false; // the last text offered was watched for on the way
    std::vector<NearWords::WatchedLine> watched_;
};

} // namespace lexidor
