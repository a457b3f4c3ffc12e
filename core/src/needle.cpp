#include "needle.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define LEXIDOR_X86_SIMD 1
#include <emmintrin.h>
#endif

namespace lexidor::detail {

namespace {

#if defined(LEXIDOR_X86_SIMD)
// SSE2 is part of every x86-64 processor.
struct Sse2Lanes {
    static constexpr std::ptrdiff_t kWidth = 16;
    static __m128i Splat(unsigned char byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
    static __m128i Load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
    static unsigned Matches(__m128i bytes, __m128i mask, __m128i value) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(bytes, mask), value)));
    }
};
#endif

ScanPath BestScanPath() noexcept {
#if defined(LEXIDOR_X86_SIMD)
    // Also called while the program's statics are set up, perhaps before the processor's features are read.
    static const ScanPath best =
        (__builtin_cpu_init(), __builtin_cpu_supports("avx2")) ? ScanPath::kAvx2 : ScanPath::kSse2;
    return best;
#else
    return ScanPath::kScalar;
#endif
}

// The path every scan takes: the widest the processor has, unless a test chose another.
ScanPath activePath = BestScanPath();

} // namespace

bool UseScanPath(ScanPath path) noexcept {
    if (static_cast<int>(path) > static_cast<int>(BestScanPath())) {
        return false;
    }
    activePath = path;
    return true;
}

void UseBestScanPath() noexcept {
    activePath = BestScanPath();
}

FoldedNeedle::FoldedNeedle(std::string_view upper) : mask_(upper.size()), value_(upper.size()) {
    for (std::size_t k = 0; k < upper.size(); ++k) {
        const auto c = static_cast<unsigned char>(upper[k]);
        const bool letter = c >= 'A' && c <= 'Z';
        mask_[k] = letter ? 0x20 : 0;
        value_[k] = static_cast<unsigned char>(c | mask_[k]);
    }
}

const char* FoldedNeedle::Find(const char* from, const char* end) const noexcept {
    if (static_cast<std::size_t>(end - from) < size()) {
        return nullptr;
    }
    const char* last = end - size(); // the last place where a match can start
    const char* p = from;
    const NeedleBytes needle = Bytes();
#if defined(LEXIDOR_X86_SIMD)
    // The wide scans stop short of the end; the narrower ones, and at last the byte loop, finish the rest.
    switch (activePath) {
    case ScanPath::kAvx2:
        if (const char* hit = FindInBlocksAvx2(needle, p, last)) {
            return hit;
        }
        [[fallthrough]];
    case ScanPath::kSse2:
        if (const char* hit = FindInBlocks<Sse2Lanes>(needle, p, last)) {
            return hit;
        }
        break;
    case ScanPath::kScalar:
        break;
    }
#endif
    for (; p <= last; ++p) {
        if (NeedleMatchesAt(needle, p)) {
            return p;
        }
    }
    return nullptr;
}

} // namespace lexidor::detail
