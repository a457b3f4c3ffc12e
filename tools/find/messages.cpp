#include "messages.h"

#include "i18n.h"
#include "lexidor/fold.h"
#include "tool.h"
#include "utf8_advice.h"

namespace lexidor::find {

namespace {

// Why a query has no Windows-1250 form: "a character that Windows-1250 cannot hold (U+0101) at byte 3".
std::string QueryFailureText(const Cp1250Failure& failure) {
    const std::string offset = std::to_string(failure.offset);
    if (failure.reason == Cp1250Failure::kNoForm) {
        char character[16];
        std::snprintf(character, sizeof character, "U+%04X", static_cast<unsigned>(failure.character));
        static const char* const kNoForm = _("a character that Windows-1250 cannot hold (%s) at byte %s");
        return tools::Format(kNoForm, {character, offset});
    }
    static const char* const kNotUtf8 = _("bytes that are not UTF-8 at byte %s");
    return tools::Format(kNotUtf8, {offset});
}

} // namespace

void Message(std::FILE* err, const std::string& text) {
    tools::Tell(err, kProgram, text);
}

// The refusals of a query are translated once: --batch may refuse every one of a million queries.
std::string QueryRefusal(const Cp1250Failure& failure) {
    static const char* const kFormat = _("the query has %s, so nothing matches");
    return tools::Format(kFormat, {QueryFailureText(failure)});
}

// The letter a query of the letter mode lists (ListedLetter), the query in UTF-8 as typed.
std::optional<char> ListedQueryLetter(std::string_view utf8) {
    const std::optional<std::string> cp1250 = Utf8ToCp1250(utf8);
    return cp1250 ? ListedLetter(*cp1250) : std::nullopt;
}

std::string QuotedList(const std::vector<std::string>& headwords) {
    std::string list;
    for (std::size_t i = 0; i < headwords.size(); ++i) {
        // TRANSLATORS: a headword quoted, then each further one added to the list.
        list = i == 0                     ? tools::Format(_("\"%s\""), {headwords[i]})
               : i + 1 < headwords.size() ? tools::Format(_("%s, \"%s\""), {list, headwords[i]})
                                          : tools::Format(_("%s and \"%s\""), {list, headwords[i]});
    }
    return list;
}

std::string LetterRefusal(std::string_view utf8) {
    static const char* const kFormat = _("-m letter takes one letter, A-Z or a Czech accented one listed under its "
                                         "base letter (č under C), not \"%s\"");
    return tools::Format(kFormat, {utf8});
}

void WarnIfUtf8(const Utf8Watch& watch, const std::string& name, std::FILE* err) {
    tools::WarnIfUtf8(err, kProgram, watch, name);
}

} // namespace lexidor::find
