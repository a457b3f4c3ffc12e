// The one choice of instruction set for all of core's vector code: the path in force, which the tests can set.
// Declarations only, so that any file of core may read it, inside an instruction-set region or not.
#pragma once

namespace lexidor::detail {

// The ways the vector code can run. Every one gives the same answers; the widest the processor has is used.
enum class ScanPath { kScalar, kSse2, kAvx2 };

// Makes every later scan run on path, for tests that exercise each one; false (and no change) when this
// processor or build lacks it. UseBestScanPath() goes back to the default.
bool UseScanPath(ScanPath path) noexcept;
void UseBestScanPath() noexcept;
ScanPath ActiveScanPath() noexcept;

} // namespace lexidor::detail
