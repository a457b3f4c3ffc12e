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
// compared through the fold table. Lanes that can look bytes up in a table (Lanes::kLooksUp) test the ends exactly
// instead: sets holds, for the first byte and then for the last, the bytes that fold to it as a bit table of 32
// bytes (ByteSetRows), so that the loose test's flood of accented letters never stops the scan.
struct NeedleBytes {
    const unsigned char* mask;
    const unsigned char* value;
    std::size_t size; // at least 1
    const unsigned char* folded = nullptr;
    bool highFirst = false;
    bool highLast = false;
    const unsigned char* sets = nullptr; // 64 bytes, with folded
    // The two places of the needle the blocks are tested at: the first and the last byte for a folded needle (its
    // ends, of which highFirst, highLast and sets speak), the rarest two bytes otherwise.
    std::size_t at0 = 0;
    std::size_t at1 = 0;
};

// What the scan looks for: the needle anywhere; the needle right after a CR or an LF (the byte before the place
// tested must be readable); or a folded needle (NeedleBytes::folded) anywhere or right after a CR or an LF.
enum class NeedleKind { kAnywhere, kAfterLineBreak, kFolded, kFoldedAfterLineBreak };

constexpr bool IsFolded(NeedleKind kind) {
    return kind == NeedleKind::kFolded || kind == NeedleKind::kFoldedAfterLineBreak;
}

namespace {

// A set of bytes as two rows of 16 bytes for a lookup by the low nibble: byte b is in the set when bit (b >> 4) & 7
// of rows[(b >> 7) * 16 + (b & 15)] is set.
inline void AddToByteSetRows(unsigned char* rows, unsigned char byte) noexcept {
    rows[(byte >> 7) * 16 + (byte & 15)] |= static_cast<unsigned char>(1u << ((byte >> 4) & 7));
}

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
// Load(pointer), both in its register type, Matches(bytes, mask, value) and HighBits(bytes) as bit masks; with
// kLooksUp, LoadRows(32 bytes of ByteSetRows) as its Rows and InSet(bytes, rows) as a bit mask.
// The test of one end of a needle for kWidth places at once: its bytes (loaded from the first place on) that may
// begin (end) a match, as a bit mask. kExact looks the bytes up in the set that folds to the end (NeedleBytes::sets),
// which costs more than the loose test of a folded needle and lets nothing else through.
template <typename Lanes, bool kExact> class EndTest {
public:
    EndTest() = default;
    EndTest(const NeedleBytes& needle, std::size_t k, bool folded) { Set(needle, k, folded); }
    void Set(const NeedleBytes& needle, std::size_t k, bool folded) noexcept {
        mask_ = Lanes::Splat(needle.mask[k]);
        value_ = Lanes::Splat(needle.value[k]);
        high_ = folded && (k == 0 ? needle.highFirst : needle.highLast) ? ~0u : 0u; // a folded needle's ends
        if constexpr (kExact) {
            rows_ = Lanes::LoadRows(needle.sets + (k == 0 ? 0 : 32));
        }
    }
    template <typename Bytes> unsigned operator()(Bytes bytes) const noexcept {
        if constexpr (kExact) {
            return Lanes::InSet(bytes, rows_);
        } else {
            return Lanes::Matches(bytes, mask_, value_) | (Lanes::HighBits(bytes) & high_);
        }
    }

private:
    decltype(Lanes::Splat(0)) mask_{};
    decltype(Lanes::Splat(0)) value_{};
    unsigned high_ = 0;
    typename Lanes::Rows rows_{};
};

template <typename Lanes, NeedleKind kKind, bool kExactFirst, bool kExactSecond>
const char* FindInBlocksWith(const NeedleBytes& needle, const char*& p, const char* last) noexcept {
    const EndTest<Lanes, kExactFirst> first(needle, needle.at0, IsFolded(kKind));
    const EndTest<Lanes, kExactSecond> second(needle, needle.at1, IsFolded(kKind));
    const std::size_t at0 = needle.at0;
    const std::size_t at1 = needle.at1;
    // Made once here: inside the loop's branch below, the three would be made again at every block that needs them.
    const auto none = Lanes::Splat(0);
    const auto lf = Lanes::Splat('\n');
    const auto cr = Lanes::Splat('\r');
    while (last - p >= Lanes::kWidth) {
        auto bits = first(Lanes::Load(p + at0)) & second(Lanes::Load(p + at1));
        if constexpr (kKind == NeedleKind::kAfterLineBreak || kKind == NeedleKind::kFoldedAfterLineBreak) {
            if (bits != 0) {
                const auto before = Lanes::Load(p - 1); // a place is a line's start after a CR or an LF
                bits &= Lanes::Matches(before, none, lf) | Lanes::Matches(before, none, cr);
            }
        }
        while (bits != 0) {
            const char* candidate = p + __builtin_ctz(bits);
            if (IsFolded(kKind) ? FoldedNeedleMatchesAt(needle, candidate) : NeedleMatchesAt(needle, candidate)) {
                return candidate;
            }
            bits &= bits - 1;
        }
        p += Lanes::kWidth;
    }
    return nullptr;
}

// A folded needle's end that may be an accented letter is tested exactly (NeedleBytes::sets), when the lanes can
// look bytes up: the loose test would let every accented letter of a Czech text through there.
template <typename Lanes, NeedleKind kKind>
const char* FindInBlocks(const NeedleBytes& needle, const char*& p, const char* last) noexcept {
    if constexpr (IsFolded(kKind) && Lanes::kLooksUp) {
        if (needle.sets != nullptr) {
            if (needle.highFirst && needle.highLast) {
                return FindInBlocksWith<Lanes, kKind, true, true>(needle, p, last);
            }
            if (needle.highFirst) {
                return FindInBlocksWith<Lanes, kKind, true, false>(needle, p, last);
            }
            if (needle.highLast) {
                return FindInBlocksWith<Lanes, kKind, false, true>(needle, p, last);
            }
        }
    }
    return FindInBlocksWith<Lanes, kKind, false, false>(needle, p, last);
}

// FindInBlocks for any of kCount folded needles in one pass, each tested loosely: the first place where one of
// them matches, or nullptr with p moved on as there; last is the last place where the longest can start.
template <typename Lanes, std::size_t kCount>
const char* FindAnyInBlocks(const NeedleBytes* needles, const char*& p, const char* last) noexcept {
    EndTest<Lanes, false> firsts[kCount];
    EndTest<Lanes, false> lasts[kCount];
    for (std::size_t n = 0; n < kCount; ++n) {
        firsts[n].Set(needles[n], 0, true);
        lasts[n].Set(needles[n], needles[n].size - 1, true);
    }
    while (last - p >= Lanes::kWidth) {
        const auto bytes = Lanes::Load(p);
        unsigned any = 0;
        for (std::size_t n = 0; n < kCount; ++n) {
            any |= firsts[n](bytes) & lasts[n](Lanes::Load(p + needles[n].size - 1));
        }
        // Candidates are rare: each is compared with every needle, which keeps the loop above in registers.
        while (any != 0) {
            const char* candidate = p + __builtin_ctz(any);
            for (std::size_t n = 0; n < kCount; ++n) {
                if (FoldedNeedleMatchesAt(needles[n], candidate)) {
                    return candidate;
                }
            }
            any &= any - 1;
        }
        p += Lanes::kWidth;
    }
    return nullptr;
}

// The most needles FindAnyInBlocksOf looks for at once.
constexpr std::size_t kMostNeedles = 3;

template <typename Lanes>
const char* FindAnyInBlocksOf(const NeedleBytes* needles, std::size_t count, const char*& p, const char* last) noexcept {
    switch (count) {
    case 1:
        return FindInBlocks<Lanes, NeedleKind::kFolded>(needles[0], p, last);
    case 2:
        return FindAnyInBlocks<Lanes, 2>(needles, p, last);
    case 3:
        return FindAnyInBlocks<Lanes, 3>(needles, p, last);
    default:
        return nullptr;
    }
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
    case NeedleKind::kFoldedAfterLineBreak:
        return FindInBlocks<Lanes, NeedleKind::kFoldedAfterLineBreak>(needle, p, last);
    }
    return nullptr;
}

} // namespace
} // namespace lexidor::detail
