#include "forms.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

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
    Message(err, "inflected forms are off: Hunspell's Czech dictionary (cs_CZ.aff and cs_CZ.dic, Debian's "
                 "hunspell-cs) is not installed");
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
                list.push_back("\"" + Cp1250ToUtf8(hit.headword) + "\"");
            }
        }
        std::string text;
        for (std::size_t i = 0; i < list.size(); ++i) {
            text += (i == 0 ? "" : i + 1 < list.size() ? ", " : " and ") + list[i];
        }
        return text;
    };
    const std::string sure = names(false);
    const std::string guessed = names(true);
    const std::string sureText = sure.empty() ? "" : " is a form of " + sure;
    const std::string guessedText =
        guessed.empty() ? "" : " may be a form of " + guessed + " (its endings guessed from words that end alike)";
    // In the order of the hits: the likelier first.
    const bool guessedFirst = !hits.empty() && hits.front().guessed;
    const std::string& first = guessedFirst ? guessedText : sureText;
    const std::string& then = guessedFirst ? sureText : guessedText;
    std::string text = "\"" + std::string(query) + "\"" + first;
    if (!then.empty()) {
        text +=
            ";" + std::string(guessedFirst ? " it is also" : " it may also be") + then.substr(then.find(" a form of "));
    }
    return text;
}

} // namespace lexidor::find
