// The line kernels, written once over the lane width as lanes.h's scans are: the line breaks and separators of 64
// bytes, the next line break and the last one before a place, the first separator, the first byte Windows-1250
// leaves undefined, the line ends of a text, the lines that begin with a listed byte, and the fold of a text.
// Included by the translation units that instantiate them, each compiled for its own instruction set, after
// simd/line_blocks.h, which must be read outside the instruction-set region (its types and inline helpers are
// used here); everything here has internal linkage.
//
// Lanes gives kWidth (16 or 32, the lanes of its register type), Splat(byte), Load(pointer), Equal(a, b),
// MatchBytes(bytes, mask, value), Or, And, AndNot(a, b) (the bits of b that a lacks), Mask(bytes) (bit k for the
// top bit of lane k), SubBytes(a, b) and SumBytes(lanes) (the lanes' bytes added up). With kLooksUp also
// LoadRow(16 bytes) (the row in every 16 lanes), Lookup(row, nibbles) (each lane's byte of the row), LowNibbles,
// HighNibbles, Greater(a, b) (signed), Select(mask, a, b) (a where the top bit of mask is set, b elsewhere) and Store.
#pragma once

#include <cstddef>
#include <cstdint>

#include "simd/lanes.h"

#if !defined(LEXIDOR_SIMD_LINE_BLOCKS)
#error "simd/line_blocks.h must be read first, outside any instruction-set region"
#endif

namespace lexidor::detail {
namespace {

template <typename Lanes> using Register = decltype(Lanes::Splat(0));

// The CRs and LFs among a block's bytes, as the top bit of each lane.
template <typename Lanes> Register<Lanes> BreaksOf(Register<Lanes> bytes) noexcept {
    return Lanes::Or(Lanes::Equal(bytes, Lanes::Splat('\r')), Lanes::Equal(bytes, Lanes::Splat('\n')));
}

// BreakMasks64 of lexidor/lines.h: bit i of masks[k] is set when text[64 * k + i] is CR or LF.
template <typename Lanes> void BreakMasksOf(const char* text, std::size_t blocks, std::uint64_t* masks) noexcept {
    for (std::size_t k = 0; k < blocks; ++k, text += 64) {
        std::uint64_t mask = 0;
        for (std::ptrdiff_t j = 0; j < 64; j += Lanes::kWidth) {
            mask |= static_cast<std::uint64_t>(Lanes::Mask(BreaksOf<Lanes>(Lanes::Load(text + j)))) << j;
        }
        masks[k] = mask;
    }
}

// LineMarks64 of line_blocks.h: the breaks and the separators of the 64 bytes at text.
template <typename Lanes> LineMarks LineMarksOf(const char* text) noexcept {
    const auto separator = Lanes::Splat(static_cast<unsigned char>(kSeparator));
    LineMarks marks{0, 0};
    for (std::ptrdiff_t j = 0; j < 64; j += Lanes::kWidth) {
        const auto bytes = Lanes::Load(text + j);
        marks.breaks |= static_cast<std::uint64_t>(Lanes::Mask(BreaksOf<Lanes>(bytes))) << j;
        marks.separators |= static_cast<std::uint64_t>(Lanes::Mask(Lanes::Equal(bytes, separator))) << j;
    }
    return marks;
}

// The first CR or LF (with kAtNul also NUL) in the whole blocks of [from, end), or nullptr with from moved on to
// where fewer than kWidth bytes are left.  "abc...\n" (the break at 20) -> 20
template <typename Lanes, bool kAtNul> const char* LineStopOf(const char*& from, const char* end) noexcept {
    for (; end - from >= Lanes::kWidth; from += Lanes::kWidth) {
        const auto bytes = Lanes::Load(from);
        auto stops = BreaksOf<Lanes>(bytes);
        if constexpr (kAtNul) {
            stops = Lanes::Or(stops, Lanes::Equal(bytes, Lanes::Splat(0)));
        }
        if (const unsigned mask = Lanes::Mask(stops); mask != 0) {
            return from + __builtin_ctz(mask);
        }
    }
    return nullptr;
}

// Just after the last CR or LF in the whole blocks of [first, at), looked at backwards from at, or nullptr with at
// moved back to where fewer than kWidth bytes are left before it.
template <typename Lanes> const char* LineStartOf(const char* first, const char*& at) noexcept {
    for (; at - first >= Lanes::kWidth; at -= Lanes::kWidth) {
        if (const unsigned mask = Lanes::Mask(BreaksOf<Lanes>(Lanes::Load(at - Lanes::kWidth))); mask != 0) {
            // The highest bit set is the last break; the line starts after it.
            return at - Lanes::kWidth + (32 - __builtin_clz(mask));
        }
    }
    return nullptr;
}

// The first separator in the whole blocks of [first, last), or nullptr with first moved on as LineStopOf's from.
template <typename Lanes> const char* SeparatorOf(const char*& first, const char* last) noexcept {
    const auto separator = Lanes::Splat(static_cast<unsigned char>(kSeparator));
    for (; last - first >= Lanes::kWidth; first += Lanes::kWidth) {
        if (const unsigned mask = Lanes::Mask(Lanes::Equal(Lanes::Load(first), separator)); mask != 0) {
            return first + __builtin_ctz(mask);
        }
    }
    return nullptr;
}

// The first byte Windows-1250 leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98) in the whole blocks of
// text[at, size), or npos with at moved on to where fewer than kWidth bytes are left.
template <typename Lanes> std::size_t UndefinedCp1250Of(const char* text, std::size_t size, std::size_t& at) noexcept {
    const auto b81 = Lanes::Splat(0x81);
    const auto b83 = Lanes::Splat(0x83);
    const auto b88 = Lanes::Splat(0x88);
    const auto b90 = Lanes::Splat(0x90);
    const auto b98 = Lanes::Splat(0x98);
    constexpr auto kWidth = static_cast<std::size_t>(Lanes::kWidth);
    for (; at + kWidth <= size; at += kWidth) {
        const auto bytes = Lanes::Load(text + at);
        const auto hits = Lanes::Or(
            Lanes::Or(Lanes::Equal(bytes, b81), Lanes::Equal(bytes, b83)),
            Lanes::Or(Lanes::Or(Lanes::Equal(bytes, b88), Lanes::Equal(bytes, b90)), Lanes::Equal(bytes, b98)));
        if (const unsigned mask = Lanes::Mask(hits); mask != 0) {
            return at + static_cast<std::size_t>(__builtin_ctz(mask));
        }
    }
    return static_cast<std::size_t>(-1);
}

// CountLineEnds of lexidor/lines.h over text[0, size), size above kWidth; with kStopAtNul the count up to the first
// NUL, whose offset (or size) goes to nul. A line ends at every CR, and at every LF but the one of a CR LF: each
// lane compares its byte and the byte before it, so the count needs no carry from block to block. The text's first
// byte begins a line, so a break there ends one; the lanes start after it, where the byte before is always
// readable.  "a\r\nb\n\r" + 20 x "c" -> 3
template <typename Lanes, bool kStopAtNul>
std::size_t CountLineEndsOf(const char* text, std::size_t size, std::size_t* nul) noexcept {
    constexpr auto kWidth = static_cast<std::size_t>(Lanes::kWidth);
    const auto cr = Lanes::Splat('\r');
    const auto zero = Lanes::Splat(0);
    const auto endsIn = [&](Register<Lanes> bytes, std::size_t at) {
        return Lanes::Or(Lanes::Equal(bytes, cr), Lanes::AndNot(Lanes::Equal(Lanes::Load(text + at - 1), cr),
                                                                Lanes::Equal(bytes, Lanes::Splat('\n'))));
    };
    if (kStopAtNul && text[0] == '\0') {
        *nul = 0;
        return 0;
    }
    std::size_t count = text[0] == '\r' || text[0] == '\n' ? 1 : 0;
    std::size_t i = 1;
    bool nulAhead = false;
    while (!nulAhead && i + kWidth <= size) {
        // Each lane counts at most one line end a block, so at most 255 blocks before they are summed.
        auto lanes = zero;
        for (int n = 0; n < 255 && i + kWidth <= size; ++n, i += kWidth) {
            const auto bytes = Lanes::Load(text + i);
            if constexpr (kStopAtNul) {
                // The block with the NUL is counted byte by byte below, up to the NUL.
                if (Lanes::Mask(Lanes::Equal(bytes, zero)) != 0) {
                    nulAhead = true;
                    break;
                }
            }
            lanes = Lanes::SubBytes(lanes, endsIn(bytes, i)); // an end is 0xFF, -1
        }
        count += Lanes::SumBytes(lanes);
    }
    if constexpr (kStopAtNul) {
        for (; i < size; ++i) {
            if (text[i] == '\0') {
                *nul = i;
                return count;
            }
            count += text[i] == '\r' || (text[i] == '\n' && text[i - 1] != '\r');
        }
        *nul = size;
    } else if (i < size) {
        // The last kWidth bytes, of which only the lanes past the ones counted above count: the rest in one load
        // rather than a byte at a time.
        alignas(32) static constexpr signed char kLast[64] = {
            0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
            0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
            -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
        const auto wanted = Lanes::Load(reinterpret_cast<const char*>(kLast) + (32 - kWidth) + (size - i));
        count += Lanes::SumBytes(
            Lanes::SubBytes(zero, Lanes::And(endsIn(Lanes::Load(text + size - kWidth), size - kWidth), wanted)));
    }
    return count;
}

// LineStartsWide of line_blocks.h over 64 bytes a step, in 64 / kWidth blocks; with kStopAtNul before a step that
// holds a NUL. A block is loaded as it is and one byte back, so that the byte before each is in the same lane: a
// line starts where that one is a break and the byte passes the test, and an LF ends a line unless a CR is
// before it.
template <typename Lanes, bool kStopAtNul>
std::size_t LineStartsOf(const char* text, std::size_t size, const FirstByteTest& test, std::size_t& at,
                         std::size_t& line, LineStart* starts) noexcept {
    constexpr std::size_t kBlocks = 64 / Lanes::kWidth;
    // The lanes add up the line ends of the steps since the last sum, kBlocks at most a step each.
    constexpr int kSteps = 255 / static_cast<int>(kBlocks);
    const auto cr = Lanes::Splat('\r');
    const auto lf = Lanes::Splat('\n');
    const auto mask = Lanes::Splat(test.mask);
    const auto value = Lanes::Splat(test.value);
    const auto high = Lanes::Splat(test.high ? 0x80 : 0); // keeps the top bit of a byte above 0x7F
    const auto zero = Lanes::Splat(0);
    std::size_t found = 0;
    std::size_t i = at;
    std::size_t lines = line;
    auto lanes = zero;
    int steps = 0;
    for (; i + 64 <= size; i += 64) {
        const char* p = text + i;
        if constexpr (kStopAtNul) {
            auto nuls = Lanes::Equal(Lanes::Load(p), zero);
            for (std::size_t k = 1; k < kBlocks; ++k) {
                nuls = Lanes::Or(nuls, Lanes::Equal(Lanes::Load(p + k * Lanes::kWidth), zero));
            }
            if (Lanes::Mask(nuls) != 0) {
                break; // the narrower paths stop at the NUL
            }
        }
        Register<Lanes> ends[kBlocks]; // 0xFF where a line ends
        std::uint64_t begins = 0;      // bit k: a line begins at byte k and its first byte passes the test
        for (std::size_t k = 0; k < kBlocks; ++k) {
            const char* q = p + k * Lanes::kWidth;
            const auto bytes = Lanes::Load(q);
            const auto before = Lanes::Load(q - 1);
            const auto crBefore = Lanes::Equal(before, cr);
            const auto breakBefore = Lanes::Or(crBefore, Lanes::Equal(before, lf));
            const auto passes = Lanes::Or(Lanes::MatchBytes(bytes, mask, value), Lanes::And(bytes, high));
            ends[k] = Lanes::Or(Lanes::Equal(bytes, cr), Lanes::AndNot(crBefore, Lanes::Equal(bytes, lf)));
            begins |= static_cast<std::uint64_t>(Lanes::Mask(Lanes::And(breakBefore, passes))) << (k * Lanes::kWidth);
        }
        if (begins != 0) {
            // At most 32 lines begin in 64 bytes.
            if (found + 32 > kLineStartRoom) {
                break;
            }
            lines += Lanes::SumBytes(lanes);
            lanes = zero;
            steps = 0;
            std::uint64_t endBits = 0;
            for (std::size_t k = 0; k < kBlocks; ++k) {
                endBits |= static_cast<std::uint64_t>(Lanes::Mask(ends[k])) << (k * Lanes::kWidth);
            }
            for (; begins != 0; begins &= begins - 1) {
                const auto k = static_cast<unsigned>(__builtin_ctzll(begins));
                if (test.listed[static_cast<unsigned char>(p[k])]) {
                    // The line's first break is its first end after k (a CR comes before the LF of its pair); only
                    // the step's last line may end further on.
                    const std::uint64_t after = k == 63 ? 0 : endBits >> (k + 1);
                    std::size_t end = 0;
                    if (after != 0) {
                        end = i + k + 1 + static_cast<std::size_t>(__builtin_ctzll(after));
                    } else {
                        const char* further =
                            kStopAtNul ? NextLineBreakOrNul(p + 64, text + size) : NextLineBreak(p + 64, text + size);
                        end = static_cast<std::size_t>(further - text);
                    }
                    starts[found++] = {i + k, end, lines + CountBits64(endBits & ((std::uint64_t{1} << k) - 1))};
                }
            }
            lines += CountBits64(endBits);
            continue;
        }
        for (std::size_t k = 0; k < kBlocks; ++k) {
            lanes = Lanes::SubBytes(lanes, ends[k]); // an end is 0xFF, -1
        }
        if (++steps == kSteps) {
            lines += Lanes::SumBytes(lanes);
            lanes = zero;
            steps = 0;
        }
    }
    at = i;
    line = lines + Lanes::SumBytes(lanes);
    return found;
}

// FoldText's table applied to kWidth bytes at a time, on lanes that look bytes up; how many bytes it folded (a
// multiple of kWidth, 0 on other lanes). a..z are upper-cased by arithmetic; each byte above 0x7F is looked up in
// the row of its high nibble (8 rows of 16, one lookup each), and the row that matches the nibble is kept.
template <typename Lanes> std::size_t FoldOf(const unsigned char* in, unsigned char* to, std::size_t size) noexcept {
    if constexpr (!Lanes::kLooksUp) {
        (void)in;
        (void)to;
        (void)size;
        return 0;
    } else {
        const unsigned char* table = FoldTable();
        Register<Lanes> rows[8];
        for (int h = 0; h < 8; ++h) {
            rows[h] = Lanes::LoadRow(table + 0x80 + 16 * h);
        }
        const auto beforeA = Lanes::Splat('a' - 1);
        const auto afterZ = Lanes::Splat('z' + 1);
        const auto caseBit = Lanes::Splat(0x20);
        constexpr auto kWidth = static_cast<std::size_t>(Lanes::kWidth);
        std::size_t i = 0;
        for (; i + kWidth <= size; i += kWidth) {
            const auto bytes = Lanes::Load(reinterpret_cast<const char*>(in + i));
            // Signed compares: the bytes above 0x7F are negative and never count as a..z.
            const auto small = Lanes::And(Lanes::Greater(bytes, beforeA), Lanes::Greater(afterZ, bytes));
            auto folded = Lanes::SubBytes(bytes, Lanes::And(small, caseBit));
            const auto low = Lanes::LowNibbles(bytes);
            const auto highNibbles = Lanes::HighNibbles(bytes);
            for (int h = 0; h < 8; ++h) {
                const auto inRow = Lanes::Equal(highNibbles, Lanes::Splat(static_cast<unsigned char>(8 + h)));
                folded = Lanes::Select(inRow, Lanes::Lookup(rows[h], low), folded);
            }
            Lanes::Store(folded, to + i);
        }
        return i;
    }
}

} // namespace
} // namespace lexidor::detail
