// The SSE2 instances of the vector code: the block scans of lanes.h and the line kernels of line_lanes.h, over 16
// lanes. SSE2 is part of every x86-64 processor, so this file needs no instruction-set region of its own.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <emmintrin.h>

#include <cstdint>

#include "simd/line_blocks.h"

#include "simd/lanes.h"
#include "simd/line_lanes.h"

namespace lexidor::detail {
namespace {

// Supplies the 16-byte register operations that the shared templates are written over, and binds
// each template to them as an ordinary function. The struct holds no state, so a call's progress
// lives only in its arguments and results. The searches for a line stop, a line start, a separator
// or an undefined byte move their reference argument past the blocks without a hit, and leave a
// rest shorter than 16 bytes to the caller.
struct Sse2Lanes {
    static constexpr std::ptrdiff_t kWidth = 16;
    static constexpr bool kLooksUp = false; // a byte shuffle needs SSSE3
    static __m128i Splat(unsigned char byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
    static __m128i Load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
    // OR-ing forces the mask's bits on, so value must have them set too or no lane can match. With
    // mask 0x20 and value 0x61, both 0x41 and 0x61 match.
    static __m128i MatchBytes(__m128i bytes, __m128i mask, __m128i value) {
        return _mm_cmpeq_epi8(_mm_or_si128(bytes, mask), value);
    }
    static __m128i And(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
    // The intrinsic inverts its first operand, so the order matters: the line-end kernels pass "CR
    // before" as a to drop the LF of a CR LF.
    static __m128i AndNot(__m128i a, __m128i b) { return _mm_andnot_si128(a, b); }
    static __m128i Or(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
    static __m128i Equal(__m128i a, __m128i b) { return _mm_cmpeq_epi8(a, b); }
    static __m128i SubBytes(__m128i a, __m128i b) { return _mm_sub_epi8(a, b); }
    // The sum against zero leaves one total per 8 lanes, at most 8 * 255 = 2040, so the low 32
    // bits of each half hold it whole.
    static std::size_t SumBytes(__m128i lanes) {
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
               static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
    // Only bits 0 to 15 can be set. LineStartOf relies on bit k being lane k: 0x8000 has 16
    // leading zeros, so the line starts at at - 16 + 16.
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

LineMarks LineMarksSse2(const char* text) noexcept {
    return LineMarksOf<Sse2Lanes>(text);
}

const char* LineStopSse2(const char*& from, const char* end, bool atNul) noexcept {
    return atNul ? LineStopOf<Sse2Lanes, true>(from, end) : LineStopOf<Sse2Lanes, false>(from, end);
}

const char* LineStartSse2(const char* first, const char*& at) noexcept {
    return LineStartOf<Sse2Lanes>(first, at);
}

const char* SeparatorInSse2(const char*& first, const char* last) noexcept {
    return SeparatorOf<Sse2Lanes>(first, last);
}

std::size_t UndefinedCp1250InSse2(const char* text, std::size_t size, std::size_t& at) noexcept {
    return UndefinedCp1250Of<Sse2Lanes>(text, size, at);
}

// A null nul picks the count that runs through NULs. That one needs size above 16, since its tail
// load also reads the byte before the last 16.
std::size_t CountLineEndsSse2(const char* text, std::size_t size, std::size_t* nul) noexcept {
    return nul != nullptr ? CountLineEndsOf<Sse2Lanes, true>(text, size, nul)
                          : CountLineEndsOf<Sse2Lanes, false>(text, size, nul);
}

// at must be 1 or more, because each block is also loaded from one byte back. Four blocks make a
// step, so the byte lanes are summed after 63 steps, at 252 at most.
std::size_t LineStartsSse2(const char* text, std::size_t size, const FirstByteTest& test, std::size_t& at,
                           std::size_t& line, LineStart* starts, bool stopAtNul) noexcept {
    return stopAtNul ? LineStartsOf<Sse2Lanes, true>(text, size, test, at, line, starts)
                     : LineStartsOf<Sse2Lanes, false>(text, size, test, at, line, starts);
}

} // namespace lexidor::detail

#endif
