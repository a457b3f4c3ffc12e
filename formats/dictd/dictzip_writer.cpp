#include "dictd/dictzip_writer.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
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

// Runs deflate on input with flush until it has taken all of it, appending what it gives to out.
void Deflate(DeflateStream& stream, std::string_view input, int flush, std::string& out) {
    std::string buffer(deflateBound(&stream.z, static_cast<uLong>(input.size())) + 64, '\0');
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
        out.append(buffer.data(), buffer.size() - stream.z.avail_out);
    } while (stream.z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
}

// One chunk compressed alone. A full flush resets the compressor (no window, no hash, the output on a byte
// boundary), so a fresh stream per chunk gives the very bytes one stream flushed after each chunk gives; the chunks
// can then be compressed at once.
std::string CompressChunk(std::string_view chunk) {
    DeflateStream stream;
    std::string out;
    Deflate(stream, chunk, Z_FULL_FLUSH, out);
    if (out.size() > 0xFFFF) {
        throw std::runtime_error("zlib: a chunk grew beyond 64 KiB");
    }
    return out;
}

} // namespace

std::string Dictzip(std::string_view text) {
    constexpr std::size_t kHeaderFixed = 10 + 2 + 4 + 6;  // gzip header, XLEN, subfield head, VER CHLEN CHCNT
    constexpr std::size_t kMaxChunks = (0xFFFF - 10) / 2; // XLEN is 16 bits
    const std::size_t chunks = text.empty() ? 1 : (text.size() + kDictzipChunk - 1) / kDictzipChunk;
    if (chunks > kMaxChunks) {
        throw std::length_error("too large for dictzip: " + std::to_string(text.size()) + " bytes");
    }

    // Compress first, on every core: the header lists the compressed sizes. Every chunk ends in a full flush, the
    // last one too: readers inflate a chunk alone and expect no end of the stream inside it.
    std::vector<std::string> compressed(chunks);
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&] {
        try {
            for (std::size_t i; (i = next++) < chunks;) {
                compressed[i] = CompressChunk(text.substr(std::min(i * kDictzipChunk, text.size()), kDictzipChunk));
            }
        } catch (...) {
            const std::lock_guard lock(failureLock);
            failure = std::current_exception();
            next = chunks;
        }
    };
    const std::size_t helpers = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), chunks) - 1;
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < helpers; ++i) {
        threads.emplace_back(work);
    }
    work();
    for (auto& thread : threads) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    std::size_t bodySize = 0;
    for (const auto& chunk : compressed) {
        bodySize += chunk.size();
    }
    // The stream's last (empty) block follows, outside every chunk.
    std::string end;
    {
        DeflateStream stream;
        Deflate(stream, {}, Z_FINISH, end);
    }

    std::string out;
    out.reserve(kHeaderFixed + 2 * chunks + bodySize + end.size() + 8);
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
    for (const auto& chunk : compressed) {
        PutLittle16(out, chunk.size());
    }
    for (auto& chunk : compressed) {
        out += chunk;
        std::string().swap(chunk);
    }
    out += end;
    const uLong crc =
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
    PutLittle32(out, static_cast<std::uint32_t>(crc));
    PutLittle32(out, static_cast<std::uint32_t>(text.size() & 0xFFFFFFFFu));
    return out;
}

} // namespace lexidor::exporter
