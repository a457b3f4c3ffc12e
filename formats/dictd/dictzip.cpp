/*
 * Builds the gzip header of a dictzip file and reads its chunk table back. Header puts the size of
 * every compressed chunk into one "RA" subfield; ParseExtraField takes the extra field's contents
 * alone, without the gzip fields and XLEN before them.
 */
#include "dictd/dictzip.h"

namespace lexidor::dictzip {

namespace {

void PutLittle16(std::string& out, std::size_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

std::uint32_t Little16(std::string_view bytes, std::size_t at) {
    // Without the casts a byte of 0x80 or more could count as negative: CB E3 gives 0xE3CB, 58315.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

} // namespace

std::string Header(const ChunkTable& table) {
    const std::size_t chunks = table.sizes.size();
    std::string out;
    out.reserve(HeaderSize(chunks));
    out += "\x1F\x8B\x08\x04";         // gzip, deflate, FEXTRA
    out.append(4, '\0');               // no time: the same text gives the same bytes
    out += '\x02';                     // best compression
    out += '\x03';                     // Unix
    // Counts the subfield's 4-byte head too: 3 chunks give 16 here and 12 in the subfield's own
    // length.
    PutLittle16(out, 10 + 2 * chunks); // XLEN
    out += "RA";
    PutLittle16(out, 6 + 2 * chunks);
    PutLittle16(out, 1); // version
    PutLittle16(out, table.chunkLength);
    PutLittle16(out, chunks);
    for (const std::uint32_t size : table.sizes) {
        PutLittle16(out, size);
    }
    return out;
}

std::optional<ChunkTable> ParseExtraField(std::string_view extra) {
    std::optional<ChunkTable> table;
    for (std::size_t pos = 0; pos + 4 <= extra.size();) {
        const std::uint32_t length = Little16(extra, pos + 2);
        if (length > extra.size() - pos - 4) {
            return std::nullopt;
        }
        if (extra[pos] == 'R' && extra[pos + 1] == 'A') {
            if (length < 6 || Little16(extra, pos + 4) != 1) {
                return std::nullopt;
            }
            const std::uint32_t count = Little16(extra, pos + 8);
            // The count must match the length exactly, which also keeps the loop below inside the
            // subfield.
            if (Little16(extra, pos + 6) == 0 || count == 0 || length != 6 + 2 * count) {
                return std::nullopt;
            }
            table.emplace();
            table->chunkLength = Little16(extra, pos + 6);
            for (std::uint32_t i = 0; i < count; ++i) {
                table->sizes.push_back(Little16(extra, pos + 10 + 2 * i));
            }
        }
        // The walk goes on after "RA" too, so a later subfield that runs past the end still
        // rejects the table.
        pos += 4 + length;
    }
    return table;
}

} // namespace lexidor::dictzip
