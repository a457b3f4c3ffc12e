// Reading a dictionary's files only as far as the index asks: the article data (.dict plain, .dict.dz as dictzip
// or plain gzip) a range at a time, so that memory follows what the entries need and never what a compressed
// file claims to hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lexidor::formats {

// The bytes of one input, read where they are needed: a file, or bytes already in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to size bytes from offset; fewer only at the end. Throws InputError `<file>: cannot read (<reason>)`.
    virtual std::size_t ReadAt(std::uint64_t offset, char* into, std::size_t size) = 0;
    // The size when it was opened.
    virtual std::uint64_t Size() const = 0;
};

// A regular file (a link to one is fine). Anything else, a named pipe, a device or a folder, is refused at once
// with InputError `<file>: cannot read (Not a regular file)`, by the same check as every dictionary core reads,
// so that a pipe named like a dictionary never blocks and /dev/zero is never read.
std::unique_ptr<ByteSource> OpenByteSource(const std::filesystem::path& file);
// Bytes in memory; they must outlive the source.
std::unique_ptr<ByteSource> ByteSourceOf(std::string_view bytes);

// The uncompressed bytes of a dictionary's data, a range at a time.
//  - plain: read at the range's place;
//  - dictzip (gzip with a random-access table of its chunks in the header, the stream's empty last block after
//    them as dictzip writes it): only the chunks the range covers are inflated, each on its own, as dictd reads
//    them, and kept for the next ranges up to a quarter of a gigabyte (or read in order: ReadInOrder);
//  - other gzip (several members, zero padding after the last as gzip -d accepts): inflated from the start and
//    kept only up to the furthest byte asked for so far.
// So a gzip bomb behind a one-byte entry costs about one chunk, not what the bomb inflates to.
class DictData {
public:
    virtual ~DictData() = default;
    // Bytes [offset, offset + length): nullopt when they run past the end (Size() then says where that is). The
    // view stays valid until the next call. Throws InputError `<file>: broken gzip stream (...)` or
    // `<file>: broken dictzip chunk N (...)` for damaged compressed data, or when the file cannot be read.
    virtual std::optional<std::string_view> Read(std::uint64_t offset, std::uint64_t length) = 0;
    // The uncompressed size. Plain gzip is read to its end for it (and kept), so ask only after a Read failed.
    virtual std::uint64_t Size() = 0;
    // The ranges asked for from now on mostly follow the order of the data, each at or after the one before: a
    // dictzip then keeps only the chunk being read (none of the chunks kept so far) and inflates the next one
    // meanwhile, on a thread of its own (one of at most 2 MiB inflated is kept whole as before, which costs less
    // than inflating it again). A range out of that order is read all the same, only slower. The others read as
    // before.
    virtual void ReadInOrder() {}
};

// compressed: gzip, as a dictzip when its header holds a consistent chunk table, else as a stream; file names it
// in messages.
std::unique_ptr<DictData> MakeDictData(std::unique_ptr<ByteSource> source, bool compressed,
                                       const std::filesystem::path& file);
// The file by its name: ".dz" and ".gz" are compressed (IsCompressed).
std::unique_ptr<DictData> OpenDictData(const std::filesystem::path& file);

} // namespace lexidor::formats
