#include "summary.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "headwords.h"

namespace lexidor::import {

namespace {

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string CodePoint(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

const char* FieldTypeName(char type) {
    switch (type) {
    case 'l':
        return "text in a local encoding";
    case 'k':
        return "vendor XML data";
    case 'w':
        return "wiki markup";
    case 'n':
        return "lexical database data";
    case 'r':
        return "resource list";
    case 'W':
        return "sound";
    case 'P':
        return "picture";
    case 'X':
        return "experimental data";
    default:
        return "unknown type";
    }
}

const char* SkipText(SkipReason reason) {
    switch (reason) {
    case SkipReason::EmptyHeadword:
        return "with an empty headword or one of blanks alone";
    case SkipReason::SeparatorInHeadword:
        return "whose headword holds \"¤\"";
    case SkipReason::LineBreakInHeadword:
        return "whose headword holds a line break (CR or LF) or a NUL";
    case SkipReason::NoSeparator:
        return "without a tab or \"¤\" between word and meaning";
    }
    return "";
}

// Characters by how often they were met, the commonest first: `  3 x "ā" (U+0101) -> "a", e.g. in "Māori"`.
std::string CharacterList(const std::map<char32_t, Cp1250Writer::Replaced>& characters) {
    std::vector<std::pair<char32_t, const Cp1250Writer::Replaced*>> byCount;
    for (const auto& [c, r] : characters) {
        byCount.emplace_back(c, &r);
    }
    std::stable_sort(byCount.begin(), byCount.end(),
                     [](const auto& a, const auto& b) { return a.second->count > b.second->count; });
    constexpr std::size_t kShown = 10;
    std::string text;
    for (std::size_t i = 0; i < byCount.size() && i < kShown; ++i) {
        const auto [c, r] = byCount[i];
        std::string what = "invalid UTF-8";
        if (c != 0xFFFD) {
            std::string character;
            AppendUtf8(character, c);
            what = Quoted(character) + " (" + CodePoint(c) + ")";
        }
        text += "  " + std::to_string(r->count) + " x " + what + " -> \"" + r->with + "\", e.g. in \"" + r->example +
                "\"\n";
    }
    if (byCount.size() > kShown) {
        text += "  and " + std::to_string(byCount.size() - kShown) + " other characters\n";
    }
    return text;
}

} // namespace

std::size_t ImportSummary::SkippedCount() const {
    std::size_t n = 0;
    for (const auto& [reason, examples] : skipped) {
        n += examples.count;
    }
    return n;
}

std::string SummaryText(const ImportSummary& s) {
    std::string text;
    text += "Imported \"" + Printable(s.bookname) + "\": " + Plural(s.written, "entry", "entries") + " written, " +
            std::to_string(s.SkippedCount()) + " skipped, " + Plural(s.replacedCount, "character", "characters") +
            " replaced.\n";
    if (!s.encoding.empty()) {
        text += "Read as " + s.encoding + ".\n";
    }
    auto examples = [](const ImportSummary::Examples& e) {
        std::string list;
        for (const auto& example : e.examples) {
            list += (list.empty() ? ", e.g. " : ", ") + example;
        }
        return list;
    };
    if (s.metaEntries > 0) {
        text +=
            "Not imported: " + Plural(s.metaEntries, "entry", "entries") + " describing the dictionary (00database...";
        if (s.metaAliases.count > 0) {
            text += ", and " + Plural(s.metaAliases.count, "other name", "other names") + " for their articles" +
                    examples(s.metaAliases);
        }
        text += "); its short name is \"" + s.bookname + "\", its URL \"" + s.url + "\".\n";
    }
    if (s.fromHeadLine.count > 0) {
        text += "Took " + Plural(s.fromHeadLine.count, "headword", "headwords") +
                " as the first line of the article writes them, not as the index has them" + examples(s.fromHeadLine) +
                ".\n";
    }
    if (s.keysKept.count > 0) {
        text += "Kept " + Plural(s.keysKept.count, "headword", "headwords") +
                " as the index has them; the first line of the article does not repeat them" + examples(s.keysKept) +
                ".\n";
    }
    if (s.joined > 0) {
        text += "Joined " + Plural(s.joined, "entry", "entries") + " to an earlier one, which has the same headword.\n";
    }
    if (s.duplicates.count > 0) {
        text += "Left out " + Plural(s.duplicates.count, "index entry", "index entries") +
                " identical to another one (headword, offset and length)" + examples(s.duplicates) + ".\n";
    }
    if (s.sameArticle.count > 0) {
        text += "Gave " + Plural(s.sameArticle.count, "index entry", "index entries") +
                " that point at the article of another as variants of its headword" + examples(s.sameArticle) + ".\n";
    }
    if (s.trimmed.count > 0) {
        text += "Trimmed " + Plural(s.trimmed.count, "headword", "headwords") +
                " of blanks at their ends or between their words" + examples(s.trimmed) + ".\n";
    }
    if (s.numericReferences > 0) {
        text += "Decoded " +
                Plural(s.numericReferences, "numeric character reference", "numeric character references") +
                " left in the text after its markup (\"&#8211;\" -> \"–\").\n";
    }
    if (s.SkippedCount() > 0) {
        text += "Skipped " + Plural(s.SkippedCount(), "entry", "entries") + ":\n";
        for (const auto& [reason, e] : s.skipped) {
            text += "  " + std::to_string(e.count) + " " + SkipText(reason) + examples(e) + "\n";
        }
    }
    if (s.replacedCount > 0) {
        text += "Replaced " + Plural(s.replacedCount, "character", "characters") + " that Windows-1250 cannot hold:\n";
        text += CharacterList(s.replaced);
    }
    if (s.changedCount > 0) {
        text += "Changed " + Plural(s.changedCount, "character", "characters") +
                " to blanks (no-break spaces and control characters):\n";
        text += CharacterList(s.changed);
    }
    if (s.equalHeadwords.count > 0) {
        text += Plural(s.equalHeadwords.count, "headword", "headwords") +
                " became equal to another one through these changes" + examples(s.equalHeadwords) + ".\n";
    }
    if (!s.fieldsLeftOut.empty()) {
        std::size_t n = 0;
        for (const auto& [type, e] : s.fieldsLeftOut) {
            n += e.count;
        }
        text += "Left out " + Plural(n, "field", "fields") + " that hold no text:\n";
        for (const auto& [type, e] : s.fieldsLeftOut) {
            text += "  " + std::to_string(e.count) + " of type '" + std::string(1, type) + "' (" + FieldTypeName(type) +
                    ")" + examples(e) + "\n";
        }
    }
    if (!s.synonymsNotRead.empty()) {
        text += "Not read: the synonyms in " + s.synonymsNotRead + "; only the headwords of the .idx are imported.\n";
    }
    return text;
}

} // namespace lexidor::import
