// The search of one query, over a dictionary read piece by piece or held in memory. Over a stream the reading loop,
// the count of its lines, the NUL that ends its text and the near words gathered on the way are the searcher's, and
// what it finds goes to a sink; over a dictionary in memory, made ready once for many queries, into a list.
//   Searcher searcher(Query("abs", smWordStarts));
//   searcher.Search(stream, sink);  // sink.Match(line, text) for every line whose word begins with "abs"
//   NearWords near;
//   Searcher(Query("abstrakse", smWordStarts)).Search(stream, sink, &near);  // near.Best(): abstrakce, ...
//   ResidentDictionary resident(dictionary, smWordVariant, false);
//   Searcher(Query("abusus", smWordVariant)).Search(resident, found);  // found: {the lines spelt "abusus"}
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "lexidor/dictionary.h"
#include "lexidor/search.h"

namespace lexidor {

class LineStream;
class NearWords;
class VariantIndex;

// A dictionary held in memory, made ready for the many queries of one mode: the exact-word lookup's index of every
// variant, the forgiving search's folded copy of the text. It looks at dictionary, which must outlive it.
class ResidentDictionary {
public:
    ResidentDictionary(const Dictionary& dictionary, SearchMode mode, bool forgiving);
    ~ResidentDictionary();
    ResidentDictionary(const ResidentDictionary&) = delete;
    ResidentDictionary& operator=(const ResidentDictionary&) = delete;

private:
    friend class Searcher;
    LineBlock lines_;
    std::unique_ptr<VariantIndex> index_;
    std::string folded_;
    LineBlock foldedLines_;
    bool forgiving_ = false;
};

// Where a search delivers what it finds, as it finds it, in line order.
class SearchSink {
public:
    virtual ~SearchSink() = default;
    // A line that matches: its number, counted from 0, and its text (valid during the call).
    virtual void Match(std::size_t line, std::string_view text) = 0;
    // The text as it is read, up to the NUL that ends it, in pieces that each end between two lines: every line's
    // bytes once, the line breaks between pieces not always (for a look at its encoding, which reads each piece).
    virtual void Read(std::string_view) {}
};

class Searcher {
public:
    explicit Searcher(Query query);
    ~Searcher();
    Searcher(const Searcher&) = delete;
    Searcher& operator=(const Searcher&) = delete;

    // Reads stream to its end and gives sink every line that matches. near, when given, gets the near words of the
    // query in this stream (NearWords), gathered on the way for as long as nothing has been found by this searcher
    // in any stream; it is left as it was when something had been found before, and in the modes that do not look
    // up a word (meaning, letter). Throws what the stream throws.
    void Search(LineStream& stream, SearchSink& sink, NearWords* near = nullptr);
    // Replaces found with the numbers of the dictionary's lines that match, ascending; dictionary was made ready
    // for the query's mode and forgiving. Counts into Matched() too.
    void Search(const ResidentDictionary& dictionary, FoundList& found);
    // The lines found so far, in every stream searched.
    std::size_t Matched() const noexcept { return matched_; }

private:
    struct Ways;

    Query query_;
    std::unique_ptr<Ways> ways_;
    std::size_t matched_ = 0;
};

} // namespace lexidor
