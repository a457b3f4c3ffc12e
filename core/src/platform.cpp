/*
 * Places the data file beside the executable and converts paths to and from UTF-8 strings,
 * whatever the native path encoding.
 */
#include "lexidor/platform.h"

namespace lexidor {

std::filesystem::path DataFilePath() {
    return ExecutableDir() / "lexidor.dat";
}

std::string PathToUtf8(const std::filesystem::path& path) {
    const auto text = path.u8string();
    return {text.begin(), text.end()};
}

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace lexidor
