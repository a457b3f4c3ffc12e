#include "importer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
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
#include "scratch_file.h"
#include "shared/dict_data.h"
#include "shared/flatten.h"
#include "stardict/stardict.h"
#include "stardict/stardict_reader.h"
#include "table/text_table.h"

namespace lexidor::import {

namespace {

// Appends an article's meaning to out: the rest of the head line, then after a blank the body; nothing when
// neither holds any text.
void AppendDictdMeaning(Cp1250Writer& writer, std::string& out, std::string_view rest, std::string_view body,
                        std::string_view shown) {
    // A rest of blanks alone flattens to nothing and adds no blank.
    const std::size_t head = rest.empty() ? 0 : writer.AppendMeaning(out, rest, shown);
    if (head > 0) {
        out += ' ';
    }
    const std::size_t bodyChars = writer.AppendMeaning(out, body, shown);
    if (head > 0 && bodyChars == 0) {
        out.pop_back();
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

// A hash of an article that tells most different ones apart, for finding those a line would give twice: its size,
// start and end, not its whole text (the articles it finds alike are compared whole).
std::uint32_t ArticleHash(std::string_view text) {
    constexpr std::size_t kEnd = 32;
    const std::hash<std::string_view> hash;
    const std::size_t start = hash(text.substr(0, kEnd));
    const std::size_t end = text.size() > kEnd ? hash(text.substr(text.size() - kEnd)) : 0;
    return static_cast<std::uint32_t>(start ^ (end * 31) ^ (text.size() * 0x9E3779B9u));
}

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

// The converted meanings of an import, kept by bucket (a range of lines) until their lines are written: made in
// any order, they are appended to their bucket, and the buckets are taken back one at a time in their order. With
// more buckets than one, a bucket that grows past its share of held bytes goes to a scratch file, so that memory
// holds about that many bytes while they are made and one bucket while they are written.
//   MeaningBuckets b(2, 1 << 20); b.Room(1) += "x"; b.Room(0) += "yz";  // at places 0 (bucket 1) and 0 (bucket 0)
//   b.Take(0) -> "yz", b.Take(1) -> "x"
class MeaningBuckets {
public:
    MeaningBuckets(std::size_t buckets, std::size_t held)
        : buckets_(buckets), spillBytes_(std::max<std::size_t>(4096, held / buckets)) {}

    // Where the next bytes of bucket b start among its bytes, and the room they are appended to; Appended(b) when
    // they are.
    std::uint64_t Place(std::size_t b) const { return buckets_[b].spilled + buckets_[b].bytes.size(); }
    std::string& Room(std::size_t b) { return buckets_[b].bytes; }
    void Appended(std::size_t b) {
        Bucket& bucket = buckets_[b];
        if (bucket.bytes.size() >= spillBytes_ && buckets_.size() > 1) {
            if (!scratch_) {
                scratch_.emplace();
            }
            bucket.parts.emplace_back(scratch_->Append(bucket.bytes), bucket.bytes.size());
            bucket.spilled += bucket.bytes.size();
            bucket.bytes.clear();
        }
    }

    // Bucket b's bytes, into bytes; the bucket is given up.
    void Take(std::size_t b, std::string& bytes) {
        Bucket& bucket = buckets_[b];
        if (bucket.parts.empty()) {
            bytes.swap(bucket.bytes);
        } else {
            bytes.resize(static_cast<std::size_t>(bucket.spilled));
            for (std::size_t from = 0; const auto& [at, size] : bucket.parts) {
                scratch_->ReadAt(at, bytes.data() + from, size);
                from += size;
            }
            bytes += bucket.bytes;
        }
        bucket = {};
    }

private:
    struct Bucket {
        std::string bytes;                                        // not yet in the scratch file
        std::uint64_t spilled = 0;                                // the bytes in the scratch file
        std::vector<std::pair<std::uint64_t, std::size_t>> parts; // where they lie there, in order
    };
    std::vector<Bucket> buckets_;
    std::size_t spillBytes_;
    std::optional<tools::ScratchFile> scratch_;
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
    // The passes over the articles go in the order of the data, each part of a dictzip inflated once and given up
    // when the next one is needed: an index in another order than its data (FreeDict's) costs neither memory nor
    // time for it.
    dict.ReadInOrder();
    ImportSummary summary;
    summary.bookname = Printable(reader.ShortName());
    summary.url = Printable(reader.Url());
    const std::size_t lines = reader.IndexEntries();
    summary.entries = lines;
    const auto articles = static_cast<std::uint32_t>(reader.Articles());
    // Four passes, each over every key: the heads, the lines, the meanings, the writing.
    const std::size_t total = 4 * lines;
    std::size_t done = 0;
    const auto report = [&](std::size_t keys) {
        done += keys;
        if (progress) {
            progress(std::min(done, total), total);
        }
    };

    // The keys of article r as UTF-8, each once, into keys; repeated(i, key) for one given before. Returns the
    // number of meta keys (which keys leaves out). The keys are the index's own bytes where it is UTF-8, and only
    // a Latin-1 index's are converted, into latin1.
    std::vector<std::string_view> keys;
    std::vector<std::string> latin1;
    const auto gatherKeys = [&](std::uint32_t r, const auto& repeated) {
        keys.clear();
        std::size_t metaKeys = 0;
        const std::size_t keyCount = reader.KeyCount(r);
        if (!reader.Utf8() && latin1.size() < keyCount) {
            latin1.resize(keyCount);
        }
        for (std::size_t i = 0; i < keyCount; ++i) {
            const std::string_view raw = reader.RawKey(r, i);
            std::string_view utf8Key = raw;
            if (!reader.Utf8()) {
                latin1[i].clear();
                AppendLatin1AsUtf8(latin1[i], raw);
                utf8Key = latin1[i];
            }
            if (std::find(keys.begin(), keys.end(), utf8Key) != keys.end()) {
                repeated(i, utf8Key);
            } else if (IsDictdMetaEntry(raw)) {
                ++metaKeys;
            } else {
                keys.push_back(utf8Key);
            }
        }
        return metaKeys;
    };
    const auto isWord = [&](std::uint32_t r, std::size_t metaKeys) {
        return metaKeys == 0 && !reader.IsMetaPlace(r) && !keys.empty();
    };

    // What the import keeps of each article: the next article of the same line, the line it is written in, and the
    // parts of the article, which become the place of its converted meaning once that is made.
    struct Run {
        // Until the second pass takes the article, the place of its word in words (next) and the word's size
        // (line), which no other article sets meanwhile: only later ones join its line.
        std::uint32_t next = kNone;
        std::uint32_t line = kNone; // kNone: not written (a meta entry, a headword skipped, an article given twice)
        // Until the meanings are made: the rest of the head line (at, size) and where the body starts. Then: the
        // converted meaning, at its place among its bucket's meanings.
        std::uint32_t at = 0, size = 0, body = 0;
    };
    std::vector<Run> runs(articles);

    // First pass, in the order of the data: the headword each article writes (its first line perhaps, the keys it
    // does not write as variants), kept in words until the second pass, after the size of the part its first line
    // wrote (kNone: none; 4 bytes); and a hash of its text, for the articles that a line would give twice.
    // 32 bits are enough: a hash only finds the candidates, which are then compared whole.
    std::vector<std::uint32_t> hashes(articles);
    std::vector<std::uint32_t> sizes(articles); // as UTF-8, for the buckets below (saturated at 4 GB)
    std::string words;
    {
        std::vector<std::string> forms, given;
        std::string word;
        for (std::uint32_t i = 0; i < articles; ++i) {
            const auto r = static_cast<std::uint32_t>(reader.InDataOrder(i));
            const std::string_view utf8Article = reader.Text(r);
            hashes[r] = ArticleHash(utf8Article);
            sizes[r] = static_cast<std::uint32_t>(std::min<std::size_t>(utf8Article.size(), kNone));
            if (isWord(r, gatherKeys(r, [](std::size_t, std::string_view) {}))) {
                forms.clear();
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
                        parts.repeatsKey ? AliasSpelling(parts.body, forms[k], keys[k]) : keys[k];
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
                if (words.size() + sizeof kNone + word.size() >= kNone) {
                    throw InputError(files.index, _("the headwords of the dictionary hold more than 4 GB of text"));
                }
                runs[r].next = static_cast<std::uint32_t>(words.size());
                runs[r].line = static_cast<std::uint32_t>(word.size());
                const std::uint32_t headwordSize =
                    parts.repeatsKey ? static_cast<std::uint32_t>(parts.headword.size()) : kNone;
                words.append(reinterpret_cast<const char*>(&headwordSize), sizeof headwordSize);
                words += word;
                // The parts as places in the article: an empty part may point anywhere.
                const auto place = [&](std::string_view part, std::size_t empty) {
                    return static_cast<std::uint32_t>(part.empty() ? empty : part.data() - utf8Article.data());
                };
                runs[r].at = place(parts.rest, 0);
                runs[r].size = static_cast<std::uint32_t>(parts.rest.size());
                runs[r].body = place(parts.body, utf8Article.size());
            }
            report(reader.KeyCount(r));
        }
    }

    // Second pass, in the order of the index: a line for each headword, the articles of one headword joined in index
    // order. A line keeps its headword as written and as shown in messages, and its first and last run. Its shown
    // form is kept after the headword only where it is not the headword's own text in UTF-8 (most are).
    struct Line {
        std::size_t headword = 0;                          // in headwords, the shown form after it
        std::uint32_t headwordSize = 0, shownSize = kNone; // kNone: shown as the headword reads in UTF-8
        std::uint32_t first = kNone, last = kNone;
    };
    // Their room is taken at once, as the most they can need (untouched room costs no memory): growing by doubling
    // would leave what it gave up behind.
    std::vector<Line> written;
    written.reserve(articles);
    std::string headwords;
    headwords.reserve(2 * words.size());
    const auto headwordOf = [&](std::uint32_t line) {
        return std::string_view(headwords).substr(written[line].headword, written[line].headwordSize);
    };
    Cp1250Writer writer;
    EqualHeadwords equal(runs.size());
    {
        LineTable lineOf; // the lines by their headwords
        std::string headword, shown, asUtf8;
        for (std::uint32_t r = 0; r < articles; ++r) {
            const std::size_t metaKeys = gatherKeys(r, [&](std::size_t i, std::string_view utf8Key) {
                NoteWith(summary.duplicates, [&] {
                    return Quoted(utf8Key) + " (" + tools::Format(_("line %s"), {std::to_string(reader.Line(r, i))}) +
                           ")";
                });
            });
            if (metaKeys > 0 || reader.IsMetaPlace(r)) {
                summary.metaEntries += metaKeys + keys.size();
                for (const auto& key : keys) {
                    Note(summary.metaAliases, Quoted(key));
                }
            } else if (!keys.empty()) {
                std::uint32_t headwordSize = 0;
                std::memcpy(&headwordSize, words.data() + runs[r].next, sizeof headwordSize);
                const std::string_view word =
                    std::string_view(words).substr(runs[r].next + sizeof headwordSize, runs[r].line);
                runs[r].next = runs[r].line = kNone;
                const bool repeatsKey = headwordSize != kNone;
                const std::string_view headLine = repeatsKey ? word.substr(0, headwordSize) : std::string_view();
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
                        summary, *skip,
                        [&] { return tools::Format(_("line %s"), {std::to_string(reader.Line(r, 0))}); }, shown);
                } else {
                    MakeHeadword(writer, headword, word, shown, summary, equal);
                    if (!repeatsKey) {
                        NoteWith(summary.keysKept, [&] { return Quoted(keys.front()); });
                    } else if (headLine != keys.front()) {
                        NoteWith(summary.fromHeadLine, [&] {
                            return keys.front().empty() ? std::string()
                                                        : Quoted(keys.front()) + " -> " + Quoted(headLine);
                        });
                    }
                    std::uint32_t& slot = lineOf.Find(headword, headwordOf);
                    std::uint32_t line = slot;
                    if (line == kNone) {
                        line = static_cast<std::uint32_t>(written.size());
                        written.push_back({headwords.size(), static_cast<std::uint32_t>(headword.size()), kNone, r, r});
                        headwords += headword;
                        asUtf8.clear();
                        AppendCp1250AsUtf8(asUtf8, headword);
                        if (asUtf8 != shown) {
                            written.back().shownSize = static_cast<std::uint32_t>(shown.size());
                            headwords += shown;
                        }
                        slot = line;
                        lineOf.Added(headwordOf);
                        ++summary.written;
                    } else {
                        ++summary.joined;
                        runs[written[line].last].next = r;
                        written[line].last = r;
                    }
                    runs[r].line = line;
                }
            }
            report(reader.KeyCount(r));
        }
    }
    words = {};
    keys = {};
    latin1 = {};

    // The shown form of a line's headword, in shownOf's room.
    std::string shownRoom;
    const auto shownOf = [&](const Line& line) {
        if (line.shownSize != kNone) {
            return std::string_view(headwords).substr(line.headword + line.headwordSize, line.shownSize);
        }
        shownRoom.clear();
        AppendCp1250AsUtf8(shownRoom, std::string_view(headwords).substr(line.headword, line.headwordSize));
        return std::string_view(shownRoom);
    };

    // An article the source holds twice at two places (GCIDE's "Dereling") is given once in its line: its hash and
    // parts find the candidates (an article and an earlier one of its line alike in both: few), their texts decide.
    // The third pass keeps the candidates' texts instead of converting them; then the lines decide, and the
    // candidates given are converted.
    const auto alike = [&](std::uint32_t g, std::uint32_t r) {
        return hashes[g] == hashes[r] && runs[g].at == runs[r].at && runs[g].size == runs[r].size &&
               runs[g].body == runs[r].body;
    };
    std::vector<bool> isCandidate(articles);
    {
        std::vector<std::uint32_t> before;
        for (const Line& line : written) {
            before.clear();
            for (std::uint32_t r = line.first; r != kNone && line.first != line.last; r = runs[r].next) {
                for (const std::uint32_t g : before) {
                    if (alike(g, r)) {
                        isCandidate[g] = isCandidate[r] = true;
                    }
                }
                before.push_back(r);
            }
        }
    }
    // The lines are cut into buckets by the articles' sizes: sixteen, each at least 64 KiB of text and at most
    // 1 MiB, so that a small dictionary holds little more than a large one while its meanings are set aside.
    std::uint64_t heldBytes = 0;
    const auto lineBytes = [&](const Line& line) {
        std::uint64_t bytes = line.headwordSize + 3;
        for (std::uint32_t r = line.first; r != kNone; r = runs[r].next) {
            bytes += sizes[r] + 2;
        }
        return bytes;
    };
    for (const Line& line : written) {
        heldBytes += lineBytes(line);
    }
    heldBytes = std::clamp<std::uint64_t>(heldBytes / 16, std::uint64_t{64} << 10, std::uint64_t{1} << 20);
    std::vector<std::uint32_t> bucketStarts = {0}; // the first line of each bucket
    std::uint64_t bucketBytes = 0;
    for (std::uint32_t l = 0; l < written.size(); ++l) {
        if (bucketBytes >= heldBytes) {
            bucketStarts.push_back(l);
            bucketBytes = 0;
        }
        bucketBytes += lineBytes(written[l]);
    }
    sizes = {};

    // Third pass, in the order of the data: each written article's meaning, converted into its line's bucket. The
    // writer's examples are ranked by line, so that they are those the order of the lines meets first, after those
    // of the headwords.
    MeaningBuckets buckets(bucketStarts.size(), static_cast<std::size_t>(heldBytes));
    const auto convert = [&](Run& run, std::string_view utf8Article) {
        writer.SetExampleRank(std::uint64_t{1} + run.line);
        const auto b = static_cast<std::size_t>(std::upper_bound(bucketStarts.begin(), bucketStarts.end(), run.line) -
                                                bucketStarts.begin() - 1);
        const std::uint64_t at = buckets.Place(b);
        AppendDictdMeaning(writer, buckets.Room(b), utf8Article.substr(run.at, run.size), utf8Article.substr(run.body),
                           shownOf(written[run.line]));
        const std::uint64_t size = buckets.Place(b) - at;
        if (at + size > kNone) {
            throw InputError(files.dict, _("the articles of one headword hold more than 4 GB of text"));
        }
        run.at = static_cast<std::uint32_t>(at);
        run.size = static_cast<std::uint32_t>(size);
        buckets.Appended(b);
    };
    std::unordered_map<std::uint32_t, std::string> candidates;
    for (std::uint32_t i = 0; i < articles; ++i) {
        const auto r = static_cast<std::uint32_t>(reader.InDataOrder(i));
        if (runs[r].line != kNone) {
            if (isCandidate[r]) {
                candidates.emplace(r, reader.Text(r));
            } else {
                convert(runs[r], reader.Text(r));
            }
        }
        report(reader.KeyCount(r));
    }
    if (!candidates.empty()) {
        std::vector<std::uint32_t> given, kept;
        for (const Line& line : written) {
            given.clear();
            for (std::uint32_t r = line.first; r != kNone && line.first != line.last; r = runs[r].next) {
                if (!isCandidate[r] || runs[r].line == kNone) {
                    continue;
                }
                const auto same = [&](std::uint32_t g) { return alike(g, r) && candidates.at(g) == candidates.at(r); };
                if (std::any_of(given.begin(), given.end(), same)) {
                    NoteWith(summary.sameArticleTwice, [&] { return "\"" + std::string(shownOf(line)) + "\""; });
                    --summary.joined;
                    runs[r].line = kNone;
                } else {
                    given.push_back(r);
                    kept.push_back(r);
                }
            }
        }
        // After every decision: the conversion puts the meaning's place where the parts were.
        for (const std::uint32_t r : kept) {
            convert(runs[r], candidates.at(r));
        }
    }
    candidates = {};
    hashes = {};
    isCandidate = {};

    // Last, the lines in their order, a bucket at a time.
    std::string meanings;
    for (std::size_t b = 0; b < bucketStarts.size(); ++b) {
        buckets.Take(b, meanings);
        const auto end = static_cast<std::uint32_t>(b + 1 < bucketStarts.size() ? bucketStarts[b + 1] : written.size());
        for (std::uint32_t l = bucketStarts[b]; l < end; ++l) {
            const Line& line = written[l];
            out.append(headwords, line.headword, line.headwordSize);
            out += kSeparator;
            bool hasMeaning = false;
            std::size_t keyCount = 0;
            for (std::uint32_t r = line.first; r != kNone; r = runs[r].next) {
                const Run& run = runs[r];
                keyCount += reader.KeyCount(r);
                if (run.line == kNone || run.size == 0) {
                    continue;
                }
                if (hasMeaning) {
                    out += "; ";
                }
                out.append(meanings, run.at, run.size);
                hasMeaning = true;
            }
            out += "\r\n";
            report(keyCount);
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
