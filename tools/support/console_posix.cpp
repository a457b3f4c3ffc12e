/*
 * Writes through stdio, whose buffering can delay an error until flush.
 */
#include "console.h"

namespace lexidor::tools {

bool WriteText(std::FILE* file, std::string_view utf8) {
    // Empty text succeeds without a call; a short count is failure.
    return utf8.empty() || std::fwrite(utf8.data(), 1, utf8.size(), file) == utf8.size();
}

} // namespace lexidor::tools
