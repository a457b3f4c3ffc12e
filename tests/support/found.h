// SearchWords as a value, so that a test compares what a search finds in one expression.
//   Found({"abc¤x", "xab¤y"}, "ab", smWordStarts) -> {0}
#pragma once

#include <string_view>

#include "lexidor/dictionary.h"
#include "lexidor/search.h"

namespace lexidor::test {

inline FoundList Found(const Dictionary& dictionary, std::string_view query, SearchMode mode) {
    FoundList found;
    SearchWords(dictionary, query, mode, found);
    return found;
}

} // namespace lexidor::test
