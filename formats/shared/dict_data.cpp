#include "shared/dict_data.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <zlib.h>

#include "lexidor/byte_buffer.h" // ReadWholeFile
#include "lexidor/dictionary.h"
#include "lexidor/input_file.h"
#include "lexidor/platform.h"
#include "lexidor/translate.h"
#include "shared/byte_order.h"
#include "shared/dictzip.h"
#include "shared/input.h"

namespace lexidor::formats {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBlock = 1 << 16;
constexpr std::uint64_t kNoEnd = std::numeric_limits<std::uint64_t>::max();

class FileSource : public ByteSource {
public:
    explicit FileSource(const fs::path& file) try : file_(file), input_(file) {
    } catch (const LoadError& e) {
        throw InputError(file, Format(Tr("cannot read (%s)"), {e.Reason()}));
    }

    std::size_t ReadAt(std::uint64_t offset, char* into, std::size_t size) override {
        std::size_t done = 0;
        try {
            while (done < size) {
                const auto got = input_.ReadAt(offset + done, into + done, size - done);
                if (got == 0) {
                    break;
                }
                done += got;
            }
        } catch (const LoadError& e) {
            throw InputError(file_, Format(Tr("cannot read (%s)"), {e.Reason()}));
        }
        return done;
    }
    std::uint64_t Size() const override { return input_.SizeAtOpen(); }

private:
    fs::path file_;
    InputFile input_;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::size_t ReadAt(std::uint64_t offset, char* into, std::size_t size) override {
        if (offset >= bytes_.size()) {
            return 0;
        }
        const auto n = std::min<std::uint64_t>(size, bytes_.size() - offset);
        std::memcpy(into, bytes_.data() + offset, static_cast<std::size_t>(n));
        return static_cast<std::size_t>(n);
    }
    std::uint64_t Size() const override { return bytes_.size(); }

private:
    std::string_view bytes_;
};

// The end of [offset, offset + length), or kNoEnd when it does not fit in 64 bits (so lies beyond any end).
std::uint64_t RangeEnd(std::uint64_t offset, std::uint64_t length) {
    return length > kNoEnd - offset ? kNoEnd : offset + length;
}

class PlainData : public DictData {
public:
    explicit PlainData(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

    std::optional<std::string_view> Read(std::uint64_t offset, std::uint64_t length) override {
        const auto end = RangeEnd(offset, length);
        if (end > source_->Size()) {
            return std::nullopt;
        }
        // Entries mostly follow each other: one read of a block serves many of them.
        if (offset < start_ || end > start_ + window_.size()) {
            const auto size = std::min(source_->Size() - offset, std::max<std::uint64_t>(length, kBlock * 4));
            window_.resize(static_cast<std::size_t>(size));
            window_.resize(source_->ReadAt(offset, window_.data(), window_.size()));
            start_ = offset;
            if (window_.size() < length) {
                return std::nullopt; // the file has shrunk since it was opened
            }
        }
        return std::string_view(window_).substr(static_cast<std::size_t>(offset - start_),
                                                static_cast<std::size_t>(length));
    }
    std::uint64_t Size() override { return source_->Size(); }

private:
    std::unique_ptr<ByteSource> source_;
    std::string window_; // the file's bytes from start_ on
    std::uint64_t start_ = 0;
};

class Inflater {
public:
    explicit Inflater(int windowBits, const fs::path& file) {
        if (inflateInit2(&stream_, windowBits) != Z_OK) {
            throw InputError(file, Tr("cannot start zlib"));
        }
    }
    ~Inflater() { inflateEnd(&stream_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    z_stream* operator->() { return &stream_; }
    z_stream* get() { return &stream_; }

private:
    z_stream stream_{};
};

// zlib's own words for a broken stream (its inflate's messages, then zError's), marked so that the catalog holds
// them; zlib gives them in English only.
[[maybe_unused]] constexpr const char* kZlibMessages[] = {
    TrNoop("incorrect header check"),
    TrNoop("unknown compression method"),
    TrNoop("invalid window size"),
    TrNoop("unknown header flags set"),
    TrNoop("header crc mismatch"),
    TrNoop("invalid block type"),
    TrNoop("invalid stored block lengths"),
    TrNoop("too many length or distance symbols"),
    TrNoop("invalid code lengths set"),
    TrNoop("invalid bit length repeat"),
    TrNoop("invalid code -- missing end-of-block"),
    TrNoop("invalid literal/lengths set"),
    TrNoop("invalid distances set"),
    TrNoop("invalid literal/length code"),
    TrNoop("invalid distance code"),
    TrNoop("invalid distance too far back"),
    TrNoop("incorrect data check"),
    TrNoop("incorrect length check"),
    TrNoop("need dictionary"),
    TrNoop("stream end"),
    TrNoop("file error"),
    TrNoop("stream error"),
    TrNoop("data error"),
    TrNoop("insufficient memory"),
    TrNoop("buffer error"),
    TrNoop("incompatible version"),
};

// What zlib says of a failure, in the user's language where the catalog knows its words.
//   "incorrect header check" -> "nesprávná kontrola hlavičky"
const char* ZlibReason(z_stream* stream, int rc) {
    return Tr(stream->msg != nullptr ? stream->msg : zError(rc));
}

// Plain gzip: inflated from the start, kept up to the furthest byte asked for.
class GzipStreamData : public DictData {
public:
    GzipStreamData(std::unique_ptr<ByteSource> source, const fs::path& file)
        : source_(std::move(source)), file_(file), inflater_(16 + MAX_WBITS, file), in_(kBlock, '\0') {
        // The size the gzip trailer gives (modulo 2^32, the last member's only), capped at deflate's best ratio.
        unsigned char size[4] = {};
        if (source_->Size() >= 18 && source_->ReadAt(source_->Size() - 4, reinterpret_cast<char*>(size), 4) == 4) {
            const std::uint64_t stated = ReadLittle(std::string_view(reinterpret_cast<const char*>(size), 4));
            sizeHint_ = std::min(stated, source_->Size() * 1032);
        }
    }

    std::optional<std::string_view> Read(std::uint64_t offset, std::uint64_t length) override {
        const auto end = RangeEnd(offset, length);
        Fill(end);
        if (end > out_.size()) {
            return std::nullopt;
        }
        return std::string_view(out_).substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    }
    std::uint64_t Size() override {
        Fill(kNoEnd);
        return out_.size();
    }

private:
    [[noreturn]] void Broken(const std::string& why) const {
        throw InputError(file_, Format(Tr("broken gzip stream (%s)"), {why}));
    }

    void Fill(std::uint64_t until) {
        while (out_.size() < until && !ended_) {
            if (inflater_->avail_in == 0) {
                const auto got = source_->ReadAt(next_, in_.data(), in_.size());
                if (got == 0) {
                    Broken(next_ == 0 ? Tr("the file is empty") : Tr("the file ends inside it"));
                }
                next_ += got;
                inflater_->next_in = reinterpret_cast<Bytef*>(in_.data());
                inflater_->avail_in = static_cast<uInt>(got);
            }
            // Inflated straight into the room out_ has (at most a block), which is made first when there is none.
            if (out_.capacity() == out_.size()) {
                Grow(kBlock);
            }
            const std::size_t size = out_.size();
            const std::size_t room = std::min(out_.capacity() - size, kBlock);
            out_.resize(size + room);
            inflater_->next_out = reinterpret_cast<Bytef*>(out_.data() + size);
            inflater_->avail_out = static_cast<uInt>(room);
            const int rc = inflate(inflater_.get(), Z_NO_FLUSH);
            out_.resize(size + room - inflater_->avail_out);
            if (rc == Z_STREAM_END) {
                AfterMember();
            } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
                Broken(ZlibReason(inflater_.get(), rc));
            }
        }
    }

    // Room for more bytes. Where the trailer's size covers them, the whole of it at once: that spares the copies
    // and the spare half of a doubling string, and its pages are only touched as they fill, so a forged size
    // costs no memory. Otherwise by half again.
    void Grow(std::size_t more) {
        const std::size_t need = out_.size() + more;
        if (need <= out_.capacity()) {
            return;
        }
        out_.reserve(sizeHint_ >= need ? static_cast<std::size_t>(sizeHint_)
                                       : std::max(need, out_.capacity() + out_.capacity() / 2));
    }

    // At the end of a member: another one, zero padding to the end of the file (as gzip -d accepts), or the end.
    void AfterMember() {
        const std::uint64_t at = next_ - inflater_->avail_in;
        inflater_->avail_in = 0;
        next_ = at;
        unsigned char magic[2] = {};
        const auto got = source_->ReadAt(at, reinterpret_cast<char*>(magic), 2);
        if (got == 2 && magic[0] == 0x1F && magic[1] == 0x8B) {
            inflateReset(inflater_.get());
            return;
        }
        for (std::uint64_t pos = at;;) {
            const auto n = source_->ReadAt(pos, in_.data(), in_.size());
            if (n == 0) {
                break;
            }
            const auto nonZero =
                std::find_if(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(n), [](char c) { return c != 0; });
            if (nonZero != in_.begin() + static_cast<std::ptrdiff_t>(n)) {
                Broken(Format(Tr("unexpected data after its end at byte %s"), {std::to_string(at)}));
            }
            pos += n;
        }
        ended_ = true;
    }

    std::unique_ptr<ByteSource> source_;
    fs::path file_;
    Inflater inflater_;
    std::string in_, out_;
    std::uint64_t next_ = 0; // the next byte of the file to give zlib
    std::uint64_t sizeHint_ = 0;
    bool ended_ = false;
};

// The random-access table of a dictzip header (dictzip.h) and where each chunk lies in the file: the chunks follow
// each other from the end of the header.
struct ChunkTable {
    std::uint32_t chunkLength = 0;
    std::vector<std::uint64_t> offsets; // where each chunk starts in the file, and where the last one ends
};

// The most bytes an end of the stream after the last chunk may take: an empty fixed block takes 2, an empty stored
// one 5; a writer has no reason for more.
constexpr std::size_t kMaxStreamEnd = 16;

// Whether raw deflate data ends the stream and gives no byte: "" (the last chunk ended it), "\x03\x00".
bool EndsStreamEmpty(std::string_view end) {
    if (end.empty()) {
        return true;
    }
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return false;
    }
    char out[1];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(end.data()));
    stream.avail_in = static_cast<uInt>(end.size());
    stream.next_out = reinterpret_cast<Bytef*>(out);
    stream.avail_out = sizeof out;
    const int rc = inflate(&stream, Z_FINISH);
    const bool empty = rc == Z_STREAM_END && stream.avail_in == 0 && stream.avail_out == sizeof out;
    inflateEnd(&stream);
    return empty;
}

// The table when the gzip header holds one that fits the file; nullopt for any other gzip (read as a stream).
std::optional<ChunkTable> FindChunkTable(ByteSource& source) {
    unsigned char head[dictzip::kExtraStart];
    if (source.ReadAt(0, reinterpret_cast<char*>(head), sizeof head) != sizeof head || head[0] != 0x1F ||
        head[1] != 0x8B || head[2] != 8 || (head[3] & 0x04) == 0 || (head[3] & 0xE0) != 0) {
        return std::nullopt;
    }
    const unsigned flags = head[3];
    const auto extraLength = static_cast<std::uint32_t>(
        ReadLittle(std::string_view(reinterpret_cast<const char*>(head) + dictzip::kFixedHeader, 2)));
    std::string extra(extraLength, '\0');
    if (source.ReadAt(dictzip::kExtraStart, extra.data(), extra.size()) != extra.size()) {
        return std::nullopt;
    }
    const auto random = dictzip::ParseExtraField(extra);
    if (!random) {
        return std::nullopt;
    }
    std::optional<ChunkTable> table(ChunkTable{random->chunkLength, {}});
    // Past the name and the comment (each ended by a NUL) and the header's CRC.
    std::uint64_t at = dictzip::kExtraStart + extraLength;
    std::string piece(512, '\0');
    for (unsigned flag : {0x08u, 0x10u}) {
        for (bool ended = (flags & flag) == 0; !ended;) {
            const auto got = source.ReadAt(at, piece.data(), piece.size());
            if (got == 0) {
                return std::nullopt;
            }
            const auto nul = std::string_view(piece.data(), got).find('\0');
            ended = nul != std::string_view::npos;
            at += ended ? nul + 1 : got;
        }
    }
    if ((flags & 0x02) != 0) {
        at += 2;
    }
    table->offsets.push_back(at);
    for (auto size : random->sizes) {
        table->offsets.push_back(table->offsets.back() + size);
    }
    // The chunks and the gzip trailer (CRC and size) must lie in the file, with nothing between them but the end of
    // the deflate stream: dictzip flushes its last chunk like the others and finishes the stream after it, which
    // writes an empty last block (03 00) that no chunk's size counts. Anything else there, another member or
    // padding, only a stream reads.
    const std::uint64_t chunksEnd = table->offsets.back();
    if (chunksEnd > source.Size() || source.Size() - chunksEnd < 8 || source.Size() - chunksEnd - 8 > kMaxStreamEnd) {
        return std::nullopt;
    }
    std::string end(static_cast<std::size_t>(source.Size() - chunksEnd - 8), '\0');
    if (source.ReadAt(chunksEnd, end.data(), end.size()) != end.size() || !EndsStreamEmpty(end)) {
        return std::nullopt;
    }
    return table;
}

// A thread that inflates one chunk while the reader works on the one before: Start(k), then Take(k) waits for it.
// It has its own zlib stream and buffers; it reads the file only while the reader does not (the reader inflates a
// chunk itself only when Take has said no, after the thread has finished).
class ChunkAhead {
public:
    using Inflate = std::function<void(std::uint64_t, Inflater&, std::string&, std::string&)>;

    ChunkAhead(Inflate inflate, const fs::path& file)
        : inflate_(std::move(inflate)), inflater_(-MAX_WBITS, file), worker_([this] { Work(); }) {}
    ~ChunkAhead() {
        {
            const std::lock_guard guard(lock_);
            stop_ = true;
        }
        wake_.notify_one();
        worker_.join();
    }
    ChunkAhead(const ChunkAhead&) = delete;
    ChunkAhead& operator=(const ChunkAhead&) = delete;

    // Begins inflating chunk index.
    void Start(std::uint64_t index) {
        std::unique_lock guard(lock_);
        done_.wait(guard, [&] { return !busy_; });
        wanted_ = index;
        ready_ = false;
        failure_ = nullptr;
        busy_ = true;
        wake_.notify_one();
    }

    // Chunk index swapped into chunk when it is the one begun, once done (its fault thrown, if it had one); false
    // for any other, once the thread is idle.
    bool Take(std::uint64_t index, std::string& chunk) {
        std::unique_lock guard(lock_);
        done_.wait(guard, [&] { return !busy_; });
        if (!ready_ || wanted_ != index) {
            return false;
        }
        ready_ = false;
        if (failure_) {
            std::rethrow_exception(failure_);
        }
        chunk.swap(chunk_);
        return true;
    }

private:
    void Work() {
        std::unique_lock guard(lock_);
        for (;;) {
            wake_.wait(guard, [&] { return stop_ || (busy_ && !ready_); });
            if (stop_) {
                return;
            }
            const std::uint64_t index = wanted_;
            guard.unlock();
            std::exception_ptr failure;
            try {
                inflate_(index, inflater_, in_, chunk_);
            } catch (...) {
                failure = std::current_exception();
            }
            guard.lock();
            failure_ = failure;
            ready_ = true;
            busy_ = false;
            done_.notify_all();
        }
    }

    Inflate inflate_;
    Inflater inflater_;
    std::string in_, chunk_;
    std::mutex lock_;
    std::condition_variable wake_, done_;
    std::uint64_t wanted_ = 0;
    bool busy_ = false, ready_ = false, stop_ = false;
    std::exception_ptr failure_;
    std::thread worker_; // last: it starts when the rest is ready
};

class DictzipData : public DictData {
public:
    DictzipData(std::unique_ptr<ByteSource> source, ChunkTable table, const fs::path& file)
        : source_(std::move(source)), table_(std::move(table)), file_(file), inflater_(-MAX_WBITS, file) {}

    std::optional<std::string_view> Read(std::uint64_t offset, std::uint64_t length) override {
        const auto end = RangeEnd(offset, length);
        const std::uint64_t chunkLength = table_.chunkLength;
        const std::uint64_t full = (Chunks() - 1) * chunkLength; // the bytes before the last chunk
        if (end > full && end > Size()) {
            return std::nullopt;
        }
        if (length == 0) {
            return std::string_view();
        }
        const auto first = offset / chunkLength;
        const auto last = (end - 1) / chunkLength;
        if (first == last) {
            const auto& chunk = Chunk(first);
            return std::string_view(chunk).substr(static_cast<std::size_t>(offset - first * chunkLength),
                                                  static_cast<std::size_t>(length));
        }
        joined_.clear();
        joined_.reserve(static_cast<std::size_t>(length));
        for (auto i = first; i <= last; ++i) {
            const std::string_view chunk = Chunk(i);
            const auto from = i == first ? offset - i * chunkLength : 0;
            const auto to = i == last ? end - i * chunkLength : chunk.size();
            joined_.append(chunk.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
        }
        return std::string_view(joined_);
    }

    std::uint64_t Size() override { return (Chunks() - 1) * table_.chunkLength + Chunk(Chunks() - 1).size(); }
    void ReadInOrder() override {
        // A small dictionary is kept whole as before: inflating it again would cost more than holding it.
        if (ahead_ || sequential_ || Chunks() * table_.chunkLength <= kKeptWhole) {
            return;
        }
        kept_.clear();
        kept_.shrink_to_fit();
        recent_.clear();
        keptBytes_ = 0;
        try {
            ahead_ = std::make_unique<ChunkAhead>([this](std::uint64_t index, Inflater& inflater, std::string& in,
                                                         std::string& chunk) { Inflate(index, inflater, in, chunk); },
                                                  file_);
        } catch (const std::system_error&) {
            // No thread to be had: each chunk is inflated when it is read, slower, not wrong.
            sequential_ = true;
        }
    }

private:
    std::uint64_t Chunks() const { return table_.offsets.size() - 1; }

    [[noreturn]] void Broken(std::uint64_t index, const std::string& why) const {
        throw InputError(file_, Format(Tr("broken dictzip chunk %s of %s (%s)"),
                                       {std::to_string(index + 1), std::to_string(Chunks()), why}));
    }

    // Chunk index inflated. The chunks read are kept, the least recently used given up beyond kKeptBytes: an
    // index in another order than its data (FreeDict's) reads the chunks over and over, and each is inflated whole
    // for any entry in it, while a reader that goes from entry to entry keeps needing the one it has.
    const std::string& Chunk(std::uint64_t index) {
        if (ahead_ || sequential_) {
            return InOrder(index);
        }
        if (kept_.empty()) {
            kept_.resize(static_cast<std::size_t>(Chunks()));
        }
        Kept& kept = kept_[static_cast<std::size_t>(index)];
        if (kept.bytes) {
            recent_.splice(recent_.begin(), recent_, kept.age);
            return *kept.bytes;
        }
        std::unique_ptr<std::string> chunk;
        while (!recent_.empty() && keptBytes_ + table_.chunkLength > kKeptBytes) {
            Kept& oldest = kept_[static_cast<std::size_t>(recent_.back())];
            keptBytes_ -= oldest.bytes->capacity();
            chunk = std::move(oldest.bytes);
            recent_.pop_back();
        }
        if (!chunk) {
            chunk = std::make_unique<std::string>();
        }
        Inflate(index, inflater_, in_, *chunk);
        keptBytes_ += chunk->capacity();
        kept.bytes = std::move(chunk);
        recent_.push_front(index);
        kept.age = recent_.begin();
        return *kept.bytes;
    }

    // Chunk index when the chunks are read in order: the one the thread ahead inflated (the one after the last
    // read), else inflated here, the thread being idle; then the next one is begun.
    const std::string& InOrder(std::uint64_t index) {
        if (current_ == index) {
            return chunk_;
        }
        // The next one is begun only when this one follows the one before: a reader that skips chunks would
        // wait for one it does not read.
        const bool following = current_ != kNoEnd && index == current_ + 1;
        current_ = kNoEnd;
        if (!ahead_ || !ahead_->Take(index, chunk_)) {
            Inflate(index, inflater_, in_, chunk_);
        }
        current_ = index;
        if (ahead_ && following && index + 1 < Chunks()) {
            ahead_->Start(index + 1);
        }
        return chunk_;
    }

    void Inflate(std::uint64_t index, Inflater& inflater, std::string& in, std::string& chunk) const {
        const auto size = static_cast<std::size_t>(table_.offsets[index + 1] - table_.offsets[index]);
        in.resize(size);
        if (source_->ReadAt(table_.offsets[index], in.data(), size) != size) {
            Broken(index, Tr("the file ends inside it"));
        }
        // One byte of room more than a chunk holds, so that a chunk that inflates to more is caught.
        chunk.resize(table_.chunkLength + std::size_t{1});
        inflateReset(inflater.get());
        inflater->next_in = reinterpret_cast<Bytef*>(in.data());
        inflater->avail_in = static_cast<uInt>(size);
        inflater->next_out = reinterpret_cast<Bytef*>(chunk.data());
        inflater->avail_out = static_cast<uInt>(chunk.size());
        const int rc = inflate(inflater.get(), Z_SYNC_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            Broken(index, ZlibReason(inflater.get(), rc));
        }
        chunk.resize(chunk.size() - inflater->avail_out);
        const bool last = index + 1 == Chunks();
        if (chunk.size() > table_.chunkLength) {
            Broken(index, Format(Tr("it inflates to more than the %s bytes of a chunk"),
                                 {std::to_string(table_.chunkLength)}));
        }
        if (!last && chunk.size() != table_.chunkLength) {
            Broken(index, Format(Tr("it inflates to %s bytes, not the %s of a chunk"),
                                 {std::to_string(chunk.size()), std::to_string(table_.chunkLength)}));
        }
    }

    // Room for a dictionary of a quarter of a gigabyte held whole; a larger one read out of order is slower.
    static constexpr std::size_t kKeptBytes = std::size_t{256} << 20;
    static constexpr std::uint64_t kKeptWhole = std::uint64_t{2} << 20; // read in order, kept whole up to this
    struct Kept {
        std::unique_ptr<std::string> bytes; // null while not kept
        std::list<std::uint64_t>::iterator age;
    };

    std::unique_ptr<ByteSource> source_;
    ChunkTable table_;
    fs::path file_;
    Inflater inflater_;
    std::string in_, joined_;
    std::vector<Kept> kept_;          // by chunk
    std::list<std::uint64_t> recent_; // the kept chunks, the last used first
    std::size_t keptBytes_ = 0;
    // Read in order: the chunk being read, and the thread that inflates the next one (last, so that it stops
    // before the rest goes).
    bool sequential_ = false;
    std::uint64_t current_ = kNoEnd;
    std::string chunk_;
    std::unique_ptr<ChunkAhead> ahead_;
};

} // namespace

std::unique_ptr<ByteSource> OpenByteSource(const fs::path& file) {
    return std::make_unique<FileSource>(file);
}

std::unique_ptr<ByteSource> ByteSourceOf(std::string_view bytes) {
    return std::make_unique<MemorySource>(bytes);
}

InputError::InputError(const fs::path& file, const std::string& fault)
    : std::runtime_error(PathToUtf8(file) + ": " + fault) {}

bool IsCompressed(const fs::path& file) {
    const auto ext = file.extension();
    return ext == ".gz" || ext == ".dz";
}

std::unique_ptr<ByteBuffer> ReadFileBuffer(const fs::path& file) {
    try {
        return ReadWholeFile(file);
    } catch (const LoadError& e) {
        throw InputError(file, Format(Tr("cannot read (%s)"), {e.Reason()}));
    }
}

std::string ReadFile(const fs::path& file) {
    const auto bytes = ReadFileBuffer(file);
    return std::string(bytes->data(), bytes->size());
}

void CheckReadable(const fs::path& file) {
    try {
        InputFile probe(file);
    } catch (const LoadError& e) {
        throw InputError(file, Format(Tr("cannot read (%s)"), {e.Reason()}));
    }
}

std::unique_ptr<DictData> MakeDictData(std::unique_ptr<ByteSource> source, bool compressed, const fs::path& file) {
    if (!compressed) {
        return std::make_unique<PlainData>(std::move(source));
    }
    if (auto table = FindChunkTable(*source)) {
        return std::make_unique<DictzipData>(std::move(source), std::move(*table), file);
    }
    return std::make_unique<GzipStreamData>(std::move(source), file);
}

std::unique_ptr<DictData> OpenDictData(const fs::path& file) {
    return MakeDictData(OpenByteSource(file), IsCompressed(file), file);
}

} // namespace lexidor::formats
