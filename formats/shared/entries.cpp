/*
 * Gives a dictionary's entries as UTF-8 words and meanings, and collects output files in memory. A
 * Windows-1250 file is streamed once from start to end, and the place and length of each line that
 * has a word are noted in lines_. Access by index then reads that line back through a small block
 * cache and converts it again. The full pass therefore has to come before any access by index.
 */
#include "shared/entries.h"

#include <algorithm>
#include <cstring>

#include "lexidor/cp1250.h"
#include "lexidor/dictionary.h"
#include "lexidor/text.h"
#include "lexidor/translate.h"

namespace lexidor::formats {

namespace {

// The file is read again in blocks of this size, a few kept: a headword order near the file's (as the sorted
// orders of most dictionaries are) then reads each block about once.
constexpr std::size_t kBlock = std::size_t{1} << 16;
// Sixteen blocks of 64 KiB bound the cache at 1 MiB.
constexpr std::size_t kBlocksKept = 16;

} // namespace

void EntryList::ForEach(const std::function<void(const EntryView&)>& each, const Progress& progress) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        each(At(i));
        if (progress) {
            progress(i + 1, entries_.size());
        }
    }
}

// The path is opened twice: stream_ serves the one pass in order, input_ the later reads at any
// offset.
DatEntries::DatEntries(const std::filesystem::path& dat) : stream_(dat), input_(dat), blocks_(kBlocksKept) {}

// Runs once per object, since stream_ is released at the end. The views given to each point into
// word_ and meaning_, which the next line overwrites.
void DatEntries::ForEach(const std::function<void(const EntryView&)>& each, const Progress& progress) {
    const std::size_t size = static_cast<std::size_t>(input_.SizeAtOpen());
    LineStream& stream = *stream_;
    for (LineBlock block; stream.Next(block);) {
        utf8_.Add(block.text);
        for (std::size_t i = 0; i < block.Count(); ++i) {
            const std::string_view line = block[i];
            const std::string_view word = EntryWord(line);
            if (word.empty()) {
                // Only the first line without a word is remembered by number, the others are just
                // counted. With firstLine 200, i = 4 is recorded as 205.
                if (leftOut_++ == 0) {
                    firstLeftOut_ = block.firstLine + i + 1;
                }
                continue;
            }
            // Left-out lines get no place here, so At(i) gives the same entry as the i-th call of
            // each. Offset and length count the file's own bytes, before conversion.
            lines_.push_back({stream.TextOffset() + block.spans[i].offset, static_cast<std::uint32_t>(line.size())});
            word_.clear();
            meaning_.clear();
            AppendCp1250AsUtf8(word_, word);
            AppendCp1250AsUtf8(meaning_, EntryMeaning(line));
            each({word_, meaning_});
        }
        if (progress && !block.text.empty()) {
            progress(static_cast<std::size_t>(stream.TextOffset()) + block.text.size(), size);
        }
    }
    // The stream's buffer (or the window it maps) may have grown to the longest line: it is not needed again.
    stream_.reset();
    if (progress) {
        progress(size, size); // the line breaks after the last line, and whatever a NUL ended
    }
}

// The returned view lasts until the next call, which may refill its block or overwrite spanning_.
std::string_view DatEntries::ReadLine(const Line& line) {
    const auto readExactly = [&](std::uint64_t offset, char* into, std::size_t length) {
        // One ReadAt may give fewer bytes than asked, so reading goes on until the length is
        // reached or nothing more comes.
        std::size_t done = 0;
        while (done < length) {
            const std::size_t got = input_.ReadAt(offset + done, into + done, length - done);
            if (got == 0) {
                break;
            }
            done += got;
        }
        return done;
    };
    const std::uint64_t number = line.offset / kBlock;
    // Rounds the line's end up to whole blocks. From offset 65530, 6 bytes end exactly at the
    // block's end and give 1, which fits; 7 bytes give 2 and span.
    if ((line.offset + line.length + kBlock - 1) / kBlock > number + 1) {
        // Across a block's end: read alone. A line read short lies past the file's end now.
        spanning_.resize(line.length);
        if (readExactly(line.offset, spanning_.data(), line.length) != line.length) {
            throw input_.Failure(Tr(kFileBecameShorter));
        }
        return spanning_;
    }
    auto block = std::find_if(blocks_.begin(), blocks_.end(), [&](const Block& b) { return b.number == number; });
    if (block == blocks_.end()) {
        // No block holds this number, so the least recently used one is refilled.
        block = std::min_element(blocks_.begin(), blocks_.end(),
                                 [](const Block& a, const Block& b) { return a.lastUse < b.lastUse; });
        // Marked as holding nothing until the read succeeds: if it throws, the half-filled block
        // is not taken for its old or new number later.
        block->number = ~std::uint64_t{0};
        block->bytes.resize(kBlock);
        // Cut to what was really read, as the file's last block is usually shorter; the check
        // below relies on this size.
        block->bytes.resize(readExactly(number * kBlock, block->bytes.data(), kBlock));
        block->number = number;
    }
    block->lastUse = ++uses_;
    const std::size_t from = static_cast<std::size_t>(line.offset - number * kBlock);
    if (from + line.length > block->bytes.size()) {
        throw input_.Failure(Tr(kFileBecameShorter));
    }
    return std::string_view(block->bytes).substr(from, line.length);
}

// i must be below the number of lines noted by ForEach; it is not checked. The result is valid
// until the next At.
EntryView DatEntries::At(std::size_t i) {
    const std::string_view line = ReadLine(lines_[i]);
    word_.clear();
    meaning_.clear();
    AppendCp1250AsUtf8(word_, EntryWord(line));
    AppendCp1250AsUtf8(meaning_, EntryMeaning(line));
    return {word_, meaning_};
}

class MemoryFiles::Sink : public ByteSink {
public:
    // Keeps the list and an index rather than a pointer to the file, because a later Create may
    // move the list's elements.
    Sink(std::vector<OutputFile>& files, std::size_t index) : files_(files), index_(index) {}
    void Write(std::string_view bytes) override { files_[index_].bytes += bytes; }
    void WriteAt(std::uint64_t offset, std::string_view bytes) override {
        // Overwrites in place, so bytes written over a placeholder of equal size leave the length
        // as it was. An offset past the end throws std::out_of_range.
        files_[index_].bytes.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
    }

private:
    std::vector<OutputFile>& files_;
    std::size_t index_;
};

MemoryFiles::MemoryFiles() = default;
MemoryFiles::~MemoryFiles() = default;

ByteSink& MemoryFiles::Create(std::string_view suffix) {
    files.push_back({std::string(suffix), {}});
    // Each sink is allocated on its own, so the reference returned stays valid while sinks_ grows.
    sinks_.push_back(std::make_unique<Sink>(files, files.size() - 1));
    return *sinks_.back();
}

std::string MeaningLines(std::string_view meaning) {
    std::string lines;
    lines.reserve(meaning.size());
    ForEachMeaningLinesPiece(meaning, [&](std::string_view piece) { lines += piece; });
    return lines;
}

// Goes through the same pieces as MeaningLines but drops them, so the size is known without
// building the text.
std::uint64_t MeaningLinesSize(std::string_view meaning) {
    return ForEachMeaningLinesPiece(meaning, [](std::string_view) {});
}

// Each line break character becomes one space, so the length stays the same and "\r\n" leaves two
// spaces.
std::string OneLine(std::string_view text) {
    std::string line(text);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line;
}

} // namespace lexidor::formats
