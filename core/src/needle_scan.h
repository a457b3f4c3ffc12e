// The block scan for a query, written once over the lane width. Included by the translation units that
// instantiate it, each compiled for its own instruction set; everything here has internal linkage, so that no
// copy built for one instruction set can stand in for another at link time.
#pragma once

#include <cstddef>

namespace lexidor {
// The forgiving fold of fold.h, declared here alone: no header with inline functions may be read inside the
// instruction-set region of a file that includes this one.
unsigned char FoldByte(unsigned char byte) noexcept;
} // namespace lexidor

namespace lexidor::detail {

// A query prepared for a case-insensitive (ASCII letters only) scan: text byte t matches query byte k when
// (t | mask[k]) == value[k]; mask is 0x20 for letters, so both cases meet, and 0 otherwise.
//
// With folded set, the query is a folded text (FoldByte) looked for in text as written: t matches query byte k
// when FoldByte(t) == folded[k]. The blocks are then tested loosely: at the first and the last byte a byte above
// 0x7F also passes when highFirst or highLast says an accented letter may fold there, and each candidate is
// compared through the fold table.
struct NeedleBytes {
    const unsigned char* mask;
    const unsigned char* value;
    std::size_t size; // at least 1
    const unsigned char* folded = nullptr;
    bool highFirst = false;
    bool highLast = false;
};

// What the scan looks for: the needle anywhere; the needle right after a CR or an LF (the byte before the place
// tested must be readable); or a folded needle anywhere (NeedleBytes::folded).
enum class NeedleKind { kAnywhere, kAfterLineBreak, kFolded };

namespace {

inline bool NeedleMatchesAt(const NeedleBytes& needle, const char* at) noexcept {
    for (std::size_t k = 0; k < needle.size; ++k) {
        if ((static_cast<unsigned char>(at[k]) | needle.mask[k]) != needle.value[k]) {
            return false;
        }
    }
    return true;
}

inline bool FoldedNeedleMatchesAt(const NeedleBytes& needle, const char* at) noexcept {
    for (std::size_t k = 0; k < needle.size; ++k) {
        if (FoldByte(static_cast<unsigned char>(at[k])) != needle.folded[k]) {
            return false;
        }
    }
    return true;
}

// Tests Lanes::kWidth places at a time: a place is a candidate when its first and its last byte match (and, for
// kAfterLineBreak, the byte before it is a CR or an LF), and only candidates are compared in full. Returns the
// first match at or after p, or nullptr with p moved to the first place it did not test (fewer than kWidth
// places remain up to last, the last place a match can start). Lanes gives kWidth, Splat(byte) and
// Load(pointer), both in its register type, Matches(bytes, mask, value) and HighBits(bytes) as bit masks.
template <typename Lanes, NeedleKind kKind>
const char* FindInBlocks(const NeedleBytes& needle, const char*& p, const char* last) noexcept {
    const auto firstMask = Lanes::Splat(needle.mask[0]);
    const auto firstValue = Lanes::Splat(needle.value[0]);
    const auto lastMask = Lanes::Splat(needle.mask[needle.size - 1]);
    const auto lastValue = Lanes::Splat(needle.value[needle.size - 1]);
    const auto none = Lanes::Splat(0);
    const auto lf = Lanes::Splat('\n');
    const auto cr = Lanes::Splat('\r');
    const unsigned firstHigh = kKind == NeedleKind::kFolded && needle.highFirst ? ~0u : 0u;
    const unsigned lastHigh = kKind == NeedleKind::kFolded && needle.highLast ? ~0u : 0u;
    while (last - p >= Lanes::kWidth) {
        const auto firstBytes = Lanes::Load(p);
        const auto lastBytes = Lanes::Load(p + needle.size - 1);
        auto bits = (Lanes::Matches(firstBytes, firstMask, firstValue) | (Lanes::HighBits(firstBytes) & firstHigh)) &
                    (Lanes::Matches(lastBytes, lastMask, lastValue) | (Lanes::HighBits(lastBytes) & lastHigh));
        if constexpr (kKind == NeedleKind::kAfterLineBreak) {
            const auto before = Lanes::Load(p - 1);
            bits &= Lanes::Matches(before, none, lf) | Lanes::Matches(before, none, cr);
        }
        while (bits != 0) {
            const char* candidate = p + __builtin_ctz(bits);
            if (kKind == NeedleKind::kFolded ? FoldedNeedleMatchesAt(needle, candidate)
                                             : NeedleMatchesAt(needle, candidate)) {
                return candidate;
            }
            bits &= bits - 1;
        }
        p += Lanes::kWidth;
    }
    return nullptr;
}

// FindInBlocks for a kind chosen at run time.
template <typename Lanes>
const char* FindInBlocksOfKind(const NeedleBytes& needle, NeedleKind kind, const char*& p, const char* last) noexcept {
    switch (kind) {
    case NeedleKind::kAnywhere:
        return FindInBlocks<Lanes, NeedleKind::kAnywhere>(needle, p, last);
    case NeedleKind::kAfterLineBreak:
        return FindInBlocks<Lanes, NeedleKind::kAfterLineBreak>(needle, p, last);
    case NeedleKind::kFolded:
        return FindInBlocks<Lanes, NeedleKind::kFolded>(needle, p, last);
    }
    return nullptr;
}

} // namespace
} // namespace lexidor::detail
