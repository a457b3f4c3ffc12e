// The AVX2 instances of the vector code: the block scans of lanes.h, the line counts and starts, the fold of a
// text. Only this file is built for AVX2, and its functions are only called after the processor has said that it
// has it. dispatch.cpp declares them for the callers; no header of ours but lanes.h is read inside the AVX2
// region, so that everything below is compiled for it.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

// Outside the AVX2 region: its inline functions are built as for every other file.
#include "simd/line_blocks.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,popcnt")
#endif

#include "simd/lanes.h"

namespace lexidor::detail {
namespace {

struct Avx2Lanes {
    static constexpr std::ptrdiff_t kWidth = 32;
    static constexpr bool kLooksUp = true;
    struct Rows {
        __m256i below; // the bytes below 0x80, by their low nibble
        __m256i above;
    };
    static __m256i Splat(unsigned char byte) { return _mm256_set1_epi8(static_cast<char>(byte)); }
    static __m256i Load(const char* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }
    static __m256i MatchBytes(__m256i bytes, __m256i mask, __m256i value) {
        return _mm256_cmpeq_epi8(_mm256_or_si256(bytes, mask), value);
    }
    static unsigned Mask(__m256i bytes) { return static_cast<unsigned>(_mm256_movemask_epi8(bytes)); }
    static __m256i LoadRow(const unsigned char* row) {
        return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row)));
    }
    static Rows LoadRows(const unsigned char* rows) { return {LoadRow(rows), LoadRow(rows + 16)}; }
    // A row by the low nibble (the one for the bytes above 0x7F where the top bit is set), then the bit of the
    // high nibble in it.
    static __m256i InSetBytes(__m256i bytes, const Rows& rows) {
        const __m256i low4 = _mm256_set1_epi8(0x0F);
        const __m256i low = _mm256_and_si256(bytes, low4);
        const __m256i row =
            _mm256_blendv_epi8(_mm256_shuffle_epi8(rows.below, low), _mm256_shuffle_epi8(rows.above, low), bytes);
        const __m256i bitOf = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8,
                                               16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
        const __m256i bit = _mm256_shuffle_epi8(bitOf, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), low4));
        return _mm256_cmpeq_epi8(_mm256_and_si256(row, bit), bit);
    }
    static __m256i NibbleBits(__m256i bytes, __m256i lowRow, __m256i highRow) {
        const __m256i low4 = _mm256_set1_epi8(0x0F);
        return _mm256_and_si256(_mm256_shuffle_epi8(lowRow, _mm256_and_si256(bytes, low4)),
                                _mm256_shuffle_epi8(highRow, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), low4)));
    }
    // The 16-bit shift brings each byte's upper four bits down to its lower four (and a neighbour's bits into
    // its upper four, which are not looked at after).
    static __m256i MergeHalves(__m256i bits) { return _mm256_or_si256(bits, _mm256_srli_epi16(bits, 4)); }
    static bool Any(__m256i bits, __m256i mask) { return _mm256_testz_si256(bits, mask) == 0; }
    static unsigned NonZero(__m256i bits, __m256i mask) {
        const __m256i used = _mm256_and_si256(bits, mask);
        return ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(used, _mm256_setzero_si256())));
    }
    static void Store(__m256i bits, unsigned char* to) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), bits); }
    static __m256i Equal(__m256i a, __m256i b) { return _mm256_cmpeq_epi8(a, b); }
    static unsigned CountBits(unsigned mask) { return static_cast<unsigned>(__builtin_popcount(mask)); }
    static __m256i Or(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
    static __m256i And(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
    static __m256i AddBytes(__m256i a, __m256i b) { return _mm256_add_epi8(a, b); }
    static __m256i SubBytes(__m256i a, __m256i b) { return _mm256_sub_epi8(a, b); }
    static std::size_t SumBytes(__m256i lanes) {
        const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
        return static_cast<std::size_t>(_mm256_extract_epi64(sums, 0)) +
               static_cast<std::size_t>(_mm256_extract_epi64(sums, 1)) +
               static_cast<std::size_t>(_mm256_extract_epi64(sums, 2)) +
               static_cast<std::size_t>(_mm256_extract_epi64(sums, 3));
    }
};

} // namespace

const char* FindInBlocksAvx2(const NeedleBytes& needle, NeedleKind kind, const char*& p, const char* last,
                             LineTally* tally) noexcept {
    return FindInBlocksOfKind<Avx2Lanes>(needle, kind, p, last, tally);
}

const char* FindAnyInBlocksAvx2(const NeedleBytes* needles, std::size_t count, const NeedleNibbles& nibbles,
                                const char*& p, const char* last, LineTally* tally) noexcept {
    return FindAnyInBlocksOf<Avx2Lanes>(needles, count, nibbles, p, last, tally);
}

namespace {

// CountLineEndsAvx2, and with kStopAtNul the count up to the first NUL, whose offset (or size) goes to nul.
template <bool kStopAtNul> std::size_t CountLineEndsBefore(const char* text, std::size_t size, std::size_t* nul) {
    // A line ends at every CR, and at every LF but the one of a CR LF: each lane compares its byte and the byte
    // before it, so the count needs no carry from block to block. The text's first byte begins a line, so a break
    // there ends one; the lanes start after it, where the byte before is always readable.
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i zero = _mm256_setzero_si256();
    const auto endsIn = [&](__m256i bytes, std::size_t at) {
        const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at - 1));
        return _mm256_or_si256(_mm256_cmpeq_epi8(bytes, cr),
                               _mm256_andnot_si256(_mm256_cmpeq_epi8(before, cr), _mm256_cmpeq_epi8(bytes, lf)));
    };
    const auto load = [&](std::size_t at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at)); };
    const auto sum = [&](__m256i lanes) {
        const __m256i sums = _mm256_sad_epu8(lanes, zero);
        return static_cast<std::size_t>(_mm256_extract_epi64(sums, 0)) +
               static_cast<std::size_t>(_mm256_extract_epi64(sums, 1)) +
               static_cast<std::size_t>(_mm256_extract_epi64(sums, 2)) +
               static_cast<std::size_t>(_mm256_extract_epi64(sums, 3));
    };
    if (kStopAtNul && text[0] == '\0') {
        *nul = 0;
        return 0;
    }
    std::size_t count = text[0] == '\r' || text[0] == '\n' ? 1 : 0;
    std::size_t i = 1;
    bool nulAhead = false;
    while (!nulAhead && i + 32 <= size) {
        // Each lane counts at most one line end a block, so at most 255 blocks before they are summed.
        __m256i lanes = zero;
        for (int n = 0; n < 255 && i + 32 <= size; ++n, i += 32) {
            const __m256i bytes = load(i);
            if constexpr (kStopAtNul) {
                // The block with the NUL is counted byte by byte below, up to the NUL.
                if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, zero)) != 0) {
                    nulAhead = true;
                    break;
                }
            }
            lanes = _mm256_sub_epi8(lanes, endsIn(bytes, i)); // an end is 0xFF, -1
        }
        count += sum(lanes);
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
        // The last 32 bytes, of which only the lanes past the ones counted above count: the rest in one load
        // rather than a byte at a time.
        alignas(32) static constexpr signed char kLast[64] = {
            0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
            0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
            -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
        const __m256i wanted = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kLast + (size - i)));
        count += sum(_mm256_sub_epi8(zero, _mm256_and_si256(endsIn(load(size - 32), size - 32), wanted)));
    }
    return count;
}

} // namespace

std::size_t CountLineEndsAvx2(const char* text, std::size_t size, std::size_t* nul) noexcept {
    return nul != nullptr ? CountLineEndsBefore<true>(text, size, nul) : CountLineEndsBefore<false>(text, size, nul);
}

namespace {

template <bool kStopAtNul>
std::size_t LineStartsBefore(const char* text, std::size_t size, const FirstByteTest& test, std::size_t& at,
                             std::size_t& line, LineStart* starts) noexcept {
    const __m256i cr = Avx2Lanes::Splat('\r');
    const __m256i lf = Avx2Lanes::Splat('\n');
    const __m256i mask = Avx2Lanes::Splat(test.mask);
    const __m256i value = Avx2Lanes::Splat(test.value);
    const __m256i high = Avx2Lanes::Splat(test.high ? 0x80 : 0); // keeps the top bit of a byte above 0x7F
    const __m256i zero = _mm256_setzero_si256();
    // A block is loaded as it is and one byte back, so that the byte before each is in the same lane: a line
    // starts where that one is a break and the byte passes the test, and an LF ends a line unless a CR is before.
    struct Block {
        __m256i ends;    // 0xFF where a line ends: every CR and LF...
        __m256i pairs;   // ...but the LF of a CR LF, counted at its CR
        unsigned starts; // bit k: a line begins at byte k and its first byte passes the test
    };
    const auto holdsNul = [&](const char* p) {
        return !_mm256_testz_si256(_mm256_or_si256(_mm256_cmpeq_epi8(Avx2Lanes::Load(p), zero),
                                                   _mm256_cmpeq_epi8(Avx2Lanes::Load(p + 32), zero)),
                                   _mm256_set1_epi8(-1));
    };
    const auto blockAt = [&](const char* p) {
        const __m256i bytes = Avx2Lanes::Load(p);
        const __m256i before = Avx2Lanes::Load(p - 1);
        const __m256i crBefore = _mm256_cmpeq_epi8(before, cr);
        const __m256i breakBefore = _mm256_or_si256(crBefore, _mm256_cmpeq_epi8(before, lf));
        const __m256i lfs = _mm256_cmpeq_epi8(bytes, lf);
        const __m256i passes =
            _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_or_si256(bytes, mask), value), _mm256_and_si256(bytes, high));
        return Block{_mm256_or_si256(_mm256_cmpeq_epi8(bytes, cr), lfs), _mm256_and_si256(crBefore, lfs),
                     static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(breakBefore, passes)))};
    };
    const auto endsOf = [](const Block& block) {
        return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_andnot_si256(block.pairs, block.ends)));
    };
    std::size_t found = 0;
    std::size_t i = at;
    std::size_t lines = line;
    __m256i lanes = zero; // the line ends of the blocks since the last sum, by lane: two a step, so 127 steps
    int steps = 0;
    for (; i + 64 <= size; i += 64) {
        if constexpr (kStopAtNul) {
            if (holdsNul(text + i)) {
                break; // the narrower paths stop at the NUL
            }
        }
        const Block low = blockAt(text + i);
        const Block up = blockAt(text + i + 32);
        if ((low.starts | up.starts) != 0) {
            // At most 32 lines begin in 64 bytes.
            if (found + 32 > kLineStartRoom) {
                break;
            }
            lines += Avx2Lanes::SumBytes(lanes);
            lanes = zero;
            steps = 0;
            const std::uint64_t ends = endsOf(low) | static_cast<std::uint64_t>(endsOf(up)) << 32;
            for (std::uint64_t bits = low.starts | static_cast<std::uint64_t>(up.starts) << 32; bits != 0;
                 bits &= bits - 1) {
                const auto k = static_cast<unsigned>(__builtin_ctzll(bits));
                if (test.listed[static_cast<unsigned char>(text[i + k])]) {
                    // The line's first break is its first end after k (a CR comes before the LF of its pair);
                    // only the block's last line may end further on.
                    const std::uint64_t after = k == 63 ? 0 : ends >> (k + 1);
                    std::size_t end = 0;
                    if (after != 0) {
                        end = i + k + 1 + static_cast<std::size_t>(__builtin_ctzll(after));
                    } else {
                        const char* further = kStopAtNul ? NextLineBreakOrNul(text + i + 64, text + size)
                                                         : NextLineBreak(text + i + 64, text + size);
                        end = static_cast<std::size_t>(further - text);
                    }
                    starts[found++] = {i + k, end, lines + CountBits64(ends & ((std::uint64_t{1} << k) - 1))};
                }
            }
            lines += CountBits64(ends);
            continue;
        }
        // An end is 0xFF, -1; a pair's LF takes its -1 back.
        lanes = Avx2Lanes::SubBytes(lanes, Avx2Lanes::SubBytes(low.ends, low.pairs));
        lanes = Avx2Lanes::SubBytes(lanes, Avx2Lanes::SubBytes(up.ends, up.pairs));
        if (++steps == 127) {
            lines += Avx2Lanes::SumBytes(lanes);
            lanes = zero;
            steps = 0;
        }
    }
    at = i;
    line = lines + Avx2Lanes::SumBytes(lanes);
    return found;
}

} // namespace

std::size_t LineStartsAvx2(const char* text, std::size_t size, const FirstByteTest& test, std::size_t& at,
                           std::size_t& line, LineStart* starts, bool stopAtNul) noexcept {
    return stopAtNul ? LineStartsBefore<true>(text, size, test, at, line, starts)
                     : LineStartsBefore<false>(text, size, test, at, line, starts);
}

void BreakMasksAvx2(const char* text, std::size_t blocks, std::uint64_t* masks) noexcept {
    BreakMasksOf<Avx2Lanes>(text, blocks, masks);
}

// The fold table applied to 32 bytes at a time; returns how many bytes it folded (a multiple of 32). a..z are
// upper-cased by arithmetic; each byte above 0x7F is looked up in the row of its high nibble (8 rows of 16, one
// shuffle each), and the row that matches the nibble is kept.
std::size_t FoldAvx2(const unsigned char* in, unsigned char* to, std::size_t size) noexcept {
    const unsigned char* table = FoldTable();
    __m256i rows[8];
    for (int h = 0; h < 8; ++h) {
        rows[h] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 0x80 + 16 * h)));
    }
    const __m256i low4 = _mm256_set1_epi8(0x0F);
    const __m256i beforeA = _mm256_set1_epi8('a' - 1);
    const __m256i afterZ = _mm256_set1_epi8('z' + 1);
    const __m256i caseBit = _mm256_set1_epi8(0x20);
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        // Signed compares: the bytes above 0x7F are negative and never count as a..z.
        const __m256i small = _mm256_and_si256(_mm256_cmpgt_epi8(bytes, beforeA), _mm256_cmpgt_epi8(afterZ, bytes));
        __m256i folded = _mm256_sub_epi8(bytes, _mm256_and_si256(small, caseBit));
        const __m256i low = _mm256_and_si256(bytes, low4);
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), low4);
        for (int h = 0; h < 8; ++h) {
            const __m256i inRow = _mm256_cmpeq_epi8(high, _mm256_set1_epi8(static_cast<char>(8 + h)));
            folded = _mm256_blendv_epi8(folded, _mm256_shuffle_epi8(rows[h], low), inRow);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), folded);
    }
    return i;
}

} // namespace lexidor::detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
