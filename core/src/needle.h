// The case-insensitive query scan shared by the search modes, and the seam that picks its instruction set.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "needle_scan.h"

namespace lexidor::detail {

// The ways the scan can run. Every one gives the same answers; the widest the processor has is used.
enum class ScanPath { kScalar, kSse2, kAvx2 };

// Makes every later scan run on path, for tests that exercise each one; false (and no change) when this
// processor or build lacks it. UseBestScanPath() goes back to the default.
bool UseScanPath(ScanPath path) noexcept;
void UseBestScanPath() noexcept;

// FindInBlocks over 32 lanes, defined in needle_avx2.cpp (built for AVX2); only called when the processor has it.
const char* FindInBlocksAvx2(const NeedleBytes& needle, const char*& p, const char* last) noexcept;

// An upper-cased query prepared for the scan (see NeedleBytes).
class FoldedNeedle {
public:
    explicit FoldedNeedle(std::string_view upper);

    std::size_t size() const noexcept { return mask_.size(); }
    bool MatchesAt(const char* at) const noexcept { return NeedleMatchesAt(Bytes(), at); }
    // The first place in [from, end) where the whole needle matches, or nullptr.
    const char* Find(const char* from, const char* end) const noexcept;

private:
    NeedleBytes Bytes() const noexcept { return {mask_.data(), value_.data(), mask_.size()}; }

    std::vector<unsigned char> mask_;
    std::vector<unsigned char> value_;
};

} // namespace lexidor::detail
