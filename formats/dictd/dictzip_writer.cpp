#include "dictd/dictzip_writer.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <zlib.h>

namespace lexidor::exporter {

namespace {

void PutLittle16(std::string& out, std::size_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void PutLittle32(std::string& out, std::uint32_t value) {
    PutLittle16(out, value & 0xFFFF);
    PutLittle16(out, value >> 16);
}

struct DeflateStream {
    z_stream z{};
    DeflateStream() {
        // Raw deflate (negative window bits): the gzip header and trailer are written here, with the extra field.
        if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::runtime_error("zlib: cannot start compressing");
        }
    }
    ~DeflateStream() { deflateEnd(&z); }
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;
};

} // namespace

std::string Dictzip(std::string_view text) {
    constexpr std::size_t kHeaderFixed = 10 + 2 + 4 + 6;  // gzip header, XLEN, subfield head, VER CHLEN CHCNT
    constexpr std::size_t kMaxChunks = (0xFFFF - 10) / 2; // XLEN is 16 bits
    const std::size_t chunks = text.empty() ? 1 : (text.size() + kDictzipChunk - 1) / kDictzipChunk;
    if (chunks > kMaxChunks) {
        throw std::length_error("too large for dictzip: " + std::to_string(text.size()) + " bytes");
    }

    // Compress first: the header lists the compressed sizes.
    DeflateStream stream;
    std::string body;
    std::vector<std::size_t> sizes;
    sizes.reserve(chunks);
    std::string buffer(deflateBound(&stream.z, kDictzipChunk) + 64, '\0');
    // Runs deflate on input with flush until it has taken all of it and has room to spare.
    auto run = [&](std::string_view input, int flush) {
        stream.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        stream.z.avail_in = static_cast<uInt>(input.size());
        int status = Z_OK;
        do {
            stream.z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            stream.z.avail_out = static_cast<uInt>(buffer.size());
            status = deflate(&stream.z, flush);
            if (status == Z_STREAM_ERROR) {
                throw std::runtime_error("zlib: compressing failed");
            }
            body.append(buffer.data(), buffer.size() - stream.z.avail_out);
        } while (stream.z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    };
    for (std::size_t i = 0; i < chunks; ++i) {
        const std::size_t before = body.size();
        // Every chunk ends in a full flush, the last one too: readers inflate a chunk alone and expect no end of
        // the stream inside it. The stream's last (empty) block follows, outside every chunk.
        run(text.substr(std::min(i * kDictzipChunk, text.size()), kDictzipChunk), Z_FULL_FLUSH);
        const std::size_t size = body.size() - before;
        if (size > 0xFFFF) {
            throw std::runtime_error("zlib: a chunk grew beyond 64 KiB");
        }
        sizes.push_back(size);
    }
    run({}, Z_FINISH);

    std::string out;
    out.reserve(kHeaderFixed + 2 * chunks + body.size() + 8);
    out += "\x1F\x8B\x08\x04"; // gzip, deflate, FEXTRA
    PutLittle32(out, 0);       // no time: the same text gives the same bytes
    out += '\x02';             // best compression
    out += '\x03';             // Unix
    PutLittle16(out, 10 + 2 * chunks);
    out += "RA";
    PutLittle16(out, 6 + 2 * chunks);
    PutLittle16(out, 1); // version
    PutLittle16(out, kDictzipChunk);
    PutLittle16(out, chunks);
    for (const std::size_t size : sizes) {
        PutLittle16(out, size);
    }
    out += body;
    const uLong crc =
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
    PutLittle32(out, static_cast<std::uint32_t>(crc));
    PutLittle32(out, static_cast<std::uint32_t>(text.size() & 0xFFFFFFFFu));
    return out;
}

} // namespace lexidor::exporter
