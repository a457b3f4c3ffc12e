// The SSE2 instances of the block scans (lanes.h). SSE2 is part of every x86-64 processor, so this file needs no
// instruction-set region of its own.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <emmintrin.h>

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

} // namespace lexidor::detail

#endif
