// A headword's spelling variants: "filozofie, filosofie" is one entry under two spellings. The near words and the
// exact-word lookup compare a query with each variant rather than with the whole headword.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lexidor/fold.h"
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
std::vector<std::string_view> HeadwordVariants(std::string_view headword);

// Whether two words are the same by the word search's letter rules: a..z and A..Z alike, every other byte exact;
// with folded, by the forgiving fold of every letter (FoldByte).
//   ("abusus", "ABUSUS", false) -> true;  ("abúzus", "abuzus", false) -> false;  (…, true) -> true
bool SameWord(std::string_view a, std::string_view b, bool folded) noexcept;

// Whether a variant of headword equals query by the word search's letter rules: a..z and A..Z alike, every other
// byte exact. With folded, by the forgiving fold of every letter (FoldByte).
//   ("abúzus, abusus", "ABUSUS", false) -> true;  ("abúzus", "abuzus", false) -> false;  (…, true) -> true
//   ("abúzus, abusus", "abú", …) -> false (a variant equals, it does not begin with, the query)
bool HasVariant(std::string_view headword, std::string_view query, bool folded);

} // namespace lexidor
