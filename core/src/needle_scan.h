// The block scan for a query, written once over the lane width. Included by the translation units that
// instantiate it, each compiled for its own instruction set; everything here has internal linkage, so that no
// copy built for one instruction set can stand in for another at link time.
#pragma once

#include <cstddef>

namespace lexidor::detail {

// A query prepared for a case-insensitive (ASCII letters only) scan: text byte t matches query byte k when
// (t | mask[k]) == value[k]; mask is 0x20 for letters, so both cases meet, and 0 otherwise.
struct NeedleBytes {
    const unsigned char* mask;
    const unsigned char* value;
    std::size_t size; // at least 1
};

namespace {

inline bool NeedleMatchesAt(const NeedleBytes& needle, const char* at) noexcept {
    for (std::size_t k = 0; k < needle.size; ++k) {
        if ((static_cast<unsigned char>(at[k]) | needle.mask[k]) != needle.value[k]) {
            return false;
        }
    }
    return true;
}

// Tests Lanes::kWidth places at a time: a place is a candidate when its first and its last byte match, and only
// candidates are compared in full. Returns the first match at or after p, or nullptr with p moved to the first
// place it did not test (fewer than kWidth places remain up to last, the last place a match can start).
// Lanes gives kWidth, Splat(byte) and Load(pointer), both in its register type, and Matches(bytes, mask, value)
// as a bit mask.
template <typename Lanes>
const char* FindInBlocks(const NeedleBytes& needle, const char*& p, const char* last) noexcept {
    const auto firstMask = Lanes::Splat(needle.mask[0]);
    const auto firstValue = Lanes::Splat(needle.value[0]);
    const auto lastMask = Lanes::Splat(needle.mask[needle.size - 1]);
    const auto lastValue = Lanes::Splat(needle.value[needle.size - 1]);
    while (last - p >= Lanes::kWidth) {
        auto bits = Lanes::Matches(Lanes::Load(p), firstMask, firstValue) &
                    Lanes::Matches(Lanes::Load(p + needle.size - 1), lastMask, lastValue);
        while (bits != 0) {
            const char* candidate = p + __builtin_ctz(bits);
            if (NeedleMatchesAt(needle, candidate)) {
                return candidate;
            }
            bits &= bits - 1;
        }
        p += Lanes::kWidth;
    }
    return nullptr;
}

} // namespace
} // namespace lexidor::detail
