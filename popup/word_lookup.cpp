#include "word_lookup.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>

#include "lexidor/dictionary.h"
#include "lexidor/line_stream.h"
#include "lexidor/search.h"
#include "lexidor/searcher.h"
#include "lexidor/suggest.h"
#include "lexidor/translate.h"

namespace lexidor::popup {

WordLookup LookUpWord(const std::vector<std::filesystem::path>& dictionaries, std::string_view word,
                      const InflectedForms& forms) {
    WordLookup lookup;
    std::vector<std::vector<Suggestion>> near; // each dictionary's, ranked together at the end
    // One search for every dictionary, as lexidor-find's -m word -f: each spelling variant whole, case and accents
    // forgiven.
    Searcher searcher(Query(word, smWordVariant, true));
    for (std::size_t d = 0; d < dictionaries.size(); ++d) {
        try {
            // The entries found, each as it is found.
            class Entries : public SearchSink {
            public:
                Entries(std::vector<FoundEntry>& entries, std::size_t dictionary)
                    : entries_(entries), dictionary_(dictionary) {}
                void Match(std::size_t line, std::string_view text) override {
                    entries_.push_back(
                        {dictionary_, line, std::string(EntryWord(text)), std::string(EntryMeaning(text))});
                }

            private:
                std::vector<FoundEntry>& entries_;
                std::size_t dictionary_;
            } entries(lookup.entries, d);
            NearWords nearHere;
            LineStream stream(dictionaries[d]);
            const std::size_t before = lookup.entries.size();
            // The near words are gathered only while no dictionary has given an entry: they are shown only then.
            searcher.Search(stream, entries, lookup.entries.empty() ? &nearHere : nullptr);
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
