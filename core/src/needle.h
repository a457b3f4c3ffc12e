// The case-insensitive query scans shared by the search modes; their vector code is in simd/.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "lexidor/lines.h"
#include "lexidor/search.h"
#include "search_parts.h"
#include "simd/dispatch.h"
#include "simd/line_blocks.h"

namespace lexidor::detail {

// Adds to lines the line ends in [at, to) of a text that begins at begin, by the rules of CountLineEnds wherever
// at lies (an LF there whose CR comes before it ends no line); false when a NUL lies in [at, to).
inline bool CountLineEndsFrom(const char* begin, const char* at, const char* to, std::size_t& lines) noexcept {
    if (at != begin && at < to && at[-1] == '\r' && *at == '\n') {
        ++at; // the LF of a CR LF whose CR is counted already
    }
    std::size_t nul = 0;
    lines += CountLineEnds(at, static_cast<std::size_t>(to - at), &nul);
    return nul == static_cast<std::size_t>(to - at);
}

// An upper-cased query prepared for the scan (see NeedleBytes).
class FoldedNeedle {
public:
    // startsLines: the needle is looked for at the start of lines (the starts mode).
    explicit FoldedNeedle(std::string_view upper, bool startsLines = false);

    std::size_t size() const noexcept { return mask_.size(); }
    bool MatchesAt(const char* at) const noexcept { return NeedleMatchesAt(Bytes(), at); }
    // The first place in [from, end) where the whole needle matches, or nullptr.
    const char* Find(const char* from, const char* end) const noexcept;
    // The same, counting only places right after a CR or an LF; from[-1] must be readable.
    const char* FindAfterLineBreak(const char* from, const char* end) const noexcept;
    // Both over text not yet looked through, with its line ends counted on the way (FindNeedle in needle.cpp).
    const char* Find(const char* from, const char* end, LineTally& tally) const noexcept;
    const char* FindAfterLineBreak(const char* from, const char* end, LineTally& tally) const noexcept;

private:
    // Sets at0_ and at1_ to the rarest two places of upper (more than 2 bytes), in time linear in its length.
    void ChooseRarestPair(std::string_view upper);
    NeedleBytes Bytes() const noexcept {
        NeedleBytes bytes{mask_.data(), value_.data(), mask_.size()};
        bytes.at0 = at0_;
        bytes.at1 = at1_;
        return bytes;
    }

    std::vector<unsigned char> mask_;
    std::vector<unsigned char> value_;
    std::size_t at0_ = 0; // the places the scan tests (NeedleBytes)
    std::size_t at1_ = 0;
};

// A folded query (FoldText) prepared for a scan of text as written: it matches where the text folds to it, so
// "REZ" is found in "režim" and in "Rez". Usable() is false when the fold table lets ASCII bytes other than a
// letter's two cases fold to one of the query's bytes; the blocks cannot then be tested, and Find is not called.
class FoldedTextNeedle {
public:
    explicit FoldedTextNeedle(std::string_view folded);

    std::size_t size() const noexcept { return folded_.size(); }
    bool Usable() const noexcept { return usable_; }
    bool MatchesAt(const char* at) const noexcept;
    // The first place in [from, end) whose bytes fold to the query, or nullptr.
    const char* Find(const char* from, const char* end) const noexcept;
    // The same, counting only places right after a CR or an LF; from[-1] must be readable.
    const char* FindAfterLineBreak(const char* from, const char* end) const noexcept;
    // Both over text not yet looked through, with its line ends counted on the way (FindNeedle in needle.cpp).
    const char* Find(const char* from, const char* end, LineTally& tally) const noexcept;
    const char* FindAfterLineBreak(const char* from, const char* end, LineTally& tally) const noexcept;

private:
    friend class FoldedTextNeedles;
    NeedleBytes Bytes() const noexcept;

    std::vector<unsigned char> mask_;
    std::vector<unsigned char> value_;
    std::vector<unsigned char> folded_;
    std::array<unsigned char, 64> sets_; // the bytes that fold to the first and to the last (ByteSetRows)
    bool highFirst_ = false;
    bool highLast_ = false;
    bool usable_ = true;
};

// SearchText over text as written for a folded query (FoldText) in the modes starts, contains and meaning, as the
// search of the folded copy of the text would find it, without the copy; needle is made of folded and Usable.
void SearchFoldedText(std::string_view text, std::size_t firstLine, const FoldedTextNeedle& needle,
                      std::string_view folded, SearchMode mode, std::vector<TextMatch>& matches);

// SearchFoldedText over text not yet looked through, as SearchTextToNul: lineEnds and nul as there.
void SearchFoldedTextToNul(std::string_view text, std::size_t firstLine, const FoldedTextNeedle& needle,
                           std::string_view folded, SearchMode mode, std::vector<TextMatch>& matches,
                           std::size_t& lineEnds, std::size_t& nul);

// A few folded needles (1..kMostNeedles, all Usable) looked for in one pass over the text.
class FoldedTextNeedles {
public:
    explicit FoldedTextNeedles(std::vector<FoldedTextNeedle> needles);

    std::span<const FoldedTextNeedle> Needles() const noexcept { return needles_; }
    // The first place in [from, end) where one of the needles matches, or nullptr.
    const char* Find(const char* from, const char* end) const noexcept;
    // The same over text not yet looked through, with its line ends counted on the way, likewise.
    const char* Find(const char* from, const char* end, LineTally& tally) const noexcept;

private:
    // Both Finds: with tally, the one that counts.
    const char* FindCounting(const char* from, const char* end, LineTally* tally) const noexcept;

    std::vector<FoldedTextNeedle> needles_;
    NeedleNibbles nibbles_{}; // the test of the blocks, by the needles' bytes at 0 and at nibbles_.at1
};

} // namespace lexidor::detail
