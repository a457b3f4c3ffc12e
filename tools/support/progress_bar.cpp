/*
 * Redraws one stderr line in place; shown_ ties drawing to clearing, so erasing happens only while
 * a bar is up.
 */
#include "progress_bar.h"

#include <cstdio>
#include <string>

namespace lexidor::import {

void ProgressBar::operator()(std::size_t done, std::size_t total) {
    // The length test also keeps a total of 0 from the division below.
    if (!enabled_ || total < kLongImport) {
        return;
    }
    const int percent = static_cast<int>(done * 100 / total);
    if (percent == shown_) {
        return;
    }
    shown_ = percent;
    constexpr int kWidth = 40;
    const int filled = percent * kWidth / 100;
    std::fprintf(stderr, "\r[%s%s] %3d%% %zu/%zu", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, '.').c_str(), percent, done, total);
    std::fflush(stderr);
}

void ProgressBar::Clear() {
    if (shown_ >= 0) {
        std::fputs("\r\033[K", stderr);
    }
    // Lets the next call draw even at an unchanged percentage.
    shown_ = -1;
}

} // namespace lexidor::import
