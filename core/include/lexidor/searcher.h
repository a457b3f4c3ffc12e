// The search of one query over a dictionary read piece by piece: the reading loop, the count of its lines, the NUL
// that ends its text and the near words gathered on the way are the searcher's; what it finds goes to a sink.
//   Searcher searcher(Query("abs", smWordStarts));
//   searcher.Search(stream, sink);  // sink.Match(line, text) for every line whose word begins with "abs"
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "lexidor/search.h"

namespace lexidor {

class LineStream;
class NearWords;

// Where a search delivers what it finds, as it finds it, in line order.
class SearchSink {
public:
    virtual ~SearchSink() = default;
    // A line that matches: its number, counted from 0, and its text (valid during the call).
    virtual void Match(std::size_t line, std::string_view text) = 0;
    // The text as it is read, every byte of it once, up to the NUL that ends it (for a look at its encoding).
    virtual void Read(std::string_view) {}
};

class Searcher {
public:
    explicit Searcher(Query query);
    ~Searcher();
    Searcher(const Searcher&) = delete;
    Searcher& operator=(const Searcher&) = delete;

    // Reads stream to its end and gives sink every line that matches; near, when given, gathers the near words of
    // the query on the way for as long as nothing has been found (by this searcher, in any stream). Throws what the
    // stream throws.
    void Search(LineStream& stream, SearchSink& sink, NearWords* near = nullptr);
    // The lines found so far, in every stream searched.
    std::size_t Matched() const noexcept { return matched_; }

private:
    struct Ways;

    Query query_;
    std::unique_ptr<Ways> ways_;
    std::size_t matched_ = 0;
};

} // namespace lexidor
