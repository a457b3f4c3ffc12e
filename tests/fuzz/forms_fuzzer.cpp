// Arbitrary .aff text and a word with flags: the reading of the rules refuses or takes them, and every form the
// rules make of the word is one the lookup's first test (FormQuery) lets through, the word itself first, and whose
// pieces the word holds.
// Input: AFF NUL WORD NUL FLAGS (WORD in Windows-1250).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "lexidor/fold.h"
#include "lexidor/morph/affixes.h"
#include "lexidor/morph/morphology.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    if (cut == std::string_view::npos) {
        return 0;
    }
    const std::string_view rest = input.substr(cut + 1);
    const std::size_t cut2 = rest.find('\0');
    const std::string_view word = rest.substr(0, cut2);
    const std::string_view flags = cut2 == std::string_view::npos ? std::string_view() : rest.substr(cut2 + 1);
    if (word.empty() || word.size() > 64 || flags.size() > 16) {
        return 0;
    }
    try {
        const lexidor::morph::AffixRules rules = lexidor::morph::AffixRules::Parse(input.substr(0, cut));
        const auto forms = rules.Forms(word, flags);
        if (forms.empty() || forms.front() != word) {
            std::abort();
        }
        for (const std::string& form : forms) {
            if (form.empty()) {
                std::abort();
            }
            const lexidor::morph::FormQuery query(form, rules);
            if (!query.MayBeFormOf(word)) {
                std::abort();
            }
            // The scan for the candidates' pieces finds the word.
            const std::string folded = lexidor::FoldText(word);
            if (!query.Pieces().empty() &&
                std::none_of(query.Pieces().begin(), query.Pieces().end(),
                             [&](const std::string& piece) { return folded.find(piece) != std::string::npos; })) {
                std::abort();
            }
        }
    } catch (const std::runtime_error&) {
        // not such an .aff: refused with its reason
    }
    return 0;
}
