// The check's hash engine against a naive reference: whether any two hashes are equal, told by a plain set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "word_hashes.h"

namespace lexidor::check {
namespace {

// The reference: two equal hashes other than 0 among the first count.
bool NaiveShare(const std::vector<std::uint64_t>& hashes) {
    std::unordered_set<std::uint64_t> seen;
    for (const std::uint64_t hash : hashes) {
        if (hash != 0 && !seen.insert(hash).second) {
            return true;
        }
    }
    return false;
}

bool EngineShares(const std::vector<std::uint64_t>& hashes) {
    WordHashes kept;
    std::size_t words = 0;
    for (const std::uint64_t hash : hashes) {
        kept.Add(hash);
        words += hash != 0 ? 1 : 0;
    }
    // The lines come back as added, those without a word between the words too.
    WordHashes::Reader reader(kept);
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        EXPECT_EQ(reader.Next(), hashes[i]) << "line " << i;
    }
    HashBits twice(words);
    const bool shares = MaySharePairs(kept, twice);
    // Every hash met twice has its bit in twice: the second reading looks only at those.
    std::unordered_set<std::uint64_t> seen;
    for (const std::uint64_t hash : hashes) {
        if (hash != 0 && !seen.insert(hash).second) {
            EXPECT_TRUE(twice.Test(hash)) << hash;
        }
    }
    return shares;
}

TEST(CheckHashes, MatchTheNaiveReference) {
    // Hashes that share their low bits fall on one bit of the sieve and must be told apart by the exact set; many
    // of them make that set grow.
    const auto sharingLowBits = [](std::size_t n, std::uint64_t low) {
        std::vector<std::uint64_t> hashes;
        for (std::uint64_t i = 1; i <= n; ++i) {
            hashes.push_back(i << 32 | low);
        }
        return hashes;
    };
    struct Case {
        const char* name;
        std::vector<std::uint64_t> hashes;
    };
    std::vector<Case> cases = {
        {"none", {}},
        {"lines without words only", {0, 0, 0}},
        {"one word", {7}},
        {"distinct", {1, 2, 3, 0, 4}},
        {"equal around lines without words", {5, 0, 9, 0, 5}},
        {"runs of lines without words at both ends", {0, 0, 5, 0, 0, 0, 9, 9, 0}},
        {"the same low bits, distinct", sharingLowBits(4, 0xABCD)},
        {"the same low bits, growing the exact set", sharingLowBits(3000, 0x1234)},
    };
    cases.push_back({"the same low bits, the last equal to the first", sharingLowBits(3000, 0x1234)});
    cases.back().hashes.push_back(cases.back().hashes.front());
    std::mt19937_64 random(26);
    for (const std::size_t n : {100, 5000}) {
        std::vector<std::uint64_t> hashes;
        for (std::size_t i = 0; i < n; ++i) {
            hashes.push_back(random() % (8 * n) + 1); // small values: collisions come by chance
        }
        cases.push_back({"random", hashes});
        hashes.resize(std::min<std::size_t>(hashes.size(), 50));
        cases.push_back({"random, few", hashes});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.hashes.size()) + " hashes");
        EXPECT_EQ(EngineShares(c.hashes), NaiveShare(c.hashes));
    }
}

TEST(CheckHashes, WordHashIsNeverZeroAndReadsEveryByte) {
    // Words that differ only in their tail, past the last whole 8 bytes, or in their length.
    const std::vector<std::string> words = {
        "", "a", "b", "abcdefgh", "abcdefgha", "abcdefghb", std::string(1, '\0'), std::string(2, '\0')};
    std::unordered_set<std::uint64_t> hashes;
    for (const std::string& word : words) {
        const std::uint64_t hash = WordHash(word);
        EXPECT_NE(hash, 0u) << word;
        EXPECT_TRUE(hashes.insert(hash).second) << "\"" << word << "\" hashes as another word";
        EXPECT_EQ(WordHash(std::string(word)), hash);
    }
}

} // namespace
} // namespace lexidor::check
