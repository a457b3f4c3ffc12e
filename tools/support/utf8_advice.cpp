#include "utf8_advice.h"

#include "lexidor/cp1250.h"

namespace lexidor::tools {

std::string Utf8Advice(std::string_view character) {
    std::string misread;
    AppendCp1250AsUtf8(misread, character); // what a reader of Windows-1250 shows for its bytes
    return "is UTF-8, not Windows-1250: \"" + std::string(character) + "\" shows as \"" + misread +
           "\" and every accented letter as two wrong ones. Convert it: copy it to a name ending in .txt and run "
           "lexidor-import --force NAME.txt lexidor.dat";
}

} // namespace lexidor::tools
