// The dictzip header, read and written here only: a gzip header (deflate, FEXTRA) whose extra field holds the
// random-access subfield "RA": version 1, the uncompressed length of every chunk but the last (CHLEN), the count of
// chunks (CHCNT) and the compressed size of each, all 16-bit little-endian.
//
//   1F 8B 08 04 | MTIME 00 00 00 00 | XFL 02 | OS 03 | XLEN | 'R' 'A' | LEN | VER 01 00 | CHLEN | CHCNT | sizes...
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexidor::dictzip {

// The gzip header's fixed part before XLEN, and XLEN itself.
inline constexpr std::size_t kFixedHeader = 10;
inline constexpr std::size_t kExtraStart = kFixedHeader + 2;
// The most chunks an extra field can list: XLEN is 16 bits and holds the subfield's head (4) and RA's (6) too.
inline constexpr std::size_t kMaxChunks = (0xFFFF - 10) / 2;

struct ChunkTable {
    std::uint32_t chunkLength = 0;    // the uncompressed length of every chunk but the last
    std::vector<std::uint32_t> sizes; // the compressed size of each chunk
    bool operator==(const ChunkTable&) const = default;
};

// The whole header as the writer makes it: no time, "best compression", Unix, the RA subfield alone; its size is
// HeaderSize(sizes.size()). The chunks follow it.
std::string Header(const ChunkTable& table);
constexpr std::size_t HeaderSize(std::size_t chunks) {
    return kExtraStart + 4 + 6 + 2 * chunks;
}

// The RA subfield among the subfields of an extra field (XLEN bytes from kExtraStart); nullopt when there is none,
// when a subfield runs past the field, or when RA is not version 1 with a chunk length and as many sizes as its
// count says.
std::optional<ChunkTable> ParseExtraField(std::string_view extra);

} // namespace lexidor::dictzip
