/*
 * Turns the counts and examples gathered in an ImportSummary into the report the tool prints.
 * SummaryText builds one string from top to bottom: the opening line is written for every import,
 * and each later paragraph only when its count or text is not empty. A sentence is first chosen by
 * NGettext for its number, then filled by Format, so the number is handed over twice and must be
 * the same both times. The helpers before it supply the wording of skip reasons and field types
 * and the indented lists of characters. Nothing here changes the summary.
 */
#include "summary.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "headwords.h"
#include "i18n.h"

namespace lexidor::import {

namespace {

// Pads to at least four hex digits and lets longer values grow: 0x101 gives "U+0101", 0x1F600
// gives "U+1F600". Even eight digits need only 11 bytes with the prefix and the NUL, so the buffer
// is large enough.
std::string CodePoint(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// The names are only marked for translation here; the caller must pass the result through _() when
// it prints it. Case matters: 'w' is wiki markup, 'W' a sound. A letter not listed still gets a
// name, so the result is never null.
const char* FieldTypeName(char type) {
    switch (type) {
    case 'l':
        return N_("text in a local encoding");
    case 'k':
        return N_("vendor XML data");
    case 'w':
        return N_("wiki markup");
    case 'n':
        return N_("lexical database data");
    case 'r':
        return N_("resource list");
    case 'W':
        return N_("sound");
    case 'P':
        return N_("picture");
    case 'X':
        return N_("experimental data");
    default:
        return N_("unknown type");
    }
}

// "%s with an empty headword...%s": the count, the reason and the examples, in the form for the count.
const char* SkipText(SkipReason reason, std::size_t n) {
    // There is no default, so that a compiler which checks switches over enums can point out a
    // reason added without a text. The singular and plural are alike in English, yet both go
    // through NGettext because a translation may need different forms.
    switch (reason) {
    case SkipReason::EmptyHeadword:
        return tools::NGettext("%s with an empty headword or one of blanks alone%s",
                               "%s with an empty headword or one of blanks alone%s", n);
    case SkipReason::SeparatorInHeadword:
        return tools::NGettext("%s whose headword holds \"¤\"%s", "%s whose headword holds \"¤\"%s", n);
    case SkipReason::LineBreakInHeadword:
        return tools::NGettext("%s whose headword holds a line break (CR or LF) or a NUL%s",
                               "%s whose headword holds a line break (CR or LF) or a NUL%s", n);
    case SkipReason::NoSeparator:
        return tools::NGettext("%s without a tab or \"¤\" between word and meaning%s",
                               "%s without a tab or \"¤\" between word and meaning%s", n);
    }
    // Reached only for a value outside the enum. It keeps both placeholders, so the count and the
    // examples still show.
    return "%s%s";
}

// Characters by how often they were met, the commonest first: `  3 x "ā" (U+0101) -> "a", e.g. in "Māori"`.
std::string CharacterList(const std::map<char32_t, Cp1250Writer::Replaced>& characters) {
    // Holds pointers into the map instead of copies of its strings; they stay valid because the
    // map is const here and outlives the list.
    std::vector<std::pair<char32_t, const Cp1250Writer::Replaced*>> byCount;
    for (const auto& [c, r] : characters) {
        byCount.emplace_back(c, &r);
    }
    // The map yields characters by ascending code point, and a stable sort keeps that order among
    // equal counts, so the same import gives the same text each time.
    std::stable_sort(byCount.begin(), byCount.end(),
                     [](const auto& a, const auto& b) { return a.second->count > b.second->count; });
    // Limits the lines, not the characters counted: with 13 different characters, ten are listed
    // and the last line says "and 3 other characters".
    constexpr std::size_t kShown = 10;
    std::string text;
    for (std::size_t i = 0; i < byCount.size() && i < kShown; ++i) {
        const auto [c, r] = byCount[i];
        std::string what = _("invalid UTF-8");
        // U+FFFD is the key under which invalid UTF-8 is gathered, so it is named in words; there
        // is no single character to quote.
        if (c != 0xFFFD) {
            std::string character;
            AppendUtf8(character, c);
            what = Quoted(character) + " (" + CodePoint(c) + ")";
        }
        text += "  " +
                tools::Format(_("%s x %s -> \"%s\", e.g. in \"%s\""),
                              {std::to_string(r->count), what, r->with, r->example}) +
                "\n";
    }
    if (byCount.size() > kShown) {
        // Counts different characters, not how often they were met.
        const std::size_t others = byCount.size() - kShown;
        text += "  " +
                tools::Format(tools::NGettext("and %s other character", "and %s other characters", others),
                              {std::to_string(others)}) +
                "\n";
    }
    return text;
}

} // namespace

// Sums the full counts, not the sizes of the example lists, which hold only the first few. The
// total is worked out on each call, so there is no second number to keep in step with the map.
std::size_t ImportSummary::SkippedCount() const {
    std::size_t n = 0;
    for (const auto& [reason, examples] : skipped) {
        n += examples.count;
    }
    return n;
}

std::string SummaryText(const ImportSummary& s) {
    using tools::Format;
    using tools::NGettext;
    const auto number = [](std::size_t n) { return std::to_string(n); };
    // The opening sentence has three numbers, but NGettext chooses by one, so each part is formed
    // on its own and then inserted: 1, 0 and 5 give "1 entry written, 0 skipped, 5 characters
    // replaced".
    std::string text;
    // The sentences of the summary, each with the plural forms of its number.
    text += Format(_("Imported \"%s\": %s, %s, %s."),
                   {Printable(s.bookname),
                    Format(NGettext("%s entry written", "%s entries written", s.written), {number(s.written)}),
                    Format(NGettext("%s skipped", "%s skipped", s.SkippedCount()), {number(s.SkippedCount())}),
                    Format(NGettext("%s character replaced", "%s characters replaced", s.replacedCount),
                           {number(s.replacedCount)})}) +
            "\n";
    if (!s.encoding.empty()) {
        // The encoding's name is the table reader's, marked there.
        text += Format(_("Read as %s."), {Tr(s.encoding.c_str())}) + "\n";
    }
    // Gives a tail that fits straight after a phrase: nothing for no examples, otherwise `, e.g.
    // "a", "b"`. Only the first example finds the list empty and so brings the "e.g.".
    auto examples = [](const ImportSummary::Examples& e) {
        std::string list;
        for (const auto& example : e.examples) {
            list = list.empty() ? Format(_(", e.g. %s"), {example}) : list + ", " + example;
        }
        return list;
    };
    // The aliases are told only inside this sentence, within its brackets, and have a plural of
    // their own: "(00database..., and 2 other names for their articles, e.g. ...)". Without
    // aliases the insert is empty and the bracket closes at once.
    if (s.metaEntries > 0) {
        const std::string aliases =
            s.metaAliases.count == 0
                ? std::string()
                : Format(NGettext(", and %s other name for their articles%s",
                                  ", and %s other names for their articles%s", s.metaAliases.count),
                         {number(s.metaAliases.count), examples(s.metaAliases)});
        text += Format(NGettext("Not imported: %s entry describing the dictionary (00database...%s); its short name "
                                "is \"%s\", its URL \"%s\".",
                                "Not imported: %s entries describing the dictionary (00database...%s); its short name "
                                "is \"%s\", its URL \"%s\".",
                                s.metaEntries),
                       {number(s.metaEntries), aliases, s.bookname, s.url}) +
                "\n";
    }
    // A sentence about n things: %s for n, and a second %s for rest (the examples) where it has one.
    const auto sentence = [&](std::size_t n, const char* form, const std::string& rest) {
        // The form must have been chosen for the same n, or the noun would not agree with the
        // number. Forms without examples are called with an empty rest. Each call appends at once,
        // so the order of the calls is the order of the report.
        text += Format(form, {number(n), rest}) + "\n";
    };
    if (s.fromHeadLine.count > 0) {
        sentence(
            s.fromHeadLine.count,
            NGettext("Took %s headword as the first line of the article writes them, not as the index has them%s.",
                     "Took %s headwords as the first line of the article writes them, not as the index has them%s.",
                     s.fromHeadLine.count),
            examples(s.fromHeadLine));
    }
    if (s.keysKept.count > 0) {
        sentence(
            s.keysKept.count,
            NGettext("Kept %s headword as the index has them; the first line of the article does not repeat them%s.",
                     "Kept %s headwords as the index has them; the first line of the article does not repeat them%s.",
                     s.keysKept.count),
            examples(s.keysKept));
    }
    if (s.joined > 0) {
        sentence(s.joined,
                 NGettext("Joined %s entry to an earlier one, which has the same headword.",
                          "Joined %s entries to an earlier one, which has the same headword.", s.joined),
                 "");
    }
    // Three kinds of repetition are kept apart from here on: the same headword, offset and length
    // (an entry left out), the same article under another headword (made a variant), and an
    // identical article under the same headword (an article left out).
    if (s.duplicates.count > 0) {
        sentence(s.duplicates.count,
                 NGettext("Left out %s index entry identical to another one (headword, offset and length)%s.",
                          "Left out %s index entries identical to another one (headword, offset and length)%s.",
                          s.duplicates.count),
                 examples(s.duplicates));
    }
    if (s.sameArticle.count > 0) {
        sentence(s.sameArticle.count,
                 NGettext("Gave %s index entry that points at the article of another as a variant of its headword%s.",
                          "Gave %s index entries that point at the article of another as variants of its headword%s.",
                          s.sameArticle.count),
                 examples(s.sameArticle));
    }
    if (s.sameArticleTwice.count > 0) {
        sentence(s.sameArticleTwice.count,
                 NGettext("Left out %s article identical to one already given under the same headword%s.",
                          "Left out %s articles identical to one already given under the same headword%s.",
                          s.sameArticleTwice.count),
                 examples(s.sameArticleTwice));
    }
    if (s.trimmed.count > 0) {
        sentence(s.trimmed.count,
                 NGettext("Trimmed %s headword of blanks at their ends or between their words%s.",
                          "Trimmed %s headwords of blanks at their ends or between their words%s.", s.trimmed.count),
                 examples(s.trimmed));
    }
    if (s.trailingComma.count > 0) {
        sentence(s.trailingComma.count,
                 NGettext("Dropped the comma that ended the spellings of %s headword%s.",
                          "Dropped the comma that ended the spellings of %s headwords%s.", s.trailingComma.count),
                 examples(s.trailingComma));
    }
    // A bare count, with no examples collected for it; the sample in the sentence is fixed text.
    if (s.numericReferences > 0) {
        sentence(s.numericReferences,
                 NGettext("Decoded %s numeric character reference left in the text after its markup (\"&#8211;\" -> "
                          "\"–\").",
                          "Decoded %s numeric character references left in the text after its markup (\"&#8211;\" -> "
                          "\"–\").",
                          s.numericReferences),
                 "");
    }
    if (s.SkippedCount() > 0) {
        sentence(s.SkippedCount(), NGettext("Skipped %s entry:", "Skipped %s entries:", s.SkippedCount()), "");
        // The map is ordered by the enum, so the reasons appear in its order. Two empty headwords
        // and one with a separator give "Skipped 3 entries:" and then a line for 2 and a line for
        // 1.
        for (const auto& [reason, e] : s.skipped) {
            text += "  " + Format(SkipText(reason, e.count), {number(e.count), examples(e)}) + "\n";
        }
    }
    // Unlike the skipped total, this one is a field of its own beside the map, so whoever fills
    // the summary must raise both; with a total of zero the list is not printed.
    if (s.replacedCount > 0) {
        sentence(s.replacedCount,
                 NGettext("Replaced %s character that Windows-1250 cannot hold:",
                          "Replaced %s characters that Windows-1250 cannot hold:", s.replacedCount),
                 "");
        text += CharacterList(s.replaced);
    }
    // Kept apart from the replacements above although the list looks the same. The code point in
    // each line matters most here, since these characters are hard to tell by eye.
    if (s.changedCount > 0) {
        sentence(s.changedCount,
                 NGettext("Changed %s character to blanks (no-break spaces and control characters):",
                          "Changed %s characters to blanks (no-break spaces and control characters):", s.changedCount),
                 "");
        text += CharacterList(s.changed);
    }
    // Must stay below the sentences on trimming and replacing, because "these changes" refers back
    // to them. With "ā" replaced by "a", "Māori" becomes equal to "Maori".
    if (s.equalHeadwords.count > 0) {
        sentence(s.equalHeadwords.count,
                 NGettext("%s headword became equal to another one through these changes%s.",
                          "%s headwords became equal to another one through these changes%s.", s.equalHeadwords.count),
                 examples(s.equalHeadwords));
    }
    if (!s.fieldsLeftOut.empty()) {
        // No total is stored for the fields, so it is added up before the heading: 3 of 'W' and 2
        // of 'P' give 5. The lines below follow the order of the letters' codes, capitals first in
        // ASCII.
        std::size_t n = 0;
        for (const auto& [type, e] : s.fieldsLeftOut) {
            n += e.count;
        }
        sentence(n, NGettext("Left out %s field that holds no text:", "Left out %s fields that hold no text:", n), "");
        for (const auto& [type, e] : s.fieldsLeftOut) {
            // The type's letter is printed beside its name, so a field of unknown type can still
            // be identified.
            text += "  " +
                    Format(NGettext("%s of type '%s' (%s)%s", "%s of type '%s' (%s)%s", e.count),
                           {number(e.count), std::string(1, type), _(FieldTypeName(type)), examples(e)}) +
                    "\n";
        }
    }
    // Told although nothing failed: a .syn file holds further headwords, which the output then
    // lacks.
    if (!s.synonymsNotRead.empty()) {
        text += Format(_("Not read: the synonyms in %s; only the headwords of the .idx are imported."),
                       {s.synonymsNotRead}) +
                "\n";
    }
    // Never empty, because of the opening line, and already ended by a line break, since each
    // piece appended brings its own.
    return text;
}

} // namespace lexidor::import
