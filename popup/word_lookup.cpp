#include "word_lookup.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>

#include "lexidor/dictionary.h"
#include "lexidor/line_stream.h"
#include "lexidor/search.h"
#include "lexidor/suggest.h"
#include "lexidor/translate.h"
#include "lexidor/variants.h"

namespace lexidor::popup {

WordLookup LookUpWord(const std::vector<std::filesystem::path>& dictionaries, std::string_view word,
                      const InflectedForms& forms) {
    WordLookup lookup;
    std::vector<std::vector<Suggestion>> near; // each dictionary's, ranked together at the end
    for (std::size_t d = 0; d < dictionaries.size(); ++d) {
        try {
            VariantSearch search(word, true);
            NearWords nearHere(word, true);
            LineStream stream(dictionaries[d]);
            LineBlock block;
            FoundList found;
            const std::size_t before = lookup.entries.size();
            while (stream.Next(block)) {
                found.clear();
                search.Search(block, found);
                for (const std::size_t n : found) {
                    const std::string_view line = block[n - block.firstLine];
                    lookup.entries.push_back({d, n, std::string(EntryWord(line)), std::string(EntryMeaning(line))});
                }
                if (lookup.entries.empty()) {
                    nearHere.OfferLines(block);
                }
            }
            if (forms && lookup.entries.size() == before) {
                // As lexidor-find's word mode: a dictionary without the word itself is read again for the
                // headwords it is a form of.
                for (const FormEntry& form : forms(dictionaries[d], word)) {
                    lookup.entries.push_back(
                        {d, form.line, std::string(EntryWord(form.text)), std::string(EntryMeaning(form.text))});
                    if (std::find(lookup.formOf.begin(), lookup.formOf.end(), form.headword) == lookup.formOf.end()) {
                        lookup.formOf.push_back(form.headword);
                    }
                }
            }
            near.push_back(nearHere.Best());
        } catch (const LoadError& e) {
            lookup.problems.push_back({d, e.Reason()});
        } catch (const std::bad_alloc&) {
            lookup.problems.push_back({d, Tr("Not enough memory")});
        }
    }
    if (lookup.entries.empty()) {
        for (Suggestion& suggestion : NearestOfAll(near)) {
            lookup.nearWords.push_back(std::move(suggestion.word));
        }
    }
    return lookup;
}

} // namespace lexidor::popup
