#include "messages.h"

#include "lexidor/fold.h"
#include "tool.h"
#include "utf8_advice.h"

namespace lexidor::find {

namespace {

// Why a query has no Windows-1250 form: "a character that Windows-1250 cannot hold (U+0101) at byte 3".
std::string QueryFailureText(const Cp1250Failure& failure) {
    char what[64];
    if (failure.reason == Cp1250Failure::kNoForm) {
        std::snprintf(what, sizeof what, "a character that Windows-1250 cannot hold (U+%04X)",
                      static_cast<unsigned>(failure.character));
    } else {
        std::snprintf(what, sizeof what, "bytes that are not UTF-8");
    }
    return std::string(what) + " at byte " + std::to_string(failure.offset);
}

} // namespace

void Message(std::FILE* err, const std::string& text) {
    tools::Tell(err, kProgram, text);
}

std::string QueryRefusal(const Cp1250Failure& failure) {
    return "the query has " + QueryFailureText(failure) + ", so nothing matches";
}

// The letter a query of the letter mode lists (ListedLetter), the query in UTF-8 as typed.
std::optional<char> ListedQueryLetter(std::string_view utf8) {
    const std::optional<std::string> cp1250 = Utf8ToCp1250(utf8);
    return cp1250 ? ListedLetter(*cp1250) : std::nullopt;
}

std::string LetterRefusal(std::string_view utf8) {
    return "-m letter takes one letter, A-Z or a Czech accented one listed under its base letter (č under C), not \"" +
           std::string(utf8) + "\"";
}

void WarnIfUtf8(const Utf8Watch& watch, const std::string& name, std::FILE* err) {
    tools::WarnIfUtf8(err, kProgram, watch, name);
}

} // namespace lexidor::find
