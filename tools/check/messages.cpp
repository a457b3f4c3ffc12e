#include "messages.h"

#include <array>

#include "i18n.h"
#include "lexidor/cp1250.h"
#include "utf8_advice.h"

namespace lexidor::check {

namespace {

struct KindText {
    ProblemKind kind;
    const char* name;
    const char* message; // nullptr when the message tells a detail of the problem; in English, translated when told
};

constexpr std::array<KindText, kProblemKinds> kKindTexts = {{
    {ProblemKind::Utf8, "utf8", nullptr},
    {ProblemKind::NoSeparator, "no-separator",
     N_("no \"¤\" between word and meaning: the whole line is the meaning of an empty word")},
    {ProblemKind::EmptyLine, "empty-line", N_("empty line: no word and no meaning")},
    {ProblemKind::EmptyWord, "empty-word", N_("empty word before \"¤\"")},
    {ProblemKind::EmptyMeaning, "empty-meaning", N_("empty meaning after \"¤\"")},
    {ProblemKind::Duplicate, "duplicate", nullptr},
    {ProblemKind::Nul, "nul", nullptr},
    {ProblemKind::UndefinedByte, "undefined-byte", nullptr},
    {ProblemKind::Blanks, "blanks", nullptr},
    {ProblemKind::LineEnd, "line-end", nullptr},
    {ProblemKind::EmptyFile, "empty-file", nullptr},
}};

// The table is looked up by kind: each row stands at its kind's value.
constexpr bool InKindOrder() {
    for (std::size_t k = 0; k < kKindTexts.size(); ++k) {
        if (static_cast<std::size_t>(kKindTexts[k].kind) != k) {
            return false;
        }
    }
    return true;
}
static_assert(InKindOrder());

constexpr std::size_t kShownWord = 40; // bytes of a word a message quotes

std::string Quoted(std::string_view bytes, bool utf8) {
    std::string text = "\"";
    const bool cut = bytes.size() > kShownWord;
    if (cut) {
        bytes = bytes.substr(0, kShownWord);
        if (utf8) {
            while (!bytes.empty() && (static_cast<unsigned char>(bytes.back()) & 0xC0) == 0x80) {
                bytes.remove_suffix(1); // not in the middle of a character
            }
            if (!bytes.empty() && static_cast<unsigned char>(bytes.back()) >= 0xC0) {
                bytes.remove_suffix(1);
            }
        }
    }
    if (utf8) {
        text += bytes;
    } else {
        AppendCp1250AsUtf8(text, bytes);
    }
    return text + (cut ? "...\"" : "\"");
}

std::string Hex(unsigned char byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 15];
}

} // namespace

const char* ProblemName(ProblemKind kind) noexcept {
    const auto k = static_cast<std::size_t>(kind);
    return k < kKindTexts.size() ? kKindTexts[k].name : "";
}

// The messages a check tells once a line (the table's, the lone CR's, the formats of a byte, blanks, a duplicate)
// are translated at their first problem and kept: gettext looks a text up anew at every call, which cost more than
// all the rest of a check of a million lines of "¤". The language is chosen before the first problem.
const char* FixedMessage(ProblemKind kind) noexcept {
    static const std::array<const char*, kProblemKinds> kTranslated = [] {
        std::array<const char*, kProblemKinds> texts{};
        for (std::size_t k = 0; k < kKindTexts.size(); ++k) {
            texts[k] = kKindTexts[k].message != nullptr ? _(kKindTexts[k].message) : "";
        }
        return texts;
    }();
    const auto k = static_cast<std::size_t>(kind);
    return k < kTranslated.size() ? kTranslated[k] : "";
}

std::string Utf8Message(std::string_view firstCharacter) {
    return tools::Utf8Advice(_("the file"), firstCharacter);
}

const char* LoneCrMessage(bool lfCr) noexcept {
    static const char* const kLfCr = _("LF CR: the CR after the line break before makes this empty line; write CR LF");
    static const char* const kLoneCr = _("a lone CR ends this line; write CR LF");
    return lfCr ? kLfCr : kLoneCr;
}

std::string MixedLineEndsMessage(const char* odd, std::size_t oddCount, const char* usual, std::size_t usualCount,
                                 std::size_t usualFirst) {
    return tools::Format(
        _("mixed line ends: this line ends in %s (%s), %s in %s (the first is line %s)"),
        {odd, tools::Format(tools::NGettext("%s line does", "%s lines do", oddCount), {std::to_string(oddCount)}),
         tools::Format(tools::NGettext("%s line", "%s lines", usualCount), {std::to_string(usualCount)}), usual,
         std::to_string(usualFirst)});
}

std::string UndefinedByteMessage(unsigned char byte, std::size_t column) {
    static const char* const kFormat = _("byte %s at column %s has no character in Windows-1250");
    return tools::Format(kFormat, {Hex(byte), std::to_string(column)});
}

std::string BlanksMessage(std::string_view word, bool utf8) {
    static const char* const kFormat = _("blanks around the word %s: a lookup must type them too");
    return tools::Format(kFormat, {Quoted(word, utf8)});
}

std::string DuplicateMessage(std::string_view word, bool utf8, std::size_t firstLine) {
    static const char* const kFormat = _("duplicate headword %s (first at line %s)");
    return tools::Format(kFormat, {Quoted(word, utf8), std::to_string(firstLine)});
}

std::string NulMessage(std::uint64_t bytesAfter) {
    return tools::Format(tools::NGettext("a NUL byte: nothing after it is read (%s more byte)",
                                         "a NUL byte: nothing after it is read (%s more bytes)", bytesAfter),
                         {std::to_string(bytesAfter)});
}

std::string EmptyFileMessage(bool noBytes) {
    return noBytes ? _("the file is empty: a dictionary without entries")
                   : _("the file holds only line breaks: a dictionary without entries");
}

} // namespace lexidor::check
