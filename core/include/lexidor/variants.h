// A headword's spelling variants: "filozofie, filosofie" is one entry under two spellings. The near words and the
// exact-word lookup compare a query with each variant rather than with the whole headword (their rule is the
// search's, in core/src/search_parts.h); the writers of other formats list each.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lexidor/text.h"

namespace lexidor {

// Calls visit(variant) for each comma-separated part of headword in order, with blanks (space, tab) trimmed from
// both ends; a part that is empty after trimming is passed over. Nothing else splits: parentheses stay.
//   "abonmá, abonomá, abonnement" -> "abonmá", "abonomá", "abonnement"
//   "arzen,arzén,arsen" -> "arzen", "arzén", "arsen";  "aftongie," -> "aftongie";  "a. Chr. (n.)" -> itself
template <typename Visit> void ForEachVariant(std::string_view headword, Visit&& visit) {
    // One pass of plain loops: headwords are short, and the near-word search runs this on every line.
    const char* p = headword.data();
    const char* const end = p + headword.size();
    for (;;) {
        const char* first = p;
        while (p != end && *p != ',') {
            ++p;
        }
        const char* last = p;
        while (first != last && IsBlank(*first)) {
            ++first;
        }
        while (last != first && IsBlank(last[-1])) {
            --last;
        }
        if (first != last) {
            visit(std::string_view(first, static_cast<std::size_t>(last - first)));
        }
        if (p == end) {
            return;
        }
        ++p;
    }
}
// ForEachVariant's parts as a list.
std::vector<std::string_view> HeadwordVariants(std::string_view headword);

} // namespace lexidor
