// The forgiving lookups of the command line on a large dictionary: the folded search beside the exact one it is
// built on, both reading the file through the stream as lexidor-find does (the goal is at most 1.5 times), the
// fold alone, and the near words of a lookup that found nothing (the goal is well under 100 ms for a million
// lines). bench/compare.sh prints the ratios.
//
// The dictionary is the file named by LEXIDOR_BENCH_DICTIONARY, else the one the big_dictionary target writes
// into the build directory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "bench_dictionary.h"
#include "lexidor/dictionary.h"
#include "lexidor/fold.h"
#include "lexidor/line_stream.h"
#include "lexidor/search.h"
#include "lexidor/suggest.h"
#include "search_parts.h"

namespace {

const lexidor::Dictionary* dictionary = nullptr;

// As lexidor-find searches: the file read through the stream's reused buffer, block by block, each block
// searched exactly or folded first.
void Stream(benchmark::State& state, lexidor::SearchMode mode, std::string query, bool fold) {
    lexidor::FoundList found;
    std::size_t matches = 0;
    for (auto _ : state) {
        lexidor::LineStream stream(lexidor::bench::BenchDictionaryPath());
        lexidor::LineBlock block;
        lexidor::FoldedSearch folded(query, mode);
        matches = 0;
        while (stream.Next(block)) {
            found.clear();
            if (fold) {
                folded.Search(block, found);
            } else {
                lexidor::SearchLines(block, query, mode, found);
            }
            matches += found.size();
        }
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = static_cast<double>(matches);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * dictionary->Text().size()));
}

void FoldOnly(benchmark::State& state) {
    const std::string_view text = dictionary->Text();
    std::string block(std::size_t{1} << 20, '\0');
    for (auto _ : state) {
        for (std::size_t at = 0; at < text.size(); at += block.size()) {
            const std::string_view piece = text.substr(at, block.size());
            lexidor::FoldText(piece, block.data());
            benchmark::DoNotOptimize(block.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void Near(benchmark::State& state, std::string query) {
    std::size_t count = 0;
    for (auto _ : state) {
        lexidor::NearWordSearch near(query);
        near.OfferLines(dictionary->Lines());
        count = near.Best().size();
        benchmark::DoNotOptimize(count);
    }
    state.counters["suggested"] = static_cast<double>(count);
}

} // namespace

int main(int argc, char** argv) {
    std::optional<lexidor::Dictionary> loaded = lexidor::bench::LoadBenchDictionary();
    if (!loaded) {
        return 2;
    }
    dictionary = &*loaded;

    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("Exact/meaning", Stream, lexidor::smMeaningContains, "ost", false)->Unit(ms);
    benchmark::RegisterBenchmark("Folded/meaning", Stream, lexidor::smMeaningContains, "ost", true)->Unit(ms);
    benchmark::RegisterBenchmark("Exact/contains", Stream, lexidor::smWordContains, "ace", false)->Unit(ms);
    benchmark::RegisterBenchmark("Folded/contains", Stream, lexidor::smWordContains, "ace", true)->Unit(ms);
    benchmark::RegisterBenchmark("Exact/starts", Stream, lexidor::smWordStarts, "pro", false)->Unit(ms);
    benchmark::RegisterBenchmark("Folded/starts", Stream, lexidor::smWordStarts, "pro", true)->Unit(ms);
    benchmark::RegisterBenchmark("FoldText", FoldOnly)->Unit(ms);
    // Words of the big dictionary with one slip ("abstraktní" -> "abstraktny"), and a query near nothing.
    benchmark::RegisterBenchmark("NearWords/slip", Near, "abstraktny")->Unit(ms);
    benchmark::RegisterBenchmark("NearWords/short", Near, "xqz")->Unit(ms);
    benchmark::RegisterBenchmark("NearWords/nothing", Near, "qqqqqqqq")->Unit(ms);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
