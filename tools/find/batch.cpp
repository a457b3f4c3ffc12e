#include "batch.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "forms.h"
#include "lexidor/dictionary.h"
#include "lexidor/fold.h"
#include "lexidor/search.h"
#include "lexidor/text.h"
#include "lexidor/variants.h"
#include "messages.h"
#include "tool.h"

namespace lexidor::find {

namespace {

// The lookups of a batch, on the dictionary held in memory: the exact-word mode through an index of the
// variants, the forgiving ones on one folded copy of the text, the rest straight on the text.
class BatchSearch {
public:
    BatchSearch(const Dictionary& dictionary, int mode, bool fold) : lines_(dictionary.Lines()), mode_(mode) {
        if (mode == smWordVariant) {
            index_.emplace(lines_, fold);
        } else if (fold && mode != smInitialLetter) {
            folded_ = FoldText(lines_.text);
            foldedLines_ = LineBlock{folded_, lines_.spans, 0};
            fold_ = true;
        }
    }

    // Replaces found with the query's matches (query in Windows-1250).
    void Find(std::string_view query, FoundList& found) const {
        found.clear();
        if (index_) {
            index_->Find(query, found);
        } else if (fold_) {
            FoldedSearch(query, mode_).SearchFoldedBlock(foldedLines_, found);
        } else {
            SearchLines(lines_, query, mode_, found);
        }
    }

private:
    LineBlock lines_;
    int mode_;
    std::optional<VariantIndex> index_;
    bool fold_ = false;
    std::string folded_;
    LineBlock foldedLines_;
};

// Writes each query's answer in the chosen form (see kExamples).
class BatchWriter {
public:
    BatchWriter(Format format, bool missing, Output& output) : format_(format), missing_(missing), output_(output) {}

    // Whether the query can be written in this form: a tab would split the line of a form that begins QUERY<TAB>.
    bool CanWrite(std::string_view query) const {
        return missing_ || format_ == Format::Json || query.find('\t') == std::string_view::npos;
    }

    // query as read (UTF-8, possibly broken); found the matching lines of lines; forms: they are the headwords
    // the query is a form of, which JSON tells as "form_of".
    void Add(std::string_view query, const FoundList& found, const LineBlock& lines, bool forms = false) {
        std::string& out = output_.Buffer();
        if (missing_) {
            if (found.empty()) {
                out.append(query);
                out += '\n';
            }
        } else if (format_ == Format::Json) {
            // {"query":"…","entries":[{"line":1,"word":"…","meaning":"…"},…]}, a line for each query.
            tools::JsonWriter json(out, 0, 0);
            json.BeginObject();
            json.Key("query");
            json.Text(query);
            json.Key("entries");
            json.BeginArray();
            for (const std::size_t n : found) {
                const std::string_view line = lines[n - lines.firstLine];
                json.BeginObject();
                json.Key("line");
                json.Number(n + 1);
                json.Key("word");
                json.Field(EntryWord(line));
                json.Key("meaning");
                json.Field(EntryMeaning(line));
                if (forms) {
                    json.Key("form_of");
                    json.Text(query);
                }
                json.EndObject();
            }
            json.EndArray();
            json.EndObject();
            out += '\n';
        } else if (format_ == Format::Count) {
            out.append(query);
            out += '\t';
            AppendDecimal(out, found.size());
            out += '\n';
        } else {
            for (const std::size_t n : found) {
                out.append(query);
                out += '\t';
                if (format_ == Format::Numbers) {
                    AppendLineNumber(out, n);
                } else {
                    const std::string_view line = lines[n - lines.firstLine];
                    AppendCp1250AsUtf8(out, EntryWord(line));
                    out += '\t';
                    AppendCp1250AsUtf8(out, EntryMeaning(line));
                }
                out += '\n';
                output_.MaybeFlush();
            }
        }
        output_.MaybeFlush();
    }

private:
    Format format_;
    bool missing_;
    Output& output_;
};

std::string ReadAll(std::FILE* in) {
    std::string bytes;
    char piece[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(piece, 1, sizeof piece, in)) > 0) {
        bytes.append(piece, got);
    }
    if (std::ferror(in)) {
        throw tools::CannotRead(tools::StandardInputName(), std::strerror(errno));
    }
    return bytes;
}

} // namespace

int RunBatch(const std::filesystem::path& path, const std::string& name, int mode, bool fold, Format format,
             bool missing, std::FILE* in, std::FILE* out, std::FILE* err) {
    const Dictionary dictionary = LoadDictionary(path);
    Utf8Watch utf8;
    utf8.Add(dictionary.Text());
    WarnIfUtf8(utf8, name, err);
    const std::string input = ReadAll(in);
    const BatchSearch search(dictionary, mode, fold);
    Output output(out);
    BatchWriter writer(format, missing, output);
    bool matched = false;
    bool refused = false;
    FoundList found;
    std::optional<std::unique_ptr<morph::Morphology>> morphology; // read at the first query that needs it
    const std::vector<std::string_view> queries = SplitLines(input);
    for (std::size_t i = 0; i < queries.size(); ++i) {
        const std::string_view query = queries[i];
        const auto where = [&] { return "<stdin>:" + std::to_string(i + 1) + ": "; };
        if (!writer.CanWrite(query)) {
            Message(err, where() + "the query holds a tab, which would split its output line (-j can write it)");
            refused = true;
            continue;
        }
        found.clear();
        Cp1250Failure failure;
        if (mode == smInitialLetter && !query.empty()) {
            if (const std::optional<char> letter = ListedQueryLetter(query)) {
                search.Find(std::string_view(&*letter, 1), found);
            } else {
                Message(err, where() + LetterRefusal(query));
                refused = true;
                continue;
            }
        } else if (const std::optional<std::string> cp1250 = Utf8ToCp1250(query, &failure)) {
            search.Find(*cp1250, found);
            if (found.empty() && mode == smWordVariant && !query.empty()) {
                // As the one-shot lookup: the headwords the query is an inflected form of, in their order.
                if (!morphology) {
                    morphology.emplace(CzechMorphology(err));
                }
                if (*morphology) {
                    FormSearch forms(*cp1250, **morphology);
                    forms.Offer(dictionary.Lines());
                    const std::vector<FormHit> hits = forms.Hits();
                    if (!hits.empty()) {
                        Message(err, where() + FormMessage(query, hits));
                        for (const FormHit& hit : hits) {
                            found.push_back(hit.line);
                        }
                        matched = true;
                        writer.Add(query, found, dictionary.Lines(), true);
                        continue;
                    }
                }
            }
        } else {
            // Answered (empty) in its place, so that the answers keep the order of the queries.
            Message(err, where() + QueryRefusal(failure));
            refused = true;
        }
        matched = matched || !found.empty();
        writer.Add(query, found, dictionary.Lines());
    }
    output.Finish(); // a failed write throws, reported by RunFind
    // A refused query is one the tool was not given in a form it can use: a usage error.
    return refused ? tools::StatusOf(tools::Fault::Usage) : matched ? tools::kExitDone : tools::kExitNo;
}

} // namespace lexidor::find
