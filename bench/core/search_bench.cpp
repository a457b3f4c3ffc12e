// SearchWords on a large dictionary, side by side with the two yardsticks it is judged by: one memchr pass over
// the same bytes (the floor) and the naive copy/upper-case/find search (the ceiling). bench/compare.sh turns the
// figures into ratios.
//
// The dictionary is the file named by LEXIDOR_BENCH_DICTIONARY, else the one the big_dictionary target writes
// into the build directory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "bench_dictionary.h"
#include "lexidor/dictionary.h"
#include "lexidor/search.h"
#include "naive_search.h"
#include "search_parts.h"

namespace {

const lexidor::Dictionary* dictionary = nullptr;

struct Case {
    const char* mode;
    lexidor::SearchMode number;
    const char* kind;
    std::string query; // Windows-1250
};

// A common query, one without hits and a one-letter query for each mode.
std::vector<Case> Cases() {
    return {
        {"starts", lexidor::smWordStarts, "common", "pro"},
        {"starts", lexidor::smWordStarts, "none", "xqz"},
        {"starts", lexidor::smWordStarts, "letter", "a"},
        {"contains", lexidor::smWordContains, "common", "ace"},
        {"contains", lexidor::smWordContains, "none", "xqz"},
        {"contains", lexidor::smWordContains, "letter", "e"},
        {"meaning", lexidor::smMeaningContains, "common", "ost"},
        {"meaning", lexidor::smMeaningContains, "none", "xqz"},
        {"meaning", lexidor::smMeaningContains, "letter", "a"},
        {"letter", lexidor::smInitialLetter, "common", "C"},
        {"letter", lexidor::smInitialLetter, "none", "1"},
        {"letter", lexidor::smInitialLetter, "letter", "\xC8"}, // Č: never a base letter
    };
}

void MemchrPass(benchmark::State& state) {
    const std::string_view text = dictionary->Text();
    for (auto _ : state) {
        // 0x01 does not occur in the file, so memchr reads every byte once.
        const void* hit = std::memchr(text.data(), 0x01, text.size());
        benchmark::DoNotOptimize(hit);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void MemchrLines(benchmark::State& state) {
    const std::string_view text = dictionary->Text();
    for (auto _ : state) {
        std::size_t lines = 0;
        for (const char *p = text.data(), *end = text.data() + text.size();
             (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr; ++p) {
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void Fast(benchmark::State& state, const Case& c) {
    lexidor::FoundList found;
    for (auto _ : state) {
        lexidor::SearchWords(*dictionary, c.query, c.number, found);
        benchmark::DoNotOptimize(found.data());
        benchmark::ClobberMemory();
    }
    state.counters["matches"] = static_cast<double>(found.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * dictionary->Text().size()));
}

void Naive(benchmark::State& state, const Case& c) {
    lexidor::FoundList found;
    for (auto _ : state) {
        found = lexidor::naive::SearchWords(*dictionary, c.query, c.number);
        benchmark::DoNotOptimize(found.data());
        benchmark::ClobberMemory();
    }
    state.counters["matches"] = static_cast<double>(found.size());
}

void Load(benchmark::State& state, std::string path) {
    for (auto _ : state) {
        lexidor::Dictionary loaded = lexidor::LoadDictionary(path);
        benchmark::DoNotOptimize(loaded.Count());
    }
}

} // namespace

int main(int argc, char** argv) {
    std::optional<lexidor::Dictionary> loaded = lexidor::bench::LoadBenchDictionary();
    if (!loaded) {
        return 2;
    }
    dictionary = &*loaded;

    benchmark::RegisterBenchmark("Memchr/pass", MemchrPass)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Memchr/lines", MemchrLines)->Unit(benchmark::kMillisecond);
    static const std::vector<Case> cases = Cases();
    for (const Case& c : cases) {
        const std::string name = std::string(c.mode) + "/" + c.kind;
        benchmark::RegisterBenchmark(("SearchWords/" + name).c_str(), Fast, c)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Naive/" + name).c_str(), Naive, c)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("LoadDictionary", Load, lexidor::bench::BenchDictionaryPath())
        ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
