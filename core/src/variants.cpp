#include "lexidor/variants.h"

namespace lexidor {

std::vector<std::string_view> Variants(std::string_view word) {
    std::vector<std::string_view> parts;
    constexpr std::string_view kBlanks = " \t";
    std::size_t from = 0;
    while (from <= word.size()) {
        std::size_t to = word.find(',', from);
        if (to == std::string_view::npos) {
            to = word.size();
        }
        std::string_view part = word.substr(from, to - from);
        const std::size_t first = part.find_first_not_of(kBlanks);
        if (first != std::string_view::npos) {
            part = part.substr(first, part.find_last_not_of(kBlanks) - first + 1);
            parts.push_back(part);
        }
        from = to + 1;
    }
    return parts;
}

} // namespace lexidor
