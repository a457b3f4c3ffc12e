// Every instruction-set path of the query scan against the naive search: on this machine the widest path would
// otherwise hide the narrower ones.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "lexidor/search.h"
#include "naive_search.h"
#include "needle.h"
#include "random_text.h"

namespace lexidor::detail {
namespace {

class ScanPaths : public testing::TestWithParam<ScanPath> {
protected:
    void SetUp() override {
        if (!UseScanPath(GetParam())) {
            GTEST_SKIP() << "this processor or build has no such path";
        }
    }
    void TearDown() override { UseBestScanPath(); }
};

// Random dictionaries rich in the bytes that matter (separators, breaks, both cases, Czech letters), with lines
// long enough to fill many 16- and 32-byte blocks.
TEST_P(ScanPaths, AgreeWithTheNaiveSearch) {
    const std::string alphabet = "aAbBcC \xA4\r\n;\xE8\xC8\xE4\xE1"
                                 "aaaaabbbbbcccccAAAAA";
    std::mt19937 random(20261214 + static_cast<unsigned>(GetParam()));
    auto text = [&](std::size_t maxLength) { return test::RandomText(random, alphabet, maxLength); };
    for (int round = 0; round < 300; ++round) {
        const Dictionary dictionary = Dictionary::FromBytes(text(600));
        for (int q = 0; q < 8; ++q) {
            const std::string query = text(q < 4 ? 2 : 6);
            for (int mode = 0; mode <= 2; ++mode) {
                ASSERT_EQ(SearchWords(dictionary, query, mode), naive::SearchWords(dictionary, query, mode))
                    << "mode " << mode << " query \"" << query << "\" round " << round;
            }
        }
    }
}

TEST_P(ScanPaths, FindHitsAtEveryPlaceOfABlock) {
    // One hit per line, moved one byte further each line, across two 32-byte blocks and up to the text's end.
    std::string bytes;
    for (std::size_t at = 0; at < 70; ++at) {
        bytes += "w\xA4" + std::string(at, 'y') + "Qz" + std::string(70 - at, 'y') + "\n";
    }
    const Dictionary dictionary = Dictionary::FromBytes(bytes + "w\xA4qZ");
    const FoundList found = SearchWords(dictionary, "qz", smMeaningContains);
    EXPECT_EQ(found.size(), 71u);
    EXPECT_EQ(found, naive::SearchWords(dictionary, "qz", smMeaningContains));
    EXPECT_EQ(SearchWords(dictionary, "yq", smWordContains), FoundList{});
}

INSTANTIATE_TEST_SUITE_P(, ScanPaths, testing::Values(ScanPath::kScalar, ScanPath::kSse2, ScanPath::kAvx2),
                         [](const testing::TestParamInfo<ScanPath>& info) {
                             switch (info.param) {
                             case ScanPath::kScalar:
                                 return "Scalar";
                             case ScanPath::kSse2:
                                 return "Sse2";
                             case ScanPath::kAvx2:
                                 return "Avx2";
                             }
                             return "Other";
                         });

#if defined(__x86_64__)
TEST(ScanPathSeam, OffersExactlyThePathsTheProcessorHas) {
    EXPECT_TRUE(UseScanPath(ScanPath::kScalar));
    EXPECT_TRUE(UseScanPath(ScanPath::kSse2)); // part of every x86-64 processor
    EXPECT_EQ(UseScanPath(ScanPath::kAvx2), __builtin_cpu_supports("avx2") != 0);
    UseBestScanPath();
}
#endif

} // namespace
} // namespace lexidor::detail
