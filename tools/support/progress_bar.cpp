/*
 * Redraws one line of standard error when the whole percentage changes; the percentage last drawn
 * also tells Clear whether there is a bar to erase.
 */
#include "progress_bar.h"

#include <cstdio>
#include <string>

#include "console.h"

namespace lexidor::tools {

void ProgressBar::operator()(std::size_t done, std::size_t total) {
    // The lower limit on total also rules out a division by zero below.
    if (!enabled_ || total < kLongImport) {
        return;
    }
    const int percent = static_cast<int>(done * 100 / total);
    if (percent == shown_) {
        return;
    }
    shown_ = percent;
    constexpr int kWidth = 40;
    // Rounds down: 40% fills 16 of the 40 cells.
    const int filled = percent * kWidth / 100;
    char counts[64];
    std::snprintf(counts, sizeof counts, "] %3d%% %zu/%zu", percent, done, total);
    WriteText(stderr, "\r[" + std::string(filled, '#') + std::string(kWidth - filled, '.') + counts);
    std::fflush(stderr);
}

void ProgressBar::Clear() {
    if (shown_ >= 0) {
        WriteText(stderr, "\r\033[K");
    }
    shown_ = -1;
}

} // namespace lexidor::tools
