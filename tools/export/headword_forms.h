// The export's --forms: every inflected form of each headword of a lexidor.dat, by lexidor_morph.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lexidor/morph/morphology.h"

namespace lexidor::exporter {

class HeadwordForms {
public:
    // Reads the headwords of dat once and finds the flags of each single-word variant (morph::FindFlags).
    HeadwordForms(const std::filesystem::path& dat, const morph::Morphology& morphology);

    // Appends to forms (UTF-8) every form of each single-word variant of headword (UTF-8), the variant itself
    // included (formats::WordForms).
    //   "abstrakce" -> "abstrakce", "abstrakci", "abstrakcí", ...;  "a priori" -> nothing
    void FormsOf(std::string_view headword, std::vector<std::string>& forms);

    // How many forms FormsOf gave, and how many of them by flags borrowed from words that end alike.
    std::size_t Made() const noexcept { return made_; }
    std::size_t Guessed() const noexcept { return guessed_; }

private:
    const morph::Morphology& morphology_;
    std::unordered_map<std::string, morph::WordFlags> flags_; // of each variant, Windows-1250
    std::size_t made_ = 0;
    std::size_t guessed_ = 0;
};

} // namespace lexidor::exporter
