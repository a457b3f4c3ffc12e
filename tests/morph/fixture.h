// The small cs_CZ.aff and cs_CZ.dic of the morphology tests (data/), and the naive reference of a lookup.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "lexidor/fold.h"
#include "lexidor/morph/morphology.h"

namespace lexidor::test {

inline morph::MorphologyFiles FixtureFiles() {
    const std::filesystem::path data = LEXIDOR_MORPH_FIXTURES;
    return {data / "cs_CZ.aff", data / "cs_CZ.dic"};
}

// The naive lookup: every form of every word, compared with case and accents forgiven; the indices of the words
// that have the form, in order.
inline std::vector<std::size_t> NaiveLemmas(const morph::Morphology& morphology, const std::string& form,
                                            const std::vector<std::string>& words) {
    const std::vector<morph::WordFlags> flags = morphology.Flags(words);
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < words.size(); ++i) {
        for (const std::string& made : morphology.Rules().Forms(words[i], flags[i].flags)) {
            if (FoldText(made) == FoldText(form)) {
                found.push_back(i);
                break;
            }
        }
    }
    return found;
}

} // namespace lexidor::test
