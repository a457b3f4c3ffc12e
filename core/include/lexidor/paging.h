// Page ranges of a found list: texts "a - b" of 1-based inclusive positions, and the page commands.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lexidor {

// A scoped enum whose names are used unqualified, as the window's code has them; the images' tags become one by a
// cast, and a value outside these moves nothing.
enum class PageCommand : int {
    pcFirst = 0,
    pcLast = 1,
    pcPrevious = 2,
    pcNext = 3,
    pcSelected = 4,
};
using enum PageCommand;

struct PageRange {
    std::size_t a = 0; // first 1-based position
    std::size_t b = 0; // last 1-based position, inclusive
    friend bool operator==(const PageRange&, const PageRange&) = default;
};

// Number of ranges for count found entries and page size (>= 1): 75, 20 -> 4; 0, any -> 1 (the range "0 - 0").
std::size_t PageRangeCount(std::size_t count, std::size_t size) noexcept;
// Range number index (0-based, < PageRangeCount) for count and size: 75, 20, 3 -> {61, 75}; 0, any, 0 -> {0, 0}.
PageRange PageRangeAt(std::size_t count, std::size_t size, std::size_t index) noexcept;
// {61, 75} -> "61 - 75"
std::string PageRangeText(PageRange range);
// "61 - 75" -> {61, 75}; the first " - " splits. Empty when there is no " - " or a part is no decimal integer.
std::optional<PageRange> ParsePageRange(std::string_view text) noexcept;

// The selected range (0-based) after command, with rangeCount ranges; -1 stays -1 (nothing selected).
// pcFirst -> 0, pcLast -> rangeCount - 1, pcPrevious/pcNext move by one and stop at the ends, others stay.
long MovePage(PageCommand command, long selected, long rangeCount) noexcept;

} // namespace lexidor
