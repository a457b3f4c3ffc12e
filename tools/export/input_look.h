// What the export looks for in its input before it writes anything: data that is no dictionary's text at all
// (compressed, UTF-16, binary), which it refuses, and a NUL byte, which ends the text for every reader of the
// file (the lines after it are never read), of which it warns.
//   "\x1F\x8B\x08..."                    -> refusal "is compressed (gzip), not a dictionary's text: ..."
//   "a¤b\r\nc¤d\0e¤f\r\ng¤h\r\n"         -> nul: on line 2, with the 10 bytes after it left out
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace lexidor::exporter {

struct NulCut {
    std::size_t line = 0;         // the NUL's line, counted from 1
    std::uint64_t bytesAfter = 0; // the bytes after it
};

struct InputLook {
    std::string refusal; // why the file is no dictionary's text, or ""
    std::optional<NulCut> nul;
};

// Reads the file once. Throws LoadError when it cannot be read.
InputLook LookAtInput(const std::filesystem::path& dat);

} // namespace lexidor::exporter
