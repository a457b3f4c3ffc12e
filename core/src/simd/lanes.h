// The block scan for a query, written once over the lane width. Included by the translation units that
// instantiate it, each compiled for its own instruction set; everything here has internal linkage, so that no
// copy built for one instruction set can stand in for another at link time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lexidor {
// The forgiving fold of fold.h, declared here alone: no header with inline functions may be read inside the
// instruction-set region of a file that includes this one. FoldTable is its table: FoldByte(b) is FoldTable()[b].
unsigned char FoldByte(unsigned char byte) noexcept;
const unsigned char* FoldTable() noexcept;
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
    // FoldTable(), with folded: a candidate is compared through it in place, for a call would make the scan keep
    // its registers in memory across it.
    const unsigned char* fold = nullptr;
};

// The test of the blocks for a few folded needles at once, for lanes that look bytes up (Lanes::kLooksUp), as
// bit tables by the two nibbles of a byte: each place is tested at two bytes, at 0 and at at1 (within the
// shortest needle), and low[i][t & 15] & high[i][t >> 4] has bit n or bit n + 4 set when a byte that folds to
// needle n's byte there may be t.
//
// A needle's bytes below 0x80 set bit n and the others bit n + 4: sharing the rows, the two cases of a letter and
// its accented forms would let through every byte that has the nibbles of one and of the other (the low nibble of
// "é", 0xE9, and the high one of "e", 0x65, make "i"), and that flood of common letters would stop the scan. The
// two halves of the bits at each byte are then merged before the two bytes are and-ed (merge). Unless a needle's
// byte at one of the two places has bytes whose nibbles make no others (x and X do, as does every letter without
// accented forms): all its bytes there set both of its bits, its bytes at the other place one, and the and-ed
// bits need no merging. merge is left for the needles of which one has no such place.
struct NeedleNibbles {
    unsigned char low[2][16] = {};
    unsigned char high[2][16] = {};
    std::size_t at1 = 0;
    bool merge = true;
};

// What a scan that counts lines meets on its way: the line ends (by the rules of CountLineEnds) in the bytes of
// the blocks it has passed, from the place it was given to at, and whether it stopped at a block that holds a NUL,
// which it does not look into then. begin is the text's first byte: the byte before it is never read.
struct LineTally {
    const char* begin = nullptr;
    const char* at = nullptr;
    std::size_t lines = 0;
    bool nul = false;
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

// A set of ByteSetRows in registers, for lanes that look bytes up: the row for the bytes below 0x80 and the one for
// those above, each in every 16 lanes.
template <typename Lanes> struct SetRows {
    decltype(Lanes::Splat(0)) below{};
    decltype(Lanes::Splat(0)) above{};
};

template <typename Lanes> SetRows<Lanes> LoadSetRows(const unsigned char* rows) noexcept {
    return {Lanes::LoadRow(rows), Lanes::LoadRow(rows + 16)};
}

// The bytes in the set, as the top bit of each lane: a row by the low nibble (the one for the bytes above 0x7F
// where the top bit is set), then the bit of the high nibble's low three bits in it.
template <typename Lanes>
decltype(Lanes::Splat(0)) InSetBytes(decltype(Lanes::Splat(0)) bytes, const SetRows<Lanes>& rows) noexcept {
    alignas(16) static constexpr unsigned char kBitOf[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const auto low = Lanes::LowNibbles(bytes);
    const auto row = Lanes::Select(bytes, Lanes::Lookup(rows.above, low), Lanes::Lookup(rows.below, low));
    const auto bit = Lanes::Lookup(Lanes::LoadRow(kBitOf), Lanes::HighNibbles(bytes));
    return Lanes::Equal(Lanes::And(row, bit), bit);
}

// The bits of lowRow by each byte's low nibble and-ed with those of highRow by its high nibble (NeedleNibbles).
template <typename Lanes>
decltype(Lanes::Splat(0)) NibbleBits(decltype(Lanes::Splat(0)) bytes, decltype(Lanes::Splat(0)) lowRow,
                                     decltype(Lanes::Splat(0)) highRow) noexcept {
    return Lanes::And(Lanes::Lookup(lowRow, Lanes::LowNibbles(bytes)),
                      Lanes::Lookup(highRow, Lanes::HighNibbles(bytes)));
}

inline bool FoldedNeedleMatchesAt(const NeedleBytes& needle, const char* at) noexcept {
    for (std::size_t k = 0; k < needle.size; ++k) {
        if (needle.fold[static_cast<unsigned char>(at[k])] != needle.folded[k]) {
            return false;
        }
    }
    return true;
}

// How an end of a needle is tested: by its mask and value, and for a folded needle loosely (every byte above 0x7F
// passes where an accented letter may fold); or in the set that folds to it (NeedleBytes::sets), which lets
// nothing else through.
enum class EndKind { kLoose, kSet };

// The test of one end of a needle for kWidth places at once: its bytes (loaded from the first place on) that may
// begin (end) a match, as the top bit of each lane. kSet costs more than the loose test of a folded needle
// (kFolded). Lanes gives Splat(byte) and Load(pointer) in its register type,
// MatchBytes(bytes, mask, value), And and Or; with kLooksUp, what InSetBytes takes.
template <typename Lanes, EndKind kEnd, bool kFolded> class EndTest {
public:
    EndTest() = default;
    EndTest(const NeedleBytes& needle, std::size_t k) { Set(needle, k); }
    void Set(const NeedleBytes& needle, std::size_t k) noexcept {
        mask_ = Lanes::Splat(needle.mask[k]);
        value_ = Lanes::Splat(needle.value[k]);
        // A folded needle's end that an accented letter may fold to lets every byte above 0x7F through.
        high_ = Lanes::Splat(kFolded && (k == 0 ? needle.highFirst : needle.highLast) ? 0x80 : 0);
        if constexpr (kEnd == EndKind::kSet) {
            rows_ = LoadSetRows<Lanes>(needle.sets + (k == 0 ? 0 : 32));
        }
    }
    template <typename Bytes> Bytes operator()(Bytes bytes) const noexcept {
        if constexpr (kEnd == EndKind::kSet) {
            return InSetBytes<Lanes>(bytes, rows_);
        } else if constexpr (kFolded) {
            return Lanes::Or(Lanes::MatchBytes(bytes, mask_, value_), Lanes::And(bytes, high_));
        } else {
            return Lanes::MatchBytes(bytes, mask_, value_);
        }
    }

private:
    decltype(Lanes::Splat(0)) mask_{};
    decltype(Lanes::Splat(0)) value_{};
    decltype(Lanes::Splat(0)) high_{};
    SetRows<Lanes> rows_{}; // with kSet
};

// The carry of LineEndsOf for a scan that counts from at on.
inline unsigned CarryAt(const LineTally& tally, const char* at) noexcept {
    return at != tally.begin && at[-1] == '\r';
}

// A scan that counts has reached at with lines more line ends.
inline void Reach(LineTally& tally, const char* at, std::size_t lines) noexcept {
    tally.at = at;
    tally.lines += lines;
}

// The line ends among a block's bytes as a bit mask, by the rules of CountLineEnds: every CR, and every LF but the
// one of a CR LF. carry is 1 when the byte before the block is a CR, and becomes so for the next block.
template <typename Lanes, typename Bytes> unsigned LineEndsOf(Bytes bytes, unsigned& carry) noexcept {
    const unsigned crs = Lanes::Mask(Lanes::Equal(bytes, Lanes::Splat('\r')));
    const unsigned lfs = Lanes::Mask(Lanes::Equal(bytes, Lanes::Splat('\n')));
    const unsigned ends = crs | (lfs & ~((crs << 1) | carry));
    carry = crs >> (Lanes::kWidth - 1);
    return ends;
}

// Tests Lanes::kWidth places at a time: a place is a candidate when its bytes at at0 and at1 match (and, for
// kAfterLineBreak, the byte before it is a CR or an LF), and only candidates are compared in full. The tests of
// the two bytes are and-ed in the registers, for one bit mask (Lanes::Mask) a block. Returns the first match at or
// after p, or nullptr with p moved to the first place it did not test (fewer than kWidth places remain up to last,
// the last place a match can start). Lanes gives kWidth and what EndTest takes.
//
// With kCounts each block's own bytes are also looked through for line ends and a NUL on the way, so that a search
// of text not yet looked through reads it once: tally->lines gets the ends before tally->at, which is the match,
// or where the scan stopped (p) without one; a block that holds a NUL stops the scan with tally->nul set and
// nullptr. The block of a match holds no NUL. Lanes then gives Equal(a, b) and CountBits(mask) too.
template <typename Lanes, NeedleKind kKind, EndKind kFirst, EndKind kSecond, bool kCounts = false>
const char* FindInBlocksWith(const NeedleBytes& needle, const char*& p, const char* last,
                             LineTally* tally = nullptr) noexcept {
    const std::size_t at0 = needle.at0;
    const std::size_t at1 = needle.at1;
    using FirstTest = EndTest<Lanes, kFirst, IsFolded(kKind)>;
    using SecondTest = EndTest<Lanes, kSecond, IsFolded(kKind)>;
    const FirstTest first(needle, at0);
    const SecondTest second(needle, at1);
    const char* at = p; // kept in a register: p is written once, when the scan stops
    std::size_t lines = 0;
    unsigned carry = kCounts ? CarryAt(*tally, at) : 0;
    const auto stop = [&](const char* where) {
        p = where;
        if constexpr (kCounts) {
            Reach(*tally, where, lines);
        }
    };
    for (;;) {
        unsigned bits = 0;
        unsigned ends = 0; // of the block at at, with kCounts
        for (;; at += Lanes::kWidth) {
            if (last - at < Lanes::kWidth) {
                stop(at);
                return nullptr;
            }
            const auto candidates = Lanes::And(first(Lanes::Load(at + at0)), second(Lanes::Load(at + at1)));
            if constexpr (kCounts) {
                const auto bytes = Lanes::Load(at);
                const auto nuls = Lanes::Equal(bytes, Lanes::Splat(0));
                ends = LineEndsOf<Lanes>(bytes, carry);
                bits = Lanes::Mask(Lanes::Or(candidates, nuls));
                if (bits == 0) {
                    lines += Lanes::CountBits(ends);
                    continue;
                }
                if (Lanes::Mask(nuls) != 0) {
                    tally->nul = true;
                    stop(at);
                    return nullptr;
                }
                break;
            } else {
                bits = Lanes::Mask(candidates);
                if (bits != 0) {
                    break;
                }
            }
        }
        if constexpr (kKind == NeedleKind::kAfterLineBreak || kKind == NeedleKind::kFoldedAfterLineBreak) {
            const auto before = Lanes::Load(at - 1); // a place is a line's start after a CR or an LF
            const auto none = Lanes::Splat(0);
            bits &= Lanes::Mask(Lanes::Or(Lanes::MatchBytes(before, none, Lanes::Splat('\n')),
                                          Lanes::MatchBytes(before, none, Lanes::Splat('\r'))));
        }
        for (; bits != 0; bits &= bits - 1) {
            const auto k = static_cast<unsigned>(__builtin_ctz(bits));
            const char* candidate = at + k;
            if (IsFolded(kKind) ? FoldedNeedleMatchesAt(needle, candidate) : NeedleMatchesAt(needle, candidate)) {
                p = at;
                if constexpr (kCounts) {
                    // Counted up to the match itself, which is neither a CR nor an LF.
                    tally->at = candidate;
                    tally->lines += lines + Lanes::CountBits(ends & ((1u << k) - 1));
                }
                return candidate;
            }
        }
        if constexpr (kCounts) {
            lines += Lanes::CountBits(ends);
        }
        at += Lanes::kWidth;
    }
}

// How a folded needle's end is best tested on these lanes (first: the first end, else the last).
template <typename Lanes> EndKind EndKindOf(const NeedleBytes& needle, bool first) noexcept {
    if (!(first ? needle.highFirst : needle.highLast)) {
        return EndKind::kLoose; // the mask and the value tell it exactly
    }
    return Lanes::kLooksUp && needle.sets != nullptr ? EndKind::kSet : EndKind::kLoose;
}

template <typename Lanes, NeedleKind kKind, EndKind kFirst, bool kCounts>
const char* FindInBlocksFrom(const NeedleBytes& needle, const char*& p, const char* last, LineTally* tally) noexcept {
    switch (EndKindOf<Lanes>(needle, false)) {
    case EndKind::kSet:
        if constexpr (Lanes::kLooksUp) {
            return FindInBlocksWith<Lanes, kKind, kFirst, EndKind::kSet, kCounts>(needle, p, last, tally);
        }
        break;
    case EndKind::kLoose:
        break;
    }
    return FindInBlocksWith<Lanes, kKind, kFirst, EndKind::kLoose, kCounts>(needle, p, last, tally);
}

// A folded needle's end that may be an accented letter is tested exactly (NeedleBytes::sets) when the lanes can
// look bytes up: the loose test would let every accented letter of a Czech text through there.
template <typename Lanes, NeedleKind kKind, bool kCounts = false>
const char* FindInBlocks(const NeedleBytes& needle, const char*& p, const char* last,
                         LineTally* tally = nullptr) noexcept {
    if constexpr (IsFolded(kKind)) {
        switch (EndKindOf<Lanes>(needle, true)) {
        case EndKind::kSet:
            if constexpr (Lanes::kLooksUp) {
                return FindInBlocksFrom<Lanes, kKind, EndKind::kSet, kCounts>(needle, p, last, tally);
            }
            break;
        case EndKind::kLoose:
            break;
        }
        return FindInBlocksFrom<Lanes, kKind, EndKind::kLoose, kCounts>(needle, p, last, tally);
    }
    return FindInBlocksWith<Lanes, kKind, EndKind::kLoose, EndKind::kLoose, kCounts>(needle, p, last, tally);
}

// FindInBlocks for any of kCount folded needles in one pass, each tested loosely: the first place where one of
// them matches, or nullptr with p moved on as there; last is the last place where the longest can start. With
// kCounts, the line ends and the NUL on the way as FindInBlocksWith counts them.
template <typename Lanes, std::size_t kCount, bool kCounts = false>
const char* FindAnyInBlocks(const NeedleBytes* needles, const char*& p, const char* last,
                            LineTally* tally = nullptr) noexcept {
    EndTest<Lanes, EndKind::kLoose, true> firsts[kCount];
    EndTest<Lanes, EndKind::kLoose, true> lasts[kCount];
    for (std::size_t n = 0; n < kCount; ++n) {
        firsts[n].Set(needles[n], 0);
        lasts[n].Set(needles[n], needles[n].size - 1);
    }
    std::size_t lines = 0;
    unsigned carry = kCounts ? CarryAt(*tally, p) : 0;
    while (last - p >= Lanes::kWidth) {
        const auto bytes = Lanes::Load(p);
        auto candidates = Lanes::And(firsts[0](bytes), lasts[0](Lanes::Load(p + needles[0].size - 1)));
        for (std::size_t n = 1; n < kCount; ++n) {
            candidates =
                Lanes::Or(candidates, Lanes::And(firsts[n](bytes), lasts[n](Lanes::Load(p + needles[n].size - 1))));
        }
        unsigned any = Lanes::Mask(candidates);
        unsigned ends = 0;
        if constexpr (kCounts) {
            ends = LineEndsOf<Lanes>(bytes, carry);
            if (Lanes::Mask(Lanes::Equal(bytes, Lanes::Splat(0))) != 0) {
                tally->nul = true;
                Reach(*tally, p, lines);
                return nullptr;
            }
        }
        // Candidates are rare: each is compared with every needle, which keeps the loop above in registers.
        while (any != 0) {
            const auto k = static_cast<unsigned>(__builtin_ctz(any));
            const char* candidate = p + k;
            for (std::size_t n = 0; n < kCount; ++n) {
                if (FoldedNeedleMatchesAt(needles[n], candidate)) {
                    if constexpr (kCounts) {
                        tally->at = candidate;
                        tally->lines += lines + Lanes::CountBits(ends & ((1u << k) - 1));
                    }
                    return candidate;
                }
            }
            any &= any - 1;
        }
        lines += Lanes::CountBits(ends);
        p += Lanes::kWidth;
    }
    if constexpr (kCounts) {
        Reach(*tally, p, lines);
    }
    return nullptr;
}

// The most needles FindAnyInBlocksOf looks for at once.
constexpr std::size_t kMostNeedles = 3;

// FindAnyInBlocks by the nibble tables: one lookup of each nibble of the two bytes tested, the needles' bits of
// both (their halves merged first, with kMerge) and-ed in the registers, one test a block; a place where some
// needle's bit is left is compared with that needle. Lanes gives LoadRow(16 bytes) and Splat in its register type,
// what NibbleBits takes, MergeHalves(bits) (each byte's upper four bits or-ed into its lower four),
// And, Any(bits, mask) as a bool, NonZero(bits, mask) as a bit mask, and Store(register, kWidth bytes).
template <typename Lanes, std::size_t kCount, bool kMerge, bool kCounts>
const char* FindAnyByNibbles(const NeedleBytes* needles, const NeedleNibbles& nibbles, const char*& p, const char* last,
                             LineTally* tally) noexcept {
    const std::size_t at1 = nibbles.at1;
    const char* at = p; // kept in a register: p is written once, when the scan stops
    std::size_t lines = 0;
    unsigned carry = kCounts ? CarryAt(*tally, at) : 0;
    const auto stop = [&](const char* where) {
        p = where;
        if constexpr (kCounts) {
            Reach(*tally, where, lines);
        }
    };
    const auto low0 = Lanes::LoadRow(nibbles.low[0]);
    const auto high0 = Lanes::LoadRow(nibbles.high[0]);
    const auto low1 = Lanes::LoadRow(nibbles.low[1]);
    const auto high1 = Lanes::LoadRow(nibbles.high[1]);
    const auto used = Lanes::Splat(kMerge ? 0x0F : 0xFF); // the bits that speak for a needle
    const auto bitsAt = [&](const char* place, auto low, auto high) {
        const auto bits = NibbleBits<Lanes>(Lanes::Load(place), low, high);
        if constexpr (kMerge) {
            return Lanes::MergeHalves(bits);
        } else {
            return bits;
        }
    };
    for (;;) {
        decltype(Lanes::LoadRow(nullptr)) both{};
        unsigned ends = 0; // of the block at at, with kCounts
        for (;; at += Lanes::kWidth) {
            if (last - at < Lanes::kWidth) {
                stop(at);
                return nullptr;
            }
            both = Lanes::And(bitsAt(at, low0, high0), bitsAt(at + at1, low1, high1));
            if constexpr (kCounts) {
                const auto bytes = Lanes::Load(at);
                const auto nuls = Lanes::Equal(bytes, Lanes::Splat(0));
                ends = LineEndsOf<Lanes>(bytes, carry);
                if (!Lanes::Any(Lanes::Or(Lanes::And(both, used), nuls), Lanes::Splat(0xFF))) {
                    lines += Lanes::CountBits(ends);
                    continue;
                }
                if (Lanes::Mask(nuls) != 0) {
                    tally->nul = true;
                    stop(at);
                    return nullptr;
                }
                break;
            } else if (Lanes::Any(both, used)) {
                break;
            }
        }
        unsigned char which[Lanes::kWidth];
        Lanes::Store(both, which);
        for (unsigned any = Lanes::NonZero(both, used); any != 0; any &= any - 1) {
            const unsigned lane = static_cast<unsigned>(__builtin_ctz(any));
            const unsigned bits = kMerge ? which[lane] : which[lane] | which[lane] >> 4;
            for (std::size_t n = 0; n < kCount; ++n) {
                if ((bits >> n & 1) != 0 && FoldedNeedleMatchesAt(needles[n], at + lane)) {
                    p = at;
                    if constexpr (kCounts) {
                        tally->at = at + lane;
                        tally->lines += lines + Lanes::CountBits(ends & ((1u << lane) - 1));
                    }
                    return at + lane;
                }
            }
        }
        lines += Lanes::CountBits(ends);
        at += Lanes::kWidth;
    }
}

template <typename Lanes, std::size_t kCount, bool kCounts = false>
const char* FindAnyByNibbles(const NeedleBytes* needles, const NeedleNibbles& nibbles, const char*& p, const char* last,
                             LineTally* tally = nullptr) noexcept {
    return nibbles.merge ? FindAnyByNibbles<Lanes, kCount, true, kCounts>(needles, nibbles, p, last, tally)
                         : FindAnyByNibbles<Lanes, kCount, false, kCounts>(needles, nibbles, p, last, tally);
}

// nibbles is used by lanes that look bytes up; the others test each needle's ends loosely.
template <typename Lanes, bool kCounts>
const char* FindAnyInBlocksFor(const NeedleBytes* needles, std::size_t count, const NeedleNibbles& nibbles,
                               const char*& p, const char* last, LineTally* tally) noexcept {
    switch (count) {
    case 1:
        return FindInBlocks<Lanes, NeedleKind::kFolded, kCounts>(needles[0], p, last, tally);
    case 2:
        if constexpr (Lanes::kLooksUp) {
            return FindAnyByNibbles<Lanes, 2, kCounts>(needles, nibbles, p, last, tally);
        } else {
            return FindAnyInBlocks<Lanes, 2, kCounts>(needles, p, last, tally);
        }
    case 3:
        if constexpr (Lanes::kLooksUp) {
            return FindAnyByNibbles<Lanes, 3, kCounts>(needles, nibbles, p, last, tally);
        } else {
            return FindAnyInBlocks<Lanes, 3, kCounts>(needles, p, last, tally);
        }
    default:
        return nullptr;
    }
}

// FindAnyInBlocksFor, counting the lines on the way (kCounts) with tally.
template <typename Lanes>
const char* FindAnyInBlocksOf(const NeedleBytes* needles, std::size_t count, const NeedleNibbles& nibbles,
                              const char*& p, const char* last, LineTally* tally = nullptr) noexcept {
    return tally != nullptr ? FindAnyInBlocksFor<Lanes, true>(needles, count, nibbles, p, last, tally)
                            : FindAnyInBlocksFor<Lanes, false>(needles, count, nibbles, p, last, nullptr);
}

// FindInBlocks for a kind chosen at run time; with tally, the one that counts (kCounts).
template <typename Lanes>
const char* FindInBlocksOfKind(const NeedleBytes& needle, NeedleKind kind, const char*& p, const char* last,
                               LineTally* tally = nullptr) noexcept {
    if (tally != nullptr) {
        switch (kind) {
        case NeedleKind::kAnywhere:
            return FindInBlocks<Lanes, NeedleKind::kAnywhere, true>(needle, p, last, tally);
        case NeedleKind::kAfterLineBreak:
            return FindInBlocks<Lanes, NeedleKind::kAfterLineBreak, true>(needle, p, last, tally);
        case NeedleKind::kFolded:
            return FindInBlocks<Lanes, NeedleKind::kFolded, true>(needle, p, last, tally);
        case NeedleKind::kFoldedAfterLineBreak:
            return FindInBlocks<Lanes, NeedleKind::kFoldedAfterLineBreak, true>(needle, p, last, tally);
        }
        return nullptr;
    }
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
