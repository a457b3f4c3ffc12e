// Writing dictzip: gzip that can be read from any point. The text is cut into chunks of kDictzipChunk bytes, each
// compressed so that it can be inflated alone (a full flush after it), and the compressed size of every chunk is
// listed in the "RA" extra field of the gzip header. Any gzip reader inflates the whole; dictd and StarDict
// readers jump to the chunk that holds an article.
//
//   Dictzip("abc") -> 1F 8B 08 04 <mtime 0> 02 03 | XLEN 0C 00 | 'R' 'A' 08 00 | VER 01 00 CHLEN CB E3 CHCNT 01 00
//                     | size of chunk 0 | deflate data | CRC-32 | 03 00 00 00
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lexidor::exporter {

// dictzip's own chunk length: its compressed form stays below the 16-bit limit of a chunk's size even when the
// text does not compress at all.
inline constexpr std::size_t kDictzipChunk = 58315;

// The dictzip form of text. Throws std::length_error when the text needs more chunks than the header can list
// (about 1.9 GB), std::runtime_error when zlib fails.
std::string Dictzip(std::string_view text);

} // namespace lexidor::exporter
