/*
 * Finds the dictionary lines whose headword the query is an inflected form of, and words the
 * answer for the user. A FormSearch works in two steps: Offer sifts lines as they go by with a
 * cheap test on the headword's variants, and Hits then puts all the kept variants to the
 * morphology in one call. FindForms does both over a file. All matching is on Windows-1250 text;
 * only FormMessage turns headwords into UTF-8. RunMorphology holds the morphology, or the failure
 * to read it, for a whole run.
 */
#include "forms.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

#include "i18n.h"
#include "lexidor/cp1250.h"
#include "lexidor/fold.h"
#include "lexidor/line_stream.h"
#include "lexidor/searcher.h"
#include "lexidor/suggest.h"
#include "lexidor/variants.h"
#include "messages.h"

namespace lexidor::find {

namespace {

const char* FormsOff() {
    return _("inflected forms are off: Hunspell's Czech dictionary (cs_CZ.aff and cs_CZ.dic, Debian's "
             "hunspell-cs) is not installed");
}

} // namespace

// Keeps no state: a second call looks for the files, reads them and reports again, which
// RunMorphology avoids. What the reading throws goes through to the caller.
std::unique_ptr<morph::Morphology> CzechMorphology(std::FILE* err) {
    if (const std::optional<morph::MorphologyFiles> files = morph::FindCzechFiles()) {
        return std::make_unique<morph::Morphology>(*files);
    }
    Message(err, FormsOff());
    return nullptr;
}

const morph::Morphology* RunMorphology::Ready() {
    if (!read_) {
        // Set before the reading, so that a failed read is not tried again by the next lookup.
        read_ = true;
        try {
            if (const std::optional<morph::MorphologyFiles> files = morph::FindCzechFiles()) {
                morphology_ = std::make_unique<morph::Morphology>(*files);
            }
        } catch (const std::runtime_error&) {
            // Kept rather than thrown, since this call may come before it is known that the lookup
            // needs forms; Needed throws it.
            failure_ = std::current_exception();
        }
    }
    return morphology_.get();
}

const morph::Morphology* RunMorphology::Needed(std::FILE* err) {
    if (Ready() == nullptr) {
        // A null morphology has two causes, and the failure goes first, or unreadable files would
        // be reported as not installed.
        if (failure_) {
            std::rethrow_exception(failure_);
        }
        if (!told_) {
            told_ = true;
            Message(err, FormsOff());
        }
    }
    return morphology_.get();
}

std::vector<FormHit> FindForms(const std::filesystem::path& path, std::string_view query,
                               const morph::Morphology& morphology) {
    FormSearch search(query, morphology);
    // The searcher's pass over the file, for an empty query that finds nothing: only the near words' watch.
    NearWords watch;
    watch.Watch(
        [&] {
            // The lambdas hold search by reference, so it has to outlive the pass.
            return NearWords::WatchFor{search.Pieces(),
                                       [&](std::string_view headword) { return search.Wants(headword); }};
        },
        true);
    class Nothing : public SearchSink {
        void Match(std::size_t, std::string_view) override {}
    } nothing;
    LineStream stream(path);
    Searcher(Query({}, smWordContains)).Search(stream, nothing, &watch);
    // Offer tests the variants again, because the watch hands back whole lines and not which
    // variant was wanted.
    for (const NearWords::WatchedLine& line : watch.Watched()) {
        search.Offer(line.line, line.text);
    }
    return search.Hits();
}

// The morphology is held by reference and must outlive the search; the query is copied.
FormSearch::FormSearch(std::string_view query, const morph::Morphology& morphology)
    : query_(query), folded_(FoldText(query)), morphology_(morphology), test_(query, morphology.Endings()) {}

void FormSearch::Offer(const LineBlock& block) {
    for (std::size_t i = 0; i < block.Count(); ++i) {
        Offer(block.firstLine + i, block[i]);
    }
}

bool FormSearch::Wants(std::string_view headword) const {
    bool wanted = false;
    // The walk over the variants goes on after a match, but the short circuit spares the remaining
    // tests.
    ForEachVariant(headword, [&](std::string_view variant) { wanted = wanted || WantsVariant(variant); });
    return wanted;
}

bool FormSearch::WantsVariant(std::string_view variant) const {
    // Hunspell's words are single words.
    if (variant.find_first_of(" \t/") != std::string_view::npos || !test_.MayBeFormOf(variant)) {
        return false;
    }
    // The headword itself, in other letters, is the word lookup's to find (with -f) or to leave.
    return variant.size() != folded_.size() || FoldText(variant) != folded_;
}

void FormSearch::Offer(std::size_t line, std::string_view text) {
    bool kept = false;
    ForEachVariant(EntryWord(text), [&](std::string_view variant) {
        if (!WantsVariant(variant)) {
            return;
        }
        // The line is stored once however many of its variants are wanted: two wanted variants
        // give two candidates with the same index into texts_.
        if (!kept) {
            texts_.emplace_back(text);
            kept = true;
        }
        candidates_.push_back({line, texts_.size() - 1, std::string(variant)});
    });
}

std::vector<FormHit> FormSearch::Hits() const {
    // Runs parallel to candidates_, so that a lemma's index leads back to its candidate.
    std::vector<std::string> words;
    words.reserve(candidates_.size());
    for (const Candidate& candidate : candidates_) {
        words.push_back(candidate.variant);
    }
    std::vector<FormHit> hits;
    for (const morph::Lemma& lemma : morphology_.LemmasOf(query_, words)) {
        const Candidate& candidate = candidates_[lemma.index];
        // A line can come up through several variants. The first lemma wins, and as the lemmas'
        // order is kept, that is the likeliest one.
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
    // Both kinds are present here, and the first hit decides which is named first: a sure "stát"
    // before a guessed "stat" gives the last message, the reverse order this one.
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
