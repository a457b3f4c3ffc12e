#include "shared/dictzip_writer.h"

#include <algorithm>
#include <system_error>

#include <zlib.h>

#include "lexidor/translate.h"
#include "shared/byte_order.h"
#include "shared/dictzip.h"

namespace lexidor::formats {

namespace {

struct DeflateStream {
    z_stream z{};
    DeflateStream() {
        // Raw deflate (negative window bits): the gzip header and trailer are written here, with the extra field.
        if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::runtime_error(Tr("zlib: cannot start compressing"));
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
            throw std::runtime_error(Tr("zlib: compressing failed"));
        }
        out.append(buffer.data(), buffer.size() - stream.z.avail_out);
    } while (stream.z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
}

// One chunk compressed alone. A full flush resets the compressor (no window, no hash, the output on a byte
// boundary), so a fresh stream per chunk (deflateReset makes one) gives the very bytes one stream flushed after
// each chunk gives; the chunks can then be compressed at once.
void CompressChunk(DeflateStream& stream, std::string_view chunk, std::string& out) {
    if (deflateReset(&stream.z) != Z_OK) {
        throw std::runtime_error(Tr("zlib: cannot start compressing"));
    }
    out.clear();
    Deflate(stream, chunk, Z_FULL_FLUSH, out);
    if (out.size() > 0xFFFF) {
        throw std::runtime_error(Tr("zlib: a chunk grew beyond 64 KiB"));
    }
}

std::uint32_t Crc(std::string_view text) {
    return static_cast<std::uint32_t>(
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

} // namespace

DictzipWriter::DictzipWriter(ByteSink& out, std::uint64_t length)
    : out_(out), length_(length), chunks_(length == 0 ? 1 : (length + kDictzipChunk - 1) / kDictzipChunk),
      crc_(Crc({})) {
    if (chunks_ > dictzip::kMaxChunks) {
        throw std::length_error(Format(Tr("too large for dictzip: %s bytes"), {std::to_string(length)}));
    }
    // The header's place, written over at the end.
    out_.Write(std::string(dictzip::HeaderSize(chunks_), '\0'));
    sizes_.reserve(chunks_);
    const std::size_t threads = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), chunks_);
    for (std::size_t i = 0; i < threads; ++i) {
        try {
            workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            if (workers_.empty()) {
                throw;
            }
            break; // fewer threads than cores: slower, not wrong
        }
    }
}

DictzipWriter::~DictzipWriter() {
    {
        const std::lock_guard guard(lock_);
        stop_ = true;
    }
    work_.notify_all();
    for (auto& worker : workers_) {
        worker.join();
    }
}

void DictzipWriter::Work() {
    try {
        DeflateStream stream;
        for (;;) {
            Job* job = nullptr;
            {
                std::unique_lock guard(lock_);
                work_.wait(guard, [&] { return stop_ || !queue_.empty(); });
                if (stop_) {
                    return;
                }
                job = queue_.front();
                queue_.pop_front();
            }
            CompressChunk(stream, job->text, job->compressed);
            job->crc = Crc(job->text);
            {
                const std::lock_guard guard(lock_);
                job->done = true;
            }
            done_.notify_all();
        }
    } catch (...) {
        {
            const std::lock_guard guard(lock_);
            if (!failure_) {
                failure_ = std::current_exception();
            }
        }
        done_.notify_all();
    }
}

void DictzipWriter::Write(std::string_view text) {
    written_ += text.size();
    while (!text.empty()) {
        if (!current_) {
            current_ = std::make_unique<Job>();
            current_->text.reserve(kDictzipChunk);
        }
        const std::size_t take = std::min(text.size(), kDictzipChunk - current_->text.size());
        current_->text.append(text.substr(0, take));
        text.remove_prefix(take);
        if (current_->text.size() == kDictzipChunk) {
            Submit();
        }
    }
}

void DictzipWriter::Submit() {
    if (submitted_ == chunks_) {
        throw std::runtime_error(Tr("the text is longer than told"));
    }
    ++submitted_;
    {
        const std::lock_guard guard(lock_);
        queue_.push_back(current_.get());
        inFlight_.push_back(std::move(current_));
    }
    work_.notify_one();
    // A few chunks per worker in flight: enough that no worker waits, few enough that the memory stays small.
    Drain(2 * workers_.size() + 2);
}

void DictzipWriter::Drain(std::size_t keep) {
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock guard(lock_);
            done_.wait(guard, [&] { return failure_ || inFlight_.size() <= keep || inFlight_.front()->done; });
            if (failure_) {
                std::rethrow_exception(failure_);
            }
            if (inFlight_.empty() || !inFlight_.front()->done) {
                return;
            }
            job = std::move(inFlight_.front());
            inFlight_.pop_front();
        }
        out_.Write(job->compressed);
        sizes_.push_back(static_cast<std::uint32_t>(job->compressed.size()));
        crc_ = static_cast<std::uint32_t>(crc32_combine(crc_, job->crc, static_cast<z_off_t>(job->text.size())));
    }
}

void DictzipWriter::Finish() {
    // Every chunk ends in a full flush, the last one too: readers inflate a chunk alone and expect no end of the
    // stream inside it. An empty text is one empty chunk.
    if (current_ || submitted_ == 0) {
        if (!current_) {
            current_ = std::make_unique<Job>();
        }
        Submit();
    }
    Drain(0);
    if (written_ != length_ || sizes_.size() != chunks_) {
        throw std::runtime_error(Tr("the text is not as long as told"));
    }
    // The stream's last (empty) block follows, outside every chunk.
    std::string end;
    {
        DeflateStream stream;
        Deflate(stream, {}, Z_FINISH, end);
    }
    AppendLittle(end, crc_, 4);
    AppendLittle(end, length_ & 0xFFFFFFFFu, 4);
    out_.Write(end);
    out_.WriteAt(0, dictzip::Header({static_cast<std::uint32_t>(kDictzipChunk), sizes_}));
}

std::string Dictzip(std::string_view text) {
    MemoryFiles files;
    ByteSink& out = files.Create("");
    DictzipWriter writer(out, text.size());
    writer.Write(text);
    writer.Finish();
    return std::move(files.files.front().bytes);
}

} // namespace lexidor::formats
