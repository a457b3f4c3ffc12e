// The progress of a long import or export as a bar on standard error, redrawn only when the percentage moves:
// "\r[################........................]  40% 60000/150010".
#pragma once

#include <cstddef>

namespace lexidor::tools {

class ProgressBar {
public:
    // A bar that draws nothing when disabled (standard error is no terminal) or for short jobs.
    explicit ProgressBar(bool enabled) : enabled_(enabled) {}
    void operator()(std::size_t done, std::size_t total);
    // Takes the bar off the line again, so that the next message starts clean.
    void Clear();

private:
    static constexpr std::size_t kLongImport = 5000; // entries
    bool enabled_;
    int shown_ = -1; // percentage on the screen, -1 before the first draw
};

} // namespace lexidor::tools
