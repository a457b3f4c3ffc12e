#include "word_hashes.h"

#include <cstring>

namespace lexidor::check {

// A headword's 64-bit hash, never 0 (0 marks a line without a word).
std::uint64_t WordHash(std::string_view word) noexcept {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ word.size();
    std::size_t i = 0;
    for (; i + 8 <= word.size(); i += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, word.data() + i, 8);
        h = (h ^ chunk) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, word.data() + i, word.size() - i);
    h ^= tail; // then every bit of it stirred into every other (MurmurHash3's finaliser)
    h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
    h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h != 0 ? h : 1;
}

bool MaySharePairs(const WordHashes& hashes, HashBits& twice) {
    const std::size_t count = hashes.Words();
    HashBits seen(count);
    constexpr std::size_t kAhead = 16; // the bits are far apart: ask for them before they are needed
    std::size_t bits = 0;              // set in twice
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            seen.Prefetch(hashes.Word(i + kAhead));
        }
        if (const std::uint64_t hash = hashes.Word(i); seen.Set(hash)) {
            bits += twice.Set(hash) ? 0 : 1;
        }
    }
    if (bits == 0) {
        return false;
    }
    // Open addressing on the high bits (the low ones are those the candidates share), 0 for a free slot, at most
    // half full: room for about two hashes a bit; it grows if more come.
    std::size_t slots = 1024;
    while (slots < 4 * bits) {
        slots *= 2;
    }
    std::vector<std::uint64_t> met(slots, 0);
    std::size_t used = 0;
    auto insert = [](std::vector<std::uint64_t>& table, std::uint64_t hash) {
        const std::size_t mask = table.size() - 1;
        for (std::size_t slot = (hash >> 32) & mask;; slot = (slot + 1) & mask) {
            if (table[slot] == hash) {
                return false;
            }
            if (table[slot] == 0) {
                table[slot] = hash;
                return true;
            }
        }
    };
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t hash = hashes.Word(i);
        if (!twice.Test(hash)) {
            continue;
        }
        if (!insert(met, hash)) {
            return true;
        }
        if (2 * ++used > met.size()) {
            std::vector<std::uint64_t> bigger(2 * met.size(), 0);
            for (const std::uint64_t kept : met) {
                if (kept != 0) {
                    insert(bigger, kept);
                }
            }
            met = std::move(bigger);
        }
    }
    return false;
}

} // namespace lexidor::check
