// The AVX2 instance of the block scan. Only this file is built for AVX2, and FindInBlocksAvx2 is only called
// after the processor has said that it has it. needle.h declares it for the callers; it is not included here,
// so that the scan below is compiled inside the AVX2 region.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "needle_scan.h"

namespace lexidor::detail {
namespace {

struct Avx2Lanes {
    static constexpr std::ptrdiff_t kWidth = 32;
    static __m256i Splat(unsigned char byte) { return _mm256_set1_epi8(static_cast<char>(byte)); }
    static __m256i Load(const char* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }
    static unsigned Matches(__m256i bytes, __m256i mask, __m256i value) {
        return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_or_si256(bytes, mask), value)));
    }
    static unsigned HighBits(__m256i bytes) { return static_cast<unsigned>(_mm256_movemask_epi8(bytes)); }
};

} // namespace

const char* FindInBlocksAvx2(const NeedleBytes& needle, NeedleKind kind, const char*& p, const char* last) noexcept {
    return FindInBlocksOfKind<Avx2Lanes>(needle, kind, p, last);
}

} // namespace lexidor::detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
