#include "utf8_advice.h"

#include "lexidor/cp1250.h"
#include "tool.h"

namespace lexidor::tools {

std::string Utf8Advice(std::string_view character) {
    std::string misread;
    AppendCp1250AsUtf8(misread, character); // what a reader of Windows-1250 shows for its bytes
    return "is UTF-8, not Windows-1250: \"" + std::string(character) + "\" shows as \"" + misread +
           "\" and every accented letter as two wrong ones. Convert it: copy it to a name ending in .txt and run "
           "lexidor-import --force NAME.txt lexidor.dat";
}

void WarnIfUtf8(std::FILE* err, const char* program, const Utf8Watch& watch, const std::string& name) {
    if (watch.LooksUtf8()) {
        Warn(err, program, name + " " + Utf8Advice(watch.FirstCharacter()));
    }
}

} // namespace lexidor::tools
