// What every format's reader shares: the one form of an input fault, the byte-order mark a UTF-8 text may open
// with, and the whole bytes of a small file (a StarDict .ifo or .idx).
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "lexidor/byte_buffer.h"

namespace lexidor::formats {

// A fault of the input, told as one line: `<file>: <fault>`, e.g. `x.idx: truncated entry 12 at byte 340`.
class InputError : public std::runtime_error {
public:
    InputError(const std::filesystem::path& file, const std::string& fault);
};

// The UTF-8 byte-order mark, which editors put before a text and readers pass over.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// A whole regular file's bytes (a named pipe, a device or a folder is refused at once). Throws InputError
// `<file>: cannot read (<reason>)`.
std::string ReadFile(const std::filesystem::path& file);
// The same in the buffer it is read into, for a large file that should not be copied.
std::unique_ptr<ByteBuffer> ReadFileBuffer(const std::filesystem::path& file);

// Opens file and lets it go again, so that a dictionary named by a file that is missing (or is a folder) says so
// before its other files are looked for. Throws InputError `<file>: cannot read (<reason>)`.
void CheckReadable(const std::filesystem::path& file);

// True for names ending in ".gz" or ".dz": data read through zlib (gzip, or dictzip by its chunk table).
bool IsCompressed(const std::filesystem::path& file);

} // namespace lexidor::formats
