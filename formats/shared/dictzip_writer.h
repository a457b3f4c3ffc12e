// Writing dictzip: gzip that can be read from any point. The text is cut into chunks of kDictzipChunk bytes, each
// compressed so that it can be inflated alone (a full flush after it), and the compressed size of every chunk is
// listed in the "RA" extra field of the gzip header (dictzip.h). Any gzip reader inflates the whole; dictd and
// StarDict readers jump to the chunk that holds an article.
//
//   Dictzip("abc") -> 1F 8B 08 04 <mtime 0> 02 03 | XLEN 0C 00 | 'R' 'A' 08 00 | VER 01 00 CHLEN CB E3 CHCNT 01 00
//                     | size of chunk 0 | deflate data | CRC-32 | 03 00 00 00
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "shared/entries.h"

namespace lexidor::formats {

// dictzip's own chunk length: its compressed form stays below the 16-bit limit of a chunk's size even when the
// text does not compress at all.
inline constexpr std::size_t kDictzipChunk = 58315;

// A text of a length told in advance written as dictzip to out, a chunk at a time: the header, which lists every
// chunk's compressed size, is as long as the chunks are many; its place is kept and it is written over it at the
// end. The chunks are compressed on every core while the text is made, a few at once, so that the memory stays a
// few chunks whatever the text's length.
class DictzipWriter {
public:
    // Throws std::length_error when the text needs more chunks than the header can list (about 1.9 GB).
    DictzipWriter(ByteSink& out, std::uint64_t length);
    ~DictzipWriter();
    DictzipWriter(const DictzipWriter&) = delete;
    DictzipWriter& operator=(const DictzipWriter&) = delete;

    void Write(std::string_view text);
    // The last chunk, the gzip trailer and the header. Throws std::runtime_error when zlib failed or the text was
    // not as long as told.
    void Finish();

private:
    struct Job {
        std::string text;
        std::string compressed;
        std::uint32_t crc = 0;
        bool done = false;
    };
    void Submit();
    // Writes the compressed chunks that are done, in order; with wait, until no more than keep are in flight.
    void Drain(std::size_t keep);
    void Work();

    ByteSink& out_;
    std::uint64_t length_;
    std::uint64_t written_ = 0; // text taken
    std::size_t chunks_;
    std::size_t submitted_ = 0;
    std::vector<std::uint32_t> sizes_;
    std::uint32_t crc_;
    std::unique_ptr<Job> current_;
    std::deque<std::unique_ptr<Job>> inFlight_; // in the text's order
    std::deque<Job*> queue_;                    // waiting for a worker
    std::mutex lock_;
    std::condition_variable work_, done_;
    std::exception_ptr failure_;
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

// The dictzip form of text, in memory. Throws as DictzipWriter does.
std::string Dictzip(std::string_view text);

} // namespace lexidor::formats
