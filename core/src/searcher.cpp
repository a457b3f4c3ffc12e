#include "lexidor/searcher.h"
#include "search_parts.h"

#include <optional>
#include <string_view>
#include <vector>

#include "lexidor/fold.h"
#include "lexidor/line_stream.h"
#include "lexidor/lines.h"
#include "lexidor/suggest.h"
#include "lexidor/variants.h"

namespace lexidor {

// The ways of the query's mode: the exact-word lookup block by block, the forgiving scan of the text as written,
// the exact scan of the query prepared once.
struct Searcher::Ways {
    std::optional<VariantSearch> words;
    std::optional<FoldedSearch> folded;
    std::vector<TextMatch> matches;
    FoundList found;
};

ResidentDictionary::ResidentDictionary(const Dictionary& dictionary, SearchMode mode, bool forgiving)
    : lines_(dictionary.Lines()) {
    if (mode == smWordVariant) {
        index_ = std::make_unique<VariantIndex>(lines_, forgiving);
    } else if (forgiving && mode != smInitialLetter) {
        folded_ = FoldText(lines_.text);
        foldedLines_ = LineBlock{folded_, lines_.spans, 0};
        forgiving_ = true;
    }
}

ResidentDictionary::~ResidentDictionary() = default;

// The search of a stream sets its ways up at its first call: a searcher of a dictionary in memory, one of the many
// of a batch, needs none of them.
Searcher::Searcher(Query query) : query_(std::move(query)) {}

Searcher::~Searcher() = default;

void SearchWords(const Dictionary& dictionary, std::string_view query, SearchMode mode, FoundList& found) {
    found.clear();
    // The word mode is the tools': the window's search matches nothing in it, as in any mode outside its four.
    if (mode == smWordVariant) {
        return;
    }
    // Made ready for one exact query, the dictionary in memory needs nothing made: it is searched as it is.
    Searcher(Query(query, mode)).Search(ResidentDictionary(dictionary, mode, false), found);
}

void Searcher::Search(const ResidentDictionary& dictionary, FoundList& found) {
    found.clear();
    if (dictionary.index_) {
        dictionary.index_->Find(query_.Text(), found);
    } else if (dictionary.forgiving_) {
        SearchLines(dictionary.foldedLines_, query_, found); // the folded query in the folded copy
    } else {
        SearchLines(dictionary.lines_, query_, found);
    }
    matched_ += found.size();
}

void Searcher::Search(LineStream& stream, SearchSink& sink, NearWords* near) {
    if (!ways_) {
        ways_ = std::make_unique<Ways>();
        if (query_.Mode() == smWordVariant) {
            ways_->words.emplace(query_.Text(), query_.Forgiving());
        } else if (query_.Forgiving()) {
            ways_->folded.emplace(query_.Text(), query_.Mode());
        }
    }
    // Near words are gathered on the way for as long as nothing is found: a lookup that finds nothing then has them
    // without reading the file again (standard input cannot be read again). They are near headwords, for the
    // lookups of a word; the pass that gathers them also tells the search of the stretches where no headword holds
    // the query, which would be wrong for the meaning and the letter.
    const SearchMode mode = query_.Mode();
    std::optional<NearWordSearch> gathering;
    if (near != nullptr && matched_ == 0 && (mode == smWordStarts || mode == smWordContains || mode == smWordVariant)) {
        // A watch alone gathers no near words: an empty query has none.
        gathering.emplace(near->alone_ ? std::string_view() : std::string_view(query_.Text()), query_.Forgiving());
        gathering->Watch(near->prepare_);
    }
    if (ways_->words) {
        // A variant is a whole part of the headword: the block's lines are cut, and looked at one by one.
        LineBlock block;
        while (stream.Next(block)) {
            sink.Read(block.text);
            ways_->found.clear();
            ways_->words->Search(block, ways_->found);
            for (const std::size_t n : ways_->found) {
                sink.Match(n, block[n - block.firstLine]);
            }
            matched_ += ways_->found.size();
            if (gathering && matched_ == 0) {
                gathering->OfferLines(block);
                gathering->WatchLines(block);
            }
        }
    } else {
        std::vector<TextMatch>& matches = ways_->matches;
        std::string_view text;
        std::size_t firstLine = 0;
        // The passes over a stretch count its lines and find its NUL themselves, which spares the stream a pass of its
        // own over the text.
        while (detail::UncheckedStretches::Next(stream, text, firstLine)) {
            matches.clear();
            std::size_t lineEnds = 0;
            std::size_t nul = text.size();
            if (gathering && matched_ == 0) {
                // The near words' pass comes first, for it looks at every word with a piece of the query and so tells
                // when no word holds it all: the search would find nothing there.
                std::optional<bool> mayHold = gathering->OfferUncheckedText(text, firstLine, lineEnds);
                if (!mayHold) {
                    lineEnds = CountLineEnds(text.data(), text.size(), &nul);
                    text = text.substr(0, nul);
                    mayHold = gathering->OfferText(text, firstLine);
                }
                if (*mayHold) {
                    ways_->folded ? ways_->folded->SearchText(text, firstLine, matches)
                                  : SearchText(text, firstLine, query_, matches);
                }
                // The watch looks only while nothing is found, as the near words do, and so is prepared only then.
                if (matches.empty()) {
                    gathering->WatchText(text, firstLine); // looked through: no NUL
                }
            } else if (ways_->folded) {
                ways_->folded->SearchTextToNul(text, firstLine, matches, lineEnds, nul);
            } else {
                SearchTextToNul(text, firstLine, query_, matches, lineEnds, nul);
            }
            detail::UncheckedStretches::Account(stream, lineEnds, nul);
            text = text.substr(0, nul);
            sink.Read(text);
            for (const TextMatch& match : matches) {
                sink.Match(match.line, text.substr(match.offset, match.length));
            }
            matched_ += matches.size();
        }
    }
    if (gathering) {
        near->best_ = gathering->Best();
        near->spellings_ = gathering->Spellings();
        near->watched_ = gathering->Watched();
    }
}

} // namespace lexidor
