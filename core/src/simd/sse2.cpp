// The SSE2 instances of the block scans (lanes.h). SSE2 is part of every x86-64 processor, so this file needs no
// instruction-set region of its own.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <emmintrin.h>

#include <cstdint>

#include "lexidor/dictionary.h"
#include "lexidor/lines.h"
#include "simd/lanes.h"

namespace lexidor::detail {
namespace {

struct Sse2Lanes {
    static constexpr std::ptrdiff_t kWidth = 16;
    static constexpr bool kLooksUp = false; // a byte shuffle needs SSSE3
    using Rows = int;
    static __m128i Splat(unsigned char byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
    static __m128i Load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
    static __m128i MatchBytes(__m128i bytes, __m128i mask, __m128i value) {
        return _mm_cmpeq_epi8(_mm_or_si128(bytes, mask), value);
    }
    static __m128i And(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
    static __m128i Or(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
    static __m128i Equal(__m128i a, __m128i b) { return _mm_cmpeq_epi8(a, b); }
    static unsigned Mask(__m128i bytes) { return static_cast<unsigned>(_mm_movemask_epi8(bytes)); }
    static unsigned CountBits(unsigned mask) { return CountBits64(mask); }
};

} // namespace

const char* FindInBlocksSse2(const NeedleBytes& needle, NeedleKind kind, const char*& p, const char* last,
                             LineTally* tally) noexcept {
    return FindInBlocksOfKind<Sse2Lanes>(needle, kind, p, last, tally);
}

const char* FindAnyInBlocksSse2(const NeedleBytes* needles, std::size_t count, const NeedleNibbles& nibbles,
                                const char*& p, const char* last, LineTally* tally) noexcept {
    return FindAnyInBlocksOf<Sse2Lanes>(needles, count, nibbles, p, last, tally);
}

void BreakMasksSse2(const char* text, std::size_t blocks, std::uint64_t* masks) noexcept {
    BreakMasksOf<Sse2Lanes>(text, blocks, masks);
}

std::size_t CountLineEndsSse2(const char* text, std::size_t size, std::size_t& count, bool stopAtNul) noexcept {
    std::size_t i = 0;
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    __m128i crsBefore = zero; // the last block's CRs, for an LF at the front of this one
    bool nulAhead = false;
    while (!nulAhead && i + 16 <= size) {
        // Each lane counts its line ends in a byte, so at most 255 blocks before they are summed.
        __m128i lanes = zero;
        for (int n = 0; n < 255 && i + 16 <= size; ++n, i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            if (stopAtNul && _mm_movemask_epi8(_mm_cmpeq_epi8(block, zero)) != 0) {
                nulAhead = true; // the byte loop finds it
                break;
            }
            const __m128i crs = _mm_cmpeq_epi8(block, cr);
            const __m128i afterCr = _mm_or_si128(_mm_slli_si128(crs, 1), _mm_srli_si128(crsBefore, 15));
            const __m128i ends = _mm_or_si128(crs, _mm_andnot_si128(afterCr, _mm_cmpeq_epi8(block, lf)));
            lanes = _mm_sub_epi8(lanes, ends); // an end is 0xFF, -1
            crsBefore = crs;
        }
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
    if (i != 0 && i < size && text[i - 1] == '\r' && text[i] == '\n') {
        ++i; // the LF of a pair counted at its CR
    }
    return i;
}

const char* SeparatorInSse2(const char*& first, const char* last) noexcept {
    const __m128i separator = _mm_set1_epi8(kSeparator);
    for (; last - first >= 16; first += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
        if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, separator)))) {
            return first + __builtin_ctz(mask);
        }
    }
    return nullptr;
}

std::size_t UndefinedCp1250InSse2(const char* text, std::size_t size, std::size_t& at) noexcept {
    const __m128i b81 = _mm_set1_epi8(static_cast<char>(0x81)), b83 = _mm_set1_epi8(static_cast<char>(0x83));
    const __m128i b88 = _mm_set1_epi8(static_cast<char>(0x88)), b90 = _mm_set1_epi8(static_cast<char>(0x90));
    const __m128i b98 = _mm_set1_epi8(static_cast<char>(0x98));
    for (; at + 16 <= size; at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, b81), _mm_cmpeq_epi8(block, b83)),
                         _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, b88), _mm_cmpeq_epi8(block, b90)),
                                      _mm_cmpeq_epi8(block, b98)));
        if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0) {
            return at + static_cast<std::size_t>(__builtin_ctz(mask));
        }
    }
    return static_cast<std::size_t>(-1);
}

} // namespace lexidor::detail

#endif
