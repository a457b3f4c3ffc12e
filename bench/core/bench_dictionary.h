// The large dictionary the core benchmarks run on: the file named by LEXIDOR_BENCH_DICTIONARY, else the one the
// big_dictionary target writes into the build directory (LEXIDOR_BIG_DICTIONARY).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "lexidor/dictionary.h"

namespace lexidor::bench {

inline std::string BenchDictionaryPath() {
    const char* fromEnvironment = std::getenv("LEXIDOR_BENCH_DICTIONARY");
    return fromEnvironment != nullptr ? fromEnvironment : LEXIDOR_BIG_DICTIONARY;
}

// The loaded dictionary, its size reported on stderr; nothing (and the reason on stderr) when it cannot be read.
inline std::optional<Dictionary> LoadBenchDictionary() {
    const std::string path = BenchDictionaryPath();
    try {
        Dictionary loaded = LoadDictionary(path);
        std::fprintf(stderr, "dictionary: %s, %zu lines, %zu bytes\n", path.c_str(), loaded.Count(),
                     loaded.Text().size());
        return loaded;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n(build the big_dictionary target or set LEXIDOR_BENCH_DICTIONARY)\n", e.what());
        return std::nullopt;
    }
}

} // namespace lexidor::bench
