#include "importer.h"

#include <algorithm>
#include <cstdio>

#include "dict_data.h"
#include "dictd.h"
#include "lexidor/cp1250.h"
#include "lexidor/platform.h"
#include "stardict.h"

namespace lexidor::import {

namespace {

constexpr std::size_t kExamples = 3;

// The headword as it may be shown on a terminal: invalid UTF-8 becomes U+FFFD, control characters "\xNN".
std::string Printable(std::string_view utf8) {
    std::string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t c = DecodeUtf8(utf8, pos);
        if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
            out += hex;
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

void Note(ImportSummary::Examples& examples, std::string example) {
    if (examples.count++ < kExamples) {
        examples.examples.push_back(std::move(example));
    }
}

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
        return "with an empty headword";
    case SkipReason::SeparatorInHeadword:
        return "whose headword holds \"¤\"";
    case SkipReason::LineBreakInHeadword:
        return "whose headword holds a line break (CR or LF) or a NUL";
    }
    return "";
}

// Why a headword cannot be written (it would break the line format); nullopt when it can.
std::optional<SkipReason> CheckHeadword(std::string_view word) {
    if (word.empty()) {
        return SkipReason::EmptyHeadword;
    }
    if (word.find("\xC2\xA4") != std::string_view::npos) {
        return SkipReason::SeparatorInHeadword;
    }
    // A NUL ends the text of a dictionary when it is read, so it would cut off every entry after it.
    if (word.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        return SkipReason::LineBreakInHeadword;
    }
    return std::nullopt;
}

void NoteSkipped(ImportSummary& summary, SkipReason reason, const std::string& number, const std::string& word) {
    Note(summary.skipped[reason], word.empty() ? number : "\"" + word + "\" (" + number + ")");
}

} // namespace

std::size_t ImportSummary::SkippedCount() const {
    std::size_t n = 0;
    for (const auto& [reason, examples] : skipped) {
        n += examples.count;
    }
    return n;
}

ImportSummary ImportStarDict(const std::filesystem::path& ifo, std::string& out, const ImportProgress& progress) {
    const auto files = FindFiles(ifo);
    const auto info = ParseIfo(ReadFile(files.ifo), files.ifo);

    // The .idx is read only as far as the .ifo says it goes, and one byte more to see that it ends there.
    const auto idxData = OpenDictData(files.idx);
    const bool longer = idxData->Read(info.idxfilesize, 1).has_value();
    const auto idx = longer ? std::nullopt : idxData->Read(0, info.idxfilesize);
    if (!idx) {
        throw InputError(
            files.idx,
            "holds " + (longer ? "more than " + std::to_string(info.idxfilesize) : std::to_string(idxData->Size())) +
                " bytes, but the .ifo says idxfilesize=" + std::to_string(info.idxfilesize));
    }
    const auto entries = ParseIdx(*idx, info.idxoffsetbits, files.idx);
    if (entries.size() != info.wordcount) {
        throw InputError(files.idx, "holds " + std::to_string(entries.size()) +
                                        " entries, but the .ifo says wordcount=" + std::to_string(info.wordcount));
    }

    const auto dict = OpenDictData(files.dict);

    ImportSummary summary;
    summary.bookname = info.bookname;
    summary.entries = entries.size();
    Cp1250Writer writer;
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        const std::string number = "entry " + std::to_string(i + 1);
        std::string headword = entry.word;
        summary.numericReferences += DecodeNumericReferences(headword);
        const std::string word = Printable(headword);
        const auto article = dict->Read(entry.offset, entry.size);
        if (!article) {
            throw InputError(files.dict, number + " \"" + word + "\" lies beyond the end of the file (offset " +
                                             std::to_string(entry.offset) + ", size " + std::to_string(entry.size) +
                                             ", file size " + std::to_string(dict->Size()) + ")");
        }
        std::vector<Field> fields;
        try {
            fields = SplitFields(*article, info.sametypesequence);
        } catch (const InputError&) {
            throw;
        } catch (const std::exception& e) {
            throw InputError(files.dict, number + " \"" + word + "\": " + e.what());
        }

        if (const auto skip = CheckHeadword(headword)) {
            NoteSkipped(summary, *skip, number, word);
        } else {
            texts.clear();
            for (const auto& field : fields) {
                if (IsTextField(field.type)) {
                    texts.push_back(FlattenField(field.type, field.data));
                    if (IsMarkupField(field.type)) {
                        summary.numericReferences += DecodeNumericReferences(texts.back());
                    }
                } else {
                    Note(summary.fieldsLeftOut[field.type], "\"" + word + "\"");
                }
            }
            writer.AppendText(out, headword, word);
            out += '\xA4';
            out += writer.Meaning(texts, word);
            out += "\r\n";
            ++summary.written;
        }
        if (progress) {
            progress(i + 1, entries.size());
        }
    }
    summary.replaced = writer.Replacements();
    summary.replacedCount = writer.ReplacedCount();
    if (!files.syn.empty()) {
        summary.synonymsNotRead = PathToUtf8(files.syn);
    }
    return summary;
}

ImportSummary ImportDictd(const std::filesystem::path& indexFile, std::string& out, const ImportProgress& progress) {
    const auto files = FindDictdFiles(indexFile);
    DictdFileLines index(files.index);
    const auto dict = OpenDictData(files.dict);
    return ImportDictdData(files, index, *dict, out, progress);
}

ImportSummary ImportDictdData(const DictdFiles& files, DictdLines& index, DictData& dict, std::string& out,
                              const ImportProgress& progress) {
    // First pass: the whole index is checked before anything is converted, and the meta entries say how.
    ImportSummary summary;
    bool utf8 = false;
    DictdEntry entry;
    std::size_t lines = 0;
    auto article = [&](const DictdEntry& e) {
        const auto bytes = dict.Read(e.offset, e.length);
        if (!bytes) {
            throw InputError(files.dict, "the entry of line " + std::to_string(e.line) + " \"" +
                                             Printable(utf8 ? std::string(e.word) : Latin1ToUtf8(e.word)) +
                                             "\" lies beyond the end of the file (offset " + std::to_string(e.offset) +
                                             ", length " + std::to_string(e.length) + ", file size " +
                                             std::to_string(dict.Size()) + ")");
        }
        return *bytes;
    };
    std::string shortName, url;
    index.Rewind();
    for (DictdIndex walk(index, files.index); walk.Next(entry);) {
        ++lines;
        if (!IsDictdMetaEntry(entry.word)) {
            continue;
        }
        const auto name = DictdMetaName(entry.word);
        if (name == "utf8") {
            utf8 = true;
        } else if (name == "short") {
            shortName = SplitDictdArticle(article(entry), entry.word).body;
        } else if (name == "url") {
            url = SplitDictdArticle(article(entry), entry.word).body;
        }
    }
    auto text = [&](std::string_view bytes) { return utf8 ? std::string(bytes) : Latin1ToUtf8(bytes); };
    auto oneLine = [](std::string_view meta) {
        std::string line;
        for (char c : meta) {
            const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
            if (!blank) {
                line += c;
            } else if (!line.empty() && line.back() != ' ') {
                line += ' ';
            }
        }
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        return line;
    };
    summary.bookname = Printable(oneLine(text(shortName)));
    summary.url = Printable(oneLine(text(url)));
    summary.entries = lines;

    // Second pass: the entries, a line per run of one headword.
    Cp1250Writer writer;
    std::string open; // the headword of the line being written, as stored; empty when none is open
    bool openHasMeaning = false;
    std::string word;
    std::size_t done = 0;
    index.Rewind();
    for (DictdIndex walk(index, files.index); walk.Next(entry);) {
        ++done;
        const auto bytes = article(entry);
        if (IsDictdMetaEntry(entry.word)) {
            ++summary.metaEntries;
        } else if (word = text(entry.word); const auto skip = CheckHeadword(word)) {
            NoteSkipped(summary, *skip, "line " + std::to_string(entry.line), Printable(word));
        } else {
            const auto shown = Printable(word);
            const auto utf8Article = text(bytes);
            const auto parts = SplitDictdArticle(utf8Article, word);
            std::string meaning = writer.Meaning({std::string(parts.body)}, shown);
            if (!parts.partOfSpeech.empty()) {
                const auto head = writer.Meaning({std::string(parts.partOfSpeech)}, shown);
                // A part of speech of blanks alone flattens to nothing and adds no blank in front.
                if (!head.empty()) {
                    meaning = meaning.empty() ? head : head + " " + meaning;
                }
            }
            if (!open.empty() && entry.word == open) {
                ++summary.joined;
                if (!meaning.empty()) {
                    if (openHasMeaning) {
                        out += "; ";
                    }
                    out += meaning;
                    openHasMeaning = true;
                }
            } else {
                if (!open.empty()) {
                    out += "\r\n";
                }
                writer.AppendText(out, word, shown);
                out += '\xA4';
                out += meaning;
                open = entry.word;
                openHasMeaning = !meaning.empty();
                ++summary.written;
            }
        }
        if (progress) {
            progress(done, lines);
        }
    }
    if (!open.empty()) {
        out += "\r\n";
    }
    summary.replaced = writer.Replacements();
    summary.replacedCount = writer.ReplacedCount();
    return summary;
}

ImportSummary ImportDictionary(const std::filesystem::path& file, std::string& out, const ImportProgress& progress) {
    const auto name = PathToUtf8(file);
    if (name.ends_with(".ifo")) {
        return ImportStarDict(file, out, progress);
    }
    if (name.ends_with(".index")) {
        return ImportDictd(file, out, progress);
    }
    throw InputError(file, "the dictionary is named by its .ifo (StarDict) or .index (dictd) file");
}

std::string SummaryText(const ImportSummary& s) {
    std::string text;
    text += "Imported \"" + Printable(s.bookname) + "\": " + Plural(s.written, "entry", "entries") + " written, " +
            std::to_string(s.SkippedCount()) + " skipped, " + Plural(s.replacedCount, "character", "characters") +
            " replaced.\n";
    if (s.metaEntries > 0) {
        text += "Not imported: " + Plural(s.metaEntries, "entry", "entries") +
                " describing the dictionary (00database...); its short name is \"" + s.bookname + "\", its URL \"" +
                s.url + "\".\n";
    }
    if (s.joined > 0) {
        text += "Joined " + Plural(s.joined, "entry", "entries") +
                " to the one before them, which has the same headword.\n";
    }
    if (s.numericReferences > 0) {
        text += "Decoded " +
                Plural(s.numericReferences, "numeric character reference", "numeric character references") +
                " left in the text after its markup (\"&#8211;\" -> \"–\").\n";
    }
    auto examples = [](const ImportSummary::Examples& e) {
        std::string list;
        for (const auto& example : e.examples) {
            list += (list.empty() ? ", e.g. " : ", ") + example;
        }
        return list;
    };
    if (s.SkippedCount() > 0) {
        text += "Skipped " + Plural(s.SkippedCount(), "entry", "entries") + ":\n";
        for (const auto& [reason, e] : s.skipped) {
            text += "  " + std::to_string(e.count) + " " + SkipText(reason) + examples(e) + "\n";
        }
    }
    if (s.replacedCount > 0) {
        text += "Replaced " + Plural(s.replacedCount, "character", "characters") + " that Windows-1250 cannot hold:\n";
        std::vector<std::pair<char32_t, const Cp1250Writer::Replaced*>> byCount;
        for (const auto& [c, r] : s.replaced) {
            byCount.emplace_back(c, &r);
        }
        std::stable_sort(byCount.begin(), byCount.end(),
                         [](const auto& a, const auto& b) { return a.second->count > b.second->count; });
        constexpr std::size_t kShown = 10;
        for (std::size_t i = 0; i < byCount.size() && i < kShown; ++i) {
            const auto [c, r] = byCount[i];
            std::string what = "invalid UTF-8";
            if (c != 0xFFFD) {
                what = "\"";
                AppendUtf8(what, c);
                what += "\" (" + CodePoint(c) + ")";
            }
            text += "  " + std::to_string(r->count) + " x " + what + " -> \"" + r->with + "\", e.g. in \"" +
                    r->example + "\"\n";
        }
        if (byCount.size() > kShown) {
            text += "  and " + std::to_string(byCount.size() - kShown) + " other characters\n";
        }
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
