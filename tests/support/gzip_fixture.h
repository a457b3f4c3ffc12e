// Compressed fixtures for the import's tests, written with zlib as gzip and dictzip write them.
#pragma once

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "byte_order.h"

namespace lexidor::test {

inline std::string Deflate(std::string_view data, int windowBits) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, data.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline std::string Gzip(std::string_view data) {
    return Deflate(data, 16 + MAX_WBITS);
}

// Where a dictzip file ends its deflate stream: after the last chunk, in an empty block of its own that no chunk's
// size counts (as dictzip and our writer do), or inside the last chunk.
enum class StreamEnd { AfterLastChunk, InLastChunk };

// A dictzip file: one gzip member whose chunks of chunkLength bytes are each compressed on their own (a full
// flush after each), with the random-access table of their compressed sizes in the header's "RA" field.
// chunkLengthInTable, when not 0, is written into the table instead (a lying header).
inline std::string Dictzip(std::string_view data, std::size_t chunkLength, std::size_t chunkLengthInTable = 0,
                           StreamEnd streamEnd = StreamEnd::AfterLastChunk) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    auto run = [&](std::string_view piece, int flush) {
        std::string out(deflateBound(&z, piece.size()) + 64, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        z.avail_in = static_cast<uInt>(piece.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        EXPECT_EQ(deflate(&z, flush), flush == Z_FINISH ? Z_STREAM_END : Z_OK);
        out.resize(out.size() - z.avail_out);
        return out;
    };
    std::vector<std::string> chunks;
    for (std::size_t pos = 0;; pos += chunkLength) {
        const auto piece = data.substr(std::min(pos, data.size()), chunkLength);
        const bool last = pos + chunkLength >= data.size();
        chunks.push_back(run(piece, last && streamEnd == StreamEnd::InLastChunk ? Z_FINISH : Z_FULL_FLUSH));
        if (last) {
            break;
        }
    }
    const std::string end = streamEnd == StreamEnd::AfterLastChunk ? run({}, Z_FINISH) : "";
    deflateEnd(&z);

    std::string ra =
        "RA" + LittleEndian(static_cast<std::uint32_t>(6 + 2 * chunks.size()), 2) + LittleEndian(1, 2) +
        LittleEndian(static_cast<std::uint32_t>(chunkLengthInTable ? chunkLengthInTable : chunkLength), 2) +
        LittleEndian(static_cast<std::uint32_t>(chunks.size()), 2);
    for (const auto& c : chunks) {
        ra += LittleEndian(static_cast<std::uint32_t>(c.size()), 2);
    }
    // FEXTRA and FNAME, mtime 0, best compression, Unix.
    std::string out = std::string("\x1F\x8B\x08\x0C\0\0\0\0\x02\x03", 10) +
                      LittleEndian(static_cast<std::uint32_t>(ra.size()), 2) + ra;
    out += std::string("d.dict", 7); // with its NUL
    for (const auto& c : chunks) {
        out += c;
    }
    out += end;
    out += LittleEndian(static_cast<std::uint32_t>(
                            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()))),
                        4);
    out += LittleEndian(static_cast<std::uint32_t>(data.size()), 4);
    return out;
}

} // namespace lexidor::test
