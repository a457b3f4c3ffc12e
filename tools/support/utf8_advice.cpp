/*
 * Warns of a dictionary that reads as UTF-8: WarnIfUtf8 takes the verdict and sample character
 * from the watch, and Utf8Advice builds the sentence from them.
 */
#include "utf8_advice.h"

#include "i18n.h"
#include "lexidor/cp1250.h"
#include "tool.h"

namespace lexidor::tools {

std::string Utf8Advice(std::string_view subject, std::string_view character) {
    std::string misread;
    AppendCp1250AsUtf8(misread, character); // what a reader of Windows-1250 shows for its bytes
    // The values fill the three %s in this order, so a changed sentence must keep it.
    return Format(_("%s is UTF-8, not Windows-1250: \"%s\" shows as \"%s\" and every accented letter as two wrong "
                    "ones. Convert it: copy it to a name ending in .txt and run lexidor-import --force NAME.txt "
                    "lexidor.dat"),
                  {subject, character, misread});
}

void WarnIfUtf8(std::FILE* err, const char* program, const Utf8Watch& watch, const std::string& name) {
    // Without this verdict nothing is written and FirstCharacter is not asked.
    if (watch.LooksUtf8()) {
        Warn(err, program, Utf8Advice(name, watch.FirstCharacter()));
    }
}

} // namespace lexidor::tools
