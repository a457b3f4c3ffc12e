/*
 * Finds the lines whose headword has a variant equal to a query, in two ways. VariantSearch scans
 * a block of lines for candidates and confirms each with HasVariant. VariantIndex normalizes the
 * variants of all lines once, sorts them, and answers each query by binary search. Both compare
 * bytes after Normal, so the folded flag means the same in either.
 */
#include "lexidor/variants.h"
#include "search_parts.h"

#include <algorithm>
#include <tuple>

#include "lexidor/text.h"

namespace lexidor {

namespace {

unsigned char Normal(unsigned char byte, bool folded) noexcept {
    return folded ? FoldByte(byte) : UpperAsciiByte(byte);
}

} // namespace

bool SameWord(std::string_view a, std::string_view b, bool folded) noexcept {
    if (a.size() != b.size()) {
        return false;
    }
    // Normal maps one byte to one byte, so words of different length can't match and were refused
    // above.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Normal(static_cast<unsigned char>(a[i]), folded) != Normal(static_cast<unsigned char>(b[i]), folded)) {
            return false;
        }
    }
    return true;
}

std::vector<std::string_view> HeadwordVariants(std::string_view headword) {
    std::vector<std::string_view> variants;
    ForEachVariant(headword, [&](std::string_view variant) { variants.push_back(variant); });
    return variants;
}

bool HasVariant(std::string_view headword, std::string_view query, bool folded) {
    bool found = false;
    // Every variant is still visited after a match, but SameWord is no longer called.
    ForEachVariant(headword, [&](std::string_view variant) { found = found || SameWord(variant, query, folded); });
    return found;
}

VariantSearch::VariantSearch(std::string_view query, bool folded)
    : query_(query), folded_(folded), contains_(query, smWordContains),
      foldedSearch_(std::make_unique<FoldedSearch>(query, smWordContains)) {}

// Defined here, where FoldedSearch is a complete type, as deleting it requires.
VariantSearch::~VariantSearch() = default;

void VariantSearch::Search(const LineBlock& block, FoundList& found) {
    candidates_.clear();
    if (folded_) {
        foldedSearch_->Search(block, candidates_);
    } else {
        SearchLines(block, contains_, candidates_);
    }
    // A candidate only contains the query somewhere in its line; its headword must have it as a
    // whole variant. Candidates carry numbers counted from block.firstLine, hence the subtraction.
    for (const std::size_t n : candidates_) {
        if (HasVariant(EntryWord(block[n - block.firstLine]), query_, folded_)) {
            found.push_back(n);
        }
    }
}

VariantIndex::VariantIndex(const LineBlock& lines, bool folded) : folded_(folded) {
    keys_.reserve(lines.text.size() / 4);
    for (std::size_t i = 0; i < lines.Count(); ++i) {
        ForEachVariant(EntryWord(lines[i]), [&](std::string_view variant) {
            // The offset is taken before Normalize appends the key: "ab" then "cde" are stored at
            // 0 and 2, with lengths 2 and 3. Offsets stay right when keys_ grows and moves.
            index_.push_back({keys_.size(), variant.size(), lines.firstLine + i});
            Normalize(variant, keys_);
        });
    }
    // Ordering equal keys by line puts repeats of a line side by side, which Find relies on to
    // drop them by looking at the last result alone.
    std::sort(index_.begin(), index_.end(), [&](const Key& a, const Key& b) {
        return std::forward_as_tuple(KeyText(a), a.line) < std::forward_as_tuple(KeyText(b), b.line);
    });
}

void VariantIndex::Normalize(std::string_view text, std::string& out) const {
    for (const char c : text) {
        out += static_cast<char>(Normal(static_cast<unsigned char>(c), folded_));
    }
}

void VariantIndex::Find(std::string_view query, FoundList& found) const {
    std::string key;
    // The query must be normalized just as the keys were, or the binary search would miss them.
    Normalize(query, key);
    auto at = std::lower_bound(index_.begin(), index_.end(), std::string_view(key),
                               [&](const Key& k, std::string_view wanted) { return KeyText(k) < wanted; });
    for (; at != index_.end() && KeyText(*at) == key; ++at) {
        // Two variants of one headword may be the same word ("abc, ABC"): the line counts once.
        if (found.empty() || found.back() != at->line) {
            found.push_back(at->line);
        }
    }
}

} // namespace lexidor
