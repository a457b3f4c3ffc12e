// The AVX2 instances of the vector code: the block scans of lanes.h and the line kernels of line_lanes.h, over 32
// lanes. Only this file is built for AVX2, and its functions are only called after the processor has said that it
// has it. dispatch.cpp declares them for the callers; no header of ours but lanes.h and line_lanes.h is read inside
// the AVX2 region, so that everything below is compiled for it.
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
#include "simd/line_lanes.h"

namespace lexidor::detail {
namespace {

struct Avx2Lanes {
    static constexpr std::ptrdiff_t kWidth = 32;
    static constexpr bool kLooksUp = true;
    static __m256i Splat(unsigned char byte) { return _mm256_set1_epi8(static_cast<char>(byte)); }
    static __m256i Load(const char* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }
    static __m256i MatchBytes(__m256i bytes, __m256i mask, __m256i value) {
        return _mm256_cmpeq_epi8(_mm256_or_si256(bytes, mask), value);
    }
    static unsigned Mask(__m256i bytes) { return static_cast<unsigned>(_mm256_movemask_epi8(bytes)); }
    static __m256i LoadRow(const unsigned char* row) {
        return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row)));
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
    static __m256i AndNot(__m256i a, __m256i b) { return _mm256_andnot_si256(a, b); }
    static __m256i Greater(__m256i a, __m256i b) { return _mm256_cmpgt_epi8(a, b); }
    static __m256i Select(__m256i mask, __m256i a, __m256i b) { return _mm256_blendv_epi8(b, a, mask); }
    static __m256i Lookup(__m256i row, __m256i nibbles) { return _mm256_shuffle_epi8(row, nibbles); }
    static __m256i LowNibbles(__m256i bytes) { return _mm256_and_si256(bytes, _mm256_set1_epi8(0x0F)); }
    static __m256i HighNibbles(__m256i bytes) {
        return _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F));
    }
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

void BreakMasksAvx2(const char* text, std::size_t blocks, std::uint64_t* masks) noexcept {
    BreakMasksOf<Avx2Lanes>(text, blocks, masks);
}

LineMarks LineMarksAvx2(const char* text) noexcept {
    return LineMarksOf<Avx2Lanes>(text);
}

const char* LineStopAvx2(const char*& from, const char* end, bool atNul) noexcept {
    return atNul ? LineStopOf<Avx2Lanes, true>(from, end) : LineStopOf<Avx2Lanes, false>(from, end);
}

const char* LineStartAvx2(const char* first, const char*& at) noexcept {
    return LineStartOf<Avx2Lanes>(first, at);
}

std::size_t UndefinedCp1250InAvx2(const char* text, std::size_t size, std::size_t& at) noexcept {
    return UndefinedCp1250Of<Avx2Lanes>(text, size, at);
}

std::size_t CountLineEndsAvx2(const char* text, std::size_t size, std::size_t* nul) noexcept {
    return nul != nullptr ? CountLineEndsOf<Avx2Lanes, true>(text, size, nul)
                          : CountLineEndsOf<Avx2Lanes, false>(text, size, nul);
}

std::size_t LineStartsAvx2(const char* text, std::size_t size, const FirstByteTest& test, std::size_t& at,
                           std::size_t& line, LineStart* starts, bool stopAtNul) noexcept {
    return stopAtNul ? LineStartsOf<Avx2Lanes, true>(text, size, test, at, line, starts)
                     : LineStartsOf<Avx2Lanes, false>(text, size, test, at, line, starts);
}

std::size_t FoldAvx2(const unsigned char* in, unsigned char* to, std::size_t size) noexcept {
    return FoldOf<Avx2Lanes>(in, to, size);
}

} // namespace lexidor::detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
