/*
 * Turns a table of chunk sizes into gzip header bytes, and finds such a table again in a header's
 * extra field. Writing takes the table as given, so the caller keeps to kMaxChunks. Parsing checks
 * each length before reading what it covers.
 */
#include "shared/dictzip.h"

#include "shared/byte_order.h"

namespace lexidor::dictzip {

namespace {

// A 16-bit field of the header at at.
std::uint32_t Little16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(formats::ReadLittle(bytes.substr(at, 2)));
}

} // namespace

std::string Header(const ChunkTable& table) {
    const std::size_t chunks = table.sizes.size();
    std::string out;
    out.reserve(HeaderSize(chunks));
    out += "\x1F\x8B\x08\x04";                      // gzip, deflate, FEXTRA
    out.append(4, '\0');                            // no time: the same text gives the same bytes
    out += '\x02';                                  // best compression
    out += '\x03';                                  // Unix
    // One chunk gives an XLEN of 12 and a subfield length of 8: XLEN also counts the four bytes of
    // "RA" and that length.
    formats::AppendLittle(out, 10 + 2 * chunks, 2); // XLEN
    out += "RA";
    formats::AppendLittle(out, 6 + 2 * chunks, 2);
    formats::AppendLittle(out, 1, 2); // version
    formats::AppendLittle(out, table.chunkLength, 2);
    formats::AppendLittle(out, chunks, 2);
    for (const std::uint32_t size : table.sizes) {
        formats::AppendLittle(out, size, 2);
    }
    return out;
}

std::optional<ChunkTable> ParseExtraField(std::string_view extra) {
    std::optional<ChunkTable> table;
    for (std::size_t pos = 0; pos + 4 <= extra.size();) {
        const std::uint32_t length = Little16(extra, pos + 2);
        // The loop condition keeps pos + 4 within extra, so this subtraction cannot wrap.
        if (length > extra.size() - pos - 4) {
            return std::nullopt;
        }
        if (extra[pos] == 'R' && extra[pos + 1] == 'A') {
            if (length < 6 || Little16(extra, pos + 4) != 1) {
                return std::nullopt;
            }
            const std::uint32_t count = Little16(extra, pos + 8);
            if (Little16(extra, pos + 6) == 0 || count == 0 || length != 6 + 2 * count) {
                return std::nullopt;
            }
            // A second RA replaces the first, and the walk goes on: a later subfield that overruns
            // still rejects the whole field.
            table.emplace();
            table->chunkLength = Little16(extra, pos + 6);
            for (std::uint32_t i = 0; i < count; ++i) {
                table->sizes.push_back(Little16(extra, pos + 10 + 2 * i));
            }
        }
        pos += 4 + length;
    }
    return table;
}

} // namespace lexidor::dictzip
