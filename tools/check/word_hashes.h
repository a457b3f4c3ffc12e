// The check's hash engine: a 64-bit hash of each headword, kept a line at a time, and the sieve that tells
// whether any two of them are equal without holding the words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "lexidor/byte_buffer.h" // the huge-page blocks of the hash engine

namespace lexidor::check {

// A headword's 64-bit hash, never 0 (0 marks a line without a word).
std::uint64_t WordHash(std::string_view word) noexcept;

// The hash of each line's word, in line order. Only the words' hashes are kept, in blocks of 2 MiB that the system
// backs with a huge page each where it can (the first touch of every 4 KiB page costs more than the whole scan of
// its lines); the lines without a word between them are kept as runs, so a file of empty lines costs nothing a
// line: Add(5), Add(0), Add(0), Add(7) keeps the words {5, 7} and the run "2 lines before word 1".
class WordHashes {
public:
    // The next line's hash, 0 for a line without a word.
    void Add(std::uint64_t hash) {
        if (hash == 0) {
            if (gaps_.empty() || gaps_.back().before != words_) {
                gaps_.push_back({words_, 0});
            }
            ++gaps_.back().lines;
            return;
        }
        if (next_ == end_) {
            blocks_.push_back(std::make_unique<ByteBuffer>(kPerBlock * sizeof(std::uint64_t)));
            next_ = reinterpret_cast<std::uint64_t*>(blocks_.back()->data());
            end_ = next_ + kPerBlock;
        }
        *next_++ = hash;
        ++words_;
    }
    // The hashes of the lines with a word: word i, 0-based, of the Words() added.
    std::uint64_t Word(std::size_t i) const noexcept {
        return reinterpret_cast<const std::uint64_t*>(blocks_[i / kPerBlock]->data())[i % kPerBlock];
    }
    std::size_t Words() const noexcept { return words_; }

    // Every line's hash again, in line order, 0 for a line without a word.
    class Reader {
    public:
        explicit Reader(const WordHashes& hashes) : hashes_(hashes) {}
        std::uint64_t Next() noexcept {
            if (left_ == 0 && gap_ < hashes_.gaps_.size() && hashes_.gaps_[gap_].before == word_) {
                left_ = hashes_.gaps_[gap_++].lines;
            }
            if (left_ > 0) {
                --left_;
                return 0;
            }
            return hashes_.Word(word_++);
        }

    private:
        const WordHashes& hashes_;
        std::size_t word_ = 0, gap_ = 0, left_ = 0;
    };

private:
    struct Gap {
        std::size_t before; // the word the lines come before (Words() for lines after the last)
        std::size_t lines;
    };
    static constexpr std::size_t kPerBlock = (std::size_t{2} << 20) / sizeof(std::uint64_t);
    std::vector<std::unique_ptr<ByteBuffer>> blocks_;
    std::uint64_t* next_ = nullptr;
    std::uint64_t* end_ = nullptr;
    std::size_t words_ = 0;
    std::vector<Gap> gaps_;
};

// One bit for each value of a hash's low bits.
class HashBits {
public:
    // About sixteen bits a word, so that one word in sixteen shares its bit with another.
    explicit HashBits(std::size_t words) {
        std::size_t bits = std::size_t{1} << 16;
        while (bits < 16 * words) {
            bits *= 2;
        }
        buffer_ = std::make_unique<ByteBuffer>(bits / 8);
        std::memset(buffer_->data(), 0, bits / 8);
        mask_ = bits - 1;
    }
    // Sets the bit of hash; whether it was set before.
    bool Set(std::uint64_t hash) noexcept {
        std::uint64_t& word = *WordOf(hash);
        const std::uint64_t one = std::uint64_t{1} << (hash & 63);
        const bool was = (word & one) != 0;
        word |= one;
        return was;
    }
    bool Test(std::uint64_t hash) const noexcept { return (*WordOf(hash) >> (hash & 63) & 1) != 0; }
    void Prefetch(std::uint64_t hash) const noexcept { __builtin_prefetch(WordOf(hash)); }

private:
    std::uint64_t* WordOf(std::uint64_t hash) const noexcept {
        return reinterpret_cast<std::uint64_t*>(buffer_->data()) + (hash & mask_) / 64;
    }
    std::unique_ptr<ByteBuffer> buffer_;
    std::size_t mask_ = 0;
};

// Whether two lines may share a headword: two of the words' hashes equal. Every hash is marked in a bit set; only
// the words met on a bit already set (one in sixteen, and the duplicates) go to an exact set of hashes. Leaves in
// twice the bits of the hashes met more than once.
bool MaySharePairs(const WordHashes& hashes, HashBits& twice);

} // namespace lexidor::check
