#include "importer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <unordered_map>
#include <utility>

#include "dictd/dictd.h"
#include "dictd/dictd_reader.h"
#include "headwords.h"
#include "i18n.h"
#include "lexidor/byte_buffer.h"
#include "lexidor/cp1250.h"
#include "lexidor/dictionary.h" // kSeparator
#include "lexidor/platform.h"
#include "lexidor/text.h"
#include "lexidor/variants.h"
#include "shared/dict_data.h"
#include "shared/flatten.h"
#include "stardict/stardict.h"
#include "stardict/stardict_reader.h"
#include "table/text_table.h"

namespace lexidor::import {

namespace {

// Adds an article's text to the meaning of the line that ends out, after "; " when the line has a meaning
// already (hasMeaning), which it then has if the article added any text.
void AppendDictdMeaning(Cp1250Writer& writer, std::string& out, bool& hasMeaning, std::string_view rest,
                        std::string_view body, std::string_view shown) {
    const std::size_t mark = out.size();
    if (hasMeaning) {
        out += "; ";
    }
    // The rest of the head line goes in front of the meaning, after a blank; a rest of blanks alone flattens to
    // nothing and adds no blank.
    const std::size_t head = rest.empty() ? 0 : writer.AppendMeaning(out, rest, shown);
    if (head > 0) {
        out += ' ';
    }
    const std::size_t bodyChars = writer.AppendMeaning(out, body, shown);
    if (head > 0 && bodyChars == 0) {
        out.pop_back();
    }
    if (head + bodyChars == 0) {
        out.resize(mark); // nothing to add, not even "; "
    } else {
        hasMeaning = true;
    }
}

// A key as the article's head writes it: a line of its own among the lines after the headword line, up to the
// first empty one, that has the key's search form; the key itself when none has.
//   ("ALGOL\n\n<language>\n", "algol", "algol") -> "ALGOL"
std::string_view AliasSpelling(std::string_view body, std::string_view form, std::string_view key) {
    constexpr int kHeadLines = 8;
    std::string lineForm;
    for (int n = 0; n < kHeadLines && !body.empty(); ++n) {
        const auto end = body.find('\n');
        auto line = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
        while (!line.empty() && (line.back() == '\r' || IsBlank(line.back()))) {
            line.remove_suffix(1);
        }
        while (!line.empty() && IsBlank(line.front())) {
            line.remove_prefix(1);
        }
        if (line.empty()) {
            break;
        }
        MakeDictdSearchForm(line, lineForm);
        if (lineForm == form) {
            return line;
        }
    }
    return key;
}

constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);

// The lines of an import by their headwords, for joining equal ones: open addressing of the line numbers alone,
// at most half full, the headwords read where the lines keep them (textOf(line)), so that the table costs four to
// eight bytes a line.
class LineTable {
public:
    // The slot of the line whose headword is text, or the free slot where it goes (holding kNone): set it, then
    // call Added.
    template <class TextOf> std::uint32_t& Find(std::string_view text, const TextOf& textOf) {
        if (slots_.empty()) {
            slots_.assign(1024, kNone);
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = Hash(text) & mask;; at = (at + 1) & mask) {
            if (slots_[at] == kNone || textOf(slots_[at]) == text) {
                return slots_[at];
            }
        }
    }
    template <class TextOf> void Added(const TextOf& textOf) {
        if (2 * ++used_ <= slots_.size()) {
            return;
        }
        std::vector<std::uint32_t> old(2 * slots_.size(), kNone);
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const std::uint32_t line : old) {
            if (line != kNone) {
                std::size_t at = Hash(textOf(line)) & mask;
                while (slots_[at] != kNone) {
                    at = (at + 1) & mask;
                }
                slots_[at] = line;
            }
        }
    }

private:
    static std::size_t Hash(std::string_view text) { return std::hash<std::string_view>{}(text); }
    std::vector<std::uint32_t> slots_;
    std::size_t used_ = 0;
};

} // namespace

ImportSummary ImportStarDict(const std::filesystem::path& ifo, std::string& out, const Progress& progress) {
    StarDictReader reader(ifo);
    const std::size_t count = reader.Count();

    ImportSummary summary;
    summary.bookname = reader.Info().bookname;
    summary.entries = count;
    Cp1250Writer writer;
    EqualHeadwords equal(count);
    std::vector<std::string> texts;
    std::string written;
    // "entry 3", translated once and made only for an example, not for every entry.
    const char* const entryFormat = _("entry %s");
    reader.ForEach([&](const StarDictEntry& entry) {
        const auto number = [&] { return tools::Format(entryFormat, {std::to_string(entry.number)}); };
        std::string headword(entry.headword);
        summary.numericReferences += DecodeNumericReferences(headword);
        const std::string word = Printable(headword);
        if (entry.repeat) {
            NoteWith(summary.duplicates, [&] { return "\"" + word + "\" (" + number() + ")"; });
        } else if (const auto skip = CheckHeadword(headword)) {
            NoteSkipped(summary, *skip, number, word);
        } else {
            MakeHeadword(writer, written, headword, word, summary, equal);
            texts.clear();
            for (const auto& field : entry.fields) {
                if (IsTextField(field.type)) {
                    texts.push_back(FlattenField(field.type, field.data));
                    if (IsMarkupField(field.type)) {
                        summary.numericReferences += DecodeNumericReferences(texts.back());
                    }
                } else {
                    Note(summary.fieldsLeftOut[field.type], "\"" + word + "\"");
                }
            }
            out += written;
            out += kSeparator;
            out += writer.Meaning(texts, word);
            out += "\r\n";
            ++summary.written;
        }
        if (progress) {
            progress(entry.number, count);
        }
    });
    TakeWriterCounts(writer, summary);
    equal.Report(summary.equalHeadwords);
    if (!reader.Files().syn.empty()) {
        summary.synonymsNotRead = PathToUtf8(reader.Files().syn);
    }
    return summary;
}

ImportSummary ImportDictd(const std::filesystem::path& indexFile, std::string& out, const Progress& progress) {
    const auto files = FindDictdFiles(indexFile);
    DictdFileLines index(files.index);
    const auto dict = OpenDictData(files.dict);
    return ImportDictdData(files, index, *dict, out, progress);
}

ImportSummary ImportDictdData(const DictdPaths& files, DictdLines& index, DictData& dict, std::string& out,
                              const Progress& progress) {
    DictdReader reader(files, index, dict);
    ImportSummary summary;
    summary.bookname = Printable(reader.ShortName());
    summary.url = Printable(reader.Url());
    const std::size_t lines = reader.IndexEntries();
    summary.entries = lines;

    // What the import keeps of each article: the next article of the same line, and the parts of the article.
    struct Run {
        std::uint32_t next = kNone;
        std::uint32_t rest = 0, restSize = 0, body = 0;
    };
    std::vector<Run> runs(reader.Articles());

    // Second pass (the reader made the first): the headword of each article; a line for each headword, the articles of
    // one headword joined in index order. A line keeps its headword as written and as shown in messages, and its first
    // and last run. Its shown form is kept after the headword only where it is not the headword's own text in UTF-8
    // (most are).
    struct Line {
        std::size_t headword = 0;                          // in heads, the shown form after it
        std::uint32_t headwordSize = 0, shownSize = kNone; // kNone: shown as the headword reads in UTF-8
        std::uint32_t first = kNone, last = kNone;
    };
    std::vector<Line> written;
    std::string heads;
    const auto headwordOf = [&](std::uint32_t line) {
        return std::string_view(heads).substr(written[line].headword, written[line].headwordSize);
    };
    LineTable lineOf; // the lines by their headwords
    Cp1250Writer writer;
    EqualHeadwords equal(runs.size());
    std::vector<std::string> keys, forms, given;
    std::string word, headword, shown, asUtf8;
    std::size_t done = 0;
    for (std::uint32_t r = 0; r < runs.size(); ++r) {
        Run& run = runs[r];
        const std::string_view utf8Article = reader.Text(r);
        // The keys as UTF-8, each once; an index entry written twice is left out.
        keys.clear();
        forms.clear();
        std::size_t metaKeys = 0;
        const std::size_t keyCount = reader.KeyCount(r);
        for (std::size_t i = 0; i < keyCount; ++i) {
            std::string utf8Key = reader.Key(r, i);
            if (std::find(keys.begin(), keys.end(), utf8Key) != keys.end()) {
                NoteWith(summary.duplicates, [&] {
                    return Quoted(utf8Key) + " (" + tools::Format(_("line %s"), {std::to_string(reader.Line(r, i))}) +
                           ")";
                });
            } else if (IsDictdMetaEntry(reader.RawKey(r, i))) {
                ++metaKeys;
            } else {
                keys.push_back(std::move(utf8Key));
            }
        }
        done += keyCount;
        if (metaKeys > 0 || reader.IsMetaPlace(r)) {
            summary.metaEntries += metaKeys + keys.size();
            for (const auto& key : keys) {
                Note(summary.metaAliases, Quoted(key));
            }
        } else if (!keys.empty()) {
            for (const auto& key : keys) {
                forms.emplace_back();
                MakeDictdSearchForm(key, forms.back());
            }
            // The first line writes the headword as the dictionary does, perhaps with several of the keys; the
            // keys it does not write follow it as variants, one of each search form.
            const auto parts = SplitDictdArticleByForms(utf8Article, forms);
            word.clear();
            given.clear();
            if (parts.repeatsKey) {
                word = parts.headword;
                given.push_back(DictdSearchForm(word));
                ForEachVariant(word, [&](std::string_view variant) { given.push_back(DictdSearchForm(variant)); });
            }
            for (std::size_t k = 0; k < keys.size(); ++k) {
                if (std::find(given.begin(), given.end(), forms[k]) != given.end()) {
                    continue;
                }
                const std::string_view spelling =
                    parts.repeatsKey ? AliasSpelling(parts.body, forms[k], keys[k]) : std::string_view(keys[k]);
                // An empty key (FreeDict's for "§") names nothing: as a variant it would leave "Paragraph, ".
                if (spelling.find_first_not_of(" \t") == std::string_view::npos && !word.empty()) {
                    continue;
                }
                if (!word.empty()) {
                    word += ", ";
                }
                word += spelling;
                given.push_back(forms[k]);
            }
            shown.clear();
            AppendPrintable(shown, word);
            if (keys.size() > 1) {
                summary.sameArticle.count += keys.size() - 1;
                if (summary.sameArticle.examples.size() < kExamples) {
                    // An empty key shows nothing: the example names the others.
                    std::string list;
                    for (const auto& key : keys) {
                        if (!key.empty()) {
                            list += (list.empty() ? "" : ", ") + Quoted(key);
                        }
                    }
                    if (!list.empty()) {
                        summary.sameArticle.examples.push_back(list + " -> " + Quoted(word));
                    }
                }
            }
            if (const auto skip = CheckHeadword(word)) {
                NoteSkipped(
                    summary, *skip, [&] { return tools::Format(_("line %s"), {std::to_string(reader.Line(r, 0))}); },
                    shown);
            } else {
                MakeHeadword(writer, headword, word, shown, summary, equal);
                if (!parts.repeatsKey) {
                    NoteWith(summary.keysKept, [&] { return Quoted(keys.front()); });
                } else if (parts.headword != keys.front()) {
                    NoteWith(summary.fromHeadLine, [&] {
                        return keys.front().empty() ? std::string()
                                                    : Quoted(keys.front()) + " -> " + Quoted(parts.headword);
                    });
                }
                // The parts as places in the article: an empty part may point anywhere.
                const auto place = [&](std::string_view part, std::size_t empty) {
                    return static_cast<std::uint32_t>(part.empty() ? empty : part.data() - utf8Article.data());
                };
                run.rest = place(parts.rest, 0);
                run.restSize = static_cast<std::uint32_t>(parts.rest.size());
                run.body = place(parts.body, utf8Article.size());
                std::uint32_t& slot = lineOf.Find(headword, headwordOf);
                std::uint32_t line = slot;
                if (line == kNone) {
                    line = static_cast<std::uint32_t>(written.size());
                    written.push_back({heads.size(), static_cast<std::uint32_t>(headword.size()), kNone, r, r});
                    heads += headword;
                    asUtf8.clear();
                    AppendCp1250AsUtf8(asUtf8, headword);
                    if (asUtf8 != shown) {
                        written.back().shownSize = static_cast<std::uint32_t>(shown.size());
                        heads += shown;
                    }
                    slot = line;
                    lineOf.Added(headwordOf);
                    ++summary.written;
                } else {
                    ++summary.joined;
                    runs[written[line].last].next = r;
                    written[line].last = r;
                }
            }
        }
        if (progress) {
            progress(done, 2 * lines);
        }
    }
    lineOf = {};
    keys = {};

    // Third pass: the lines, each article read again where its line is written, so that the import holds no more
    // than the headwords.
    // The articles of a line given so far, while it has more than one: an article the source holds twice at two
    // places (GCIDE's "Dereling") is given once.
    struct Given {
        std::string text;
        std::uint32_t rest, restSize, body;
    };
    std::vector<Given> lineArticles;
    for (const Line& line : written) {
        const std::string_view lineHeadword = std::string_view(heads).substr(line.headword, line.headwordSize);
        if (line.shownSize == kNone) {
            asUtf8.clear();
            AppendCp1250AsUtf8(asUtf8, lineHeadword);
        }
        const std::string_view shownWord =
            line.shownSize == kNone ? std::string_view(asUtf8)
                                    : std::string_view(heads).substr(line.headword + line.headwordSize, line.shownSize);
        out += lineHeadword;
        out += kSeparator;
        bool hasMeaning = false;
        lineArticles.clear();
        for (std::uint32_t r = line.first; r != kNone; r = runs[r].next) {
            const Run& run = runs[r];
            const std::string_view utf8Article = reader.Text(r);
            if (r != line.first || run.next != kNone) {
                const auto same = [&](const Given& given) {
                    return given.text == utf8Article && given.rest == run.rest && given.restSize == run.restSize &&
                           given.body == run.body;
                };
                if (std::any_of(lineArticles.begin(), lineArticles.end(), same)) {
                    NoteWith(summary.sameArticleTwice, [&] { return "\"" + std::string(shownWord) + "\""; });
                    --summary.joined;
                    done += reader.KeyCount(r);
                    continue;
                }
                lineArticles.push_back({std::string(utf8Article), run.rest, run.restSize, run.body});
            }
            AppendDictdMeaning(writer, out, hasMeaning, utf8Article.substr(run.rest, run.restSize),
                               utf8Article.substr(run.body), shownWord);
            done += reader.KeyCount(r);
        }
        out += "\r\n";
        if (progress) {
            progress(std::min(done, 2 * lines), 2 * lines);
        }
    }
    TakeWriterCounts(writer, summary);
    equal.Report(summary.equalHeadwords);
    return summary;
}

std::vector<std::filesystem::path> InputFiles(const std::filesystem::path& file) {
    const auto name = PathToUtf8(file);
    if (name.ends_with(".ifo")) {
        const StarDictPaths files = FindFiles(file);
        std::vector<std::filesystem::path> all = {files.ifo, files.idx, files.dict};
        if (!files.syn.empty()) {
            all.push_back(files.syn);
        }
        return all;
    }
    if (name.ends_with(".index")) {
        const DictdPaths files = FindDictdFiles(file);
        return {files.index, files.dict};
    }
    return {file};
}

ImportSummary ImportDictionary(const std::filesystem::path& file, std::string& out, const Progress& progress) {
    const auto name = PathToUtf8(file);
    if (name.ends_with(".ifo")) {
        return ImportStarDict(file, out, progress);
    }
    if (name.ends_with(".index")) {
        return ImportDictd(file, out, progress);
    }
    if (name.ends_with(".tsv") || name.ends_with(".txt")) {
        return ImportTextTable(file, out, progress);
    }
    throw InputError(file, _("the dictionary is named by its .ifo (StarDict) or .index (dictd) file, or is a text "
                             "table ending in .tsv or .txt"));
}

ImportSummary ImportTextTable(const std::filesystem::path& file, std::string& out, const Progress& progress) {
    const auto buffer = ReadFileBuffer(file);
    const std::string_view bytes(buffer->data(), buffer->size());
    ImportSummary summary;
    summary.bookname = PathToUtf8(file.stem());
    Cp1250Writer writer;
    std::size_t rows = 0, noSeparator = 0;
    const TableEncoding encoding = ReadTextTable(
        bytes, file,
        [&](const TableRow& row, std::size_t bytesRead) {
            ++rows;
            const std::string word = Printable(row.word);
            if (const auto skip = CheckHeadword(row.word, true)) {
                NoteSkipped(
                    summary, *skip, [&] { return tools::Format(_("line %s"), {std::to_string(row.line)}); }, word);
            } else {
                // A table is the user's own dictionary (often a lexidor.dat saved as UTF-8): its words are taken
                // as written, blanks and all, so that it comes back byte for byte; lexidor-check points out the
                // blanks.
                writer.AppendText(out, row.word, word);
                out += kSeparator;
                writer.AppendText(out, row.meaning, word);
                out += "\r\n";
                ++summary.written;
            }
            if (progress) {
                progress(bytesRead, bytes.size());
            }
        },
        [&](std::size_t line) {
            ++noSeparator;
            NoteWith(summary.skipped[SkipReason::NoSeparator],
                     [&] { return tools::Format(_("line %s"), {std::to_string(line)}); });
        });
    summary.encoding = TableEncodingName(encoding);
    summary.entries = rows + noSeparator;
    TakeWriterCounts(writer, summary);
    return summary;
}

} // namespace lexidor::import
