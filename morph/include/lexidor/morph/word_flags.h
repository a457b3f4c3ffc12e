// The flags a Hunspell .dic gives the words asked for, and for a word it does not list, the flags of the listed
// words that end as it does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lexidor/morph/affixes.h"

namespace lexidor::morph {

struct WordFlags {
    enum class Source { Listed, Borrowed, None };
    Source source = Source::None;
    Flags flags;
};

// For each of words (UTF-8, as the .dic is written), its flags: those of its lines in dic (a word listed twice
// has both lines' flags), or, for a word dic does not list, the flags borrowed from the listed words that share
// the longest ending with it (at least two letters, and a word beginning in lower case only from words that do):
// of those, the flags most of them have, provided the rules make a form of the word with them. A word they
// give no form stays without flags. Nothing of dic is held.
//   dic "2\nabstrakce/Z\nreakce/Z\n", {"abstrakce", "intrakce", "xyz"} -> Z listed, Z borrowed ("akce"), none
std::vector<WordFlags> FindFlags(std::string_view dic, const std::vector<std::string>& words, const AffixRules& rules);

} // namespace lexidor::morph
