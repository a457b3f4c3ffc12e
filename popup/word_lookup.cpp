#include "word_lookup.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>

#include "lexidor/dictionary.h"
#include "lexidor/line_stream.h"
#include "lexidor/search.h"
#include "lexidor/suggest.h"
#include "lexidor/variants.h"

namespace lexidor::popup {

WordLookup LookUpWord(const std::vector<std::filesystem::path>& dictionaries, std::string_view word,
                      const WordForms& forms) {
    std::vector<std::string> queries{std::string(word)};
    if (forms) {
        for (std::string& form : forms(word)) {
            if (!form.empty() && std::find(queries.begin(), queries.end(), form) == queries.end()) {
                queries.push_back(std::move(form));
            }
        }
    }
    WordLookup lookup;
    std::vector<std::vector<Suggestion>> near; // each dictionary's, ranked together at the end
    for (std::size_t d = 0; d < dictionaries.size(); ++d) {
        try {
            std::vector<std::unique_ptr<VariantSearch>> searches;
            for (const std::string& query : queries) {
                searches.push_back(std::make_unique<VariantSearch>(query, true));
            }
            NearWords nearHere(word, true);
            LineStream stream(dictionaries[d]);
            LineBlock block;
            FoundList found;
            while (stream.Next(block)) {
                found.clear();
                for (const auto& search : searches) {
                    search->Search(block, found);
                }
                if (searches.size() > 1) {
                    // A line that two forms find is one entry, and the entries keep the file's order.
                    std::sort(found.begin(), found.end());
                    found.erase(std::unique(found.begin(), found.end()), found.end());
                }
                for (const std::size_t n : found) {
                    const std::string_view line = block[n - block.firstLine];
                    lookup.entries.push_back({d, n, std::string(EntryWord(line)), std::string(EntryMeaning(line))});
                }
                if (lookup.entries.empty()) {
                    nearHere.OfferLines(block);
                }
            }
            near.push_back(nearHere.Best());
        } catch (const LoadError& e) {
            lookup.problems.push_back({d, e.Reason()});
        } catch (const std::bad_alloc&) {
            lookup.problems.push_back({d, "Not enough memory"});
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
