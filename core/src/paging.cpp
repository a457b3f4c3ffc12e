/*
 * Splits a list of count items into ranges of size items, numbered from 1 with both ends included,
 * and converts a range to and from text such as "11 - 20". MovePage works on zero-based range
 * positions, the numbering that PageRangeAt takes as its index.
 */
#include "lexidor/paging.h"

#include "lexidor/text.h"

namespace lexidor {

std::size_t PageRangeCount(std::size_t count, std::size_t size) noexcept {
    if (count == 0 || size == 0) {
        // An empty list still has one range, which PageRangeAt gives as {0, 0}.
        return 1;
    }
    return count / size + (count % size != 0 ? 1 : 0);
}

PageRange PageRangeAt(std::size_t count, std::size_t size, std::size_t index) noexcept {
    if (count == 0 || size == 0) {
        return {0, 0};
    }
    // index must be below PageRangeCount. With 25 items in ranges of 10, index 2 gives a = 21, and
    // b is cut from 30 to 25.
    const std::size_t a = index * size + 1;
    const std::size_t b = a + size - 1 <= count ? a + size - 1 : count;
    return {a, b};
}

std::string PageRangeText(PageRange range) {
    return DecimalText(range.a) + " - " + DecimalText(range.b);
}

std::optional<PageRange> ParsePageRange(std::string_view text) noexcept {
    const std::size_t at = text.find(" - ");
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    PageRange range;
    if (!ParseDecimal(text.substr(0, at), range.a) || !ParseDecimal(text.substr(at + 3), range.b)) {
        return std::nullopt;
    }
    return range;
}

long MovePage(PageCommand command, long selected, long rangeCount) noexcept {
    if (selected < 0 || rangeCount <= 0) {
        return -1;
    }
    switch (command) {
    case pcFirst:
        return 0;
    case pcLast:
        return rangeCount - 1;
    case pcPrevious:
        return selected > 0 ? selected - 1 : selected;
    case pcNext:
        return selected < rangeCount - 1 ? selected + 1 : selected;
    default:
        return selected; // pcSelected and any other value move nothing
    }
}

} // namespace lexidor
