#include "forms.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

#include "i18n.h"
#include "lexidor/cp1250.h"
#include "lexidor/fold.h"
#include "lexidor/line_stream.h"
#include "lexidor/variants.h"
#include "messages.h"

namespace lexidor::find {

std::unique_ptr<morph::Morphology> CzechMorphology(std::FILE* err) {
    if (const std::optional<morph::MorphologyFiles> files = morph::FindCzechFiles()) {
        return std::make_unique<morph::Morphology>(*files);
    }
    Message(err, _("inflected forms are off: Hunspell's Czech dictionary (cs_CZ.aff and cs_CZ.dic, Debian's "
                   "hunspell-cs) is not installed"));
    return nullptr;
}

std::vector<FormHit> FindForms(const std::filesystem::path& path, std::string_view query,
                               const morph::Morphology& morphology) {
    FormSearch search(query, morphology);
    LineStream stream(path);
    LineBlock block;
    while (stream.Next(block)) {
        search.Offer(block);
    }
    return search.Hits();
}

FormSearch::FormSearch(std::string_view query, const morph::Morphology& morphology)
    : query_(query), folded_(FoldText(query)), morphology_(morphology), test_(query, morphology.Rules()) {}

void FormSearch::Offer(const LineBlock& block) {
    for (std::size_t i = 0; i < block.Count(); ++i) {
        const std::string_view line = block[i];
        bool kept = false;
        ForEachVariant(EntryWord(line), [&](std::string_view variant) {
            // Hunspell's words are single words.
            if (variant.find_first_of(" \t/") != std::string_view::npos || !test_.MayBeFormOf(variant)) {
                return;
            }
            // The headword itself, in other letters, is the word lookup's to find (with -f) or to leave.
            if (variant.size() == folded_.size() && FoldText(variant) == folded_) {
                return;
            }
            if (!kept) {
                texts_.emplace_back(line);
                kept = true;
            }
            candidates_.push_back({block.firstLine + i, texts_.size() - 1, std::string(variant)});
        });
    }
}

std::vector<FormHit> FormSearch::Hits() const {
    std::vector<std::string> words;
    words.reserve(candidates_.size());
    for (const Candidate& candidate : candidates_) {
        words.push_back(candidate.variant);
    }
    std::vector<FormHit> hits;
    for (const morph::Lemma& lemma : morphology_.LemmasOf(query_, words)) {
        const Candidate& candidate = candidates_[lemma.index];
        if (std::none_of(hits.begin(), hits.end(), [&](const FormHit& hit) { return hit.line == candidate.line; })) {
            hits.push_back({candidate.line, texts_[candidate.text], candidate.variant, lemma.guessed, lemma.exact});
        }
    }
    return hits;
}

std::string FormMessage(std::string_view query, const std::vector<FormHit>& hits) {
    const auto names = [&](bool guessed) {
        std::vector<std::string> list;
        for (const FormHit& hit : hits) {
            if (hit.guessed == guessed) {
                list.push_back(Cp1250ToUtf8(hit.headword));
            }
        }
        return QuotedList(list);
    };
    const std::string sure = names(false);
    const std::string guessed = names(true);
    // In the order of the hits: the likelier first.
    if (guessed.empty()) {
        return tools::Format(_("\"%s\" is a form of %s"), {query, sure});
    }
    if (sure.empty()) {
        return tools::Format(_("\"%s\" may be a form of %s (its endings guessed from words that end alike)"),
                             {query, guessed});
    }
    if (!hits.empty() && hits.front().guessed) {
        return tools::Format(_("\"%s\" may be a form of %s (its endings guessed from words that end alike); it is "
                               "also a form of %s"),
                             {query, guessed, sure});
    }
    return tools::Format(_("\"%s\" is a form of %s; it may also be a form of %s (its endings guessed from words "
                           "that end alike)"),
                         {query, sure, guessed});
}

} // namespace lexidor::find
