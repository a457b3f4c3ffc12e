// The one choice of instruction set for all of core's vector code: the path in force, which the tests can set.
// Declarations and a flag only, so that any file of core may read it, inside an instruction-set region or not.
#pragma once

namespace lexidor::detail {

// The ways the vector code can run. Every one gives the same answers; the widest the processor has is used.
enum class ScanPath { kScalar, kSse2, kAvx2 };

// Makes every later scan run on path, for tests that exercise each one; false (and no change) when this
// processor or build lacks it. UseBestScanPath() goes back to the default.
bool UseScanPath(ScanPath path) noexcept;
void UseBestScanPath() noexcept;
ScanPath ActiveScanPath() noexcept;

// The path in force (dispatch.cpp); read in place by the small inline block helpers of line_blocks.h.
extern ScanPath activeScanPath;
// Whether the 16-byte blocks (SSE2, part of every x86-64 processor) may be used.
inline bool VectorsOn() noexcept {
    return activeScanPath != ScanPath::kScalar;
}

} // namespace lexidor::detail
