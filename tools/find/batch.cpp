#include "batch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "forms.h"
#include "i18n.h"
#include "lexidor/dictionary.h"
#include "lexidor/lines.h"
#include "lexidor/search.h"
#include "lexidor/searcher.h"
#include "messages.h"
#include "tool.h"

namespace lexidor::find {

namespace {

// Writes each query's answer in the chosen form (see kExamples).
class BatchWriter {
public:
    BatchWriter(Format format, bool missing, Output& output) : format_(format), missing_(missing), output_(output) {}

    // Whether the query can be written in this form: a tab would split the line of a form that begins QUERY<TAB>.
    bool CanWrite(std::string_view query) const {
        // The --missing form writes the query alone on its line and JSON quotes it, so neither has
        // a field that a tab could split.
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

// The queries of standard input, a line at a time as they come, cut by the dictionary's line rules (CutLines):
// more is read only once the lines read so far are answered, so a program that writes a query and waits for its
// answer gets it, and the memory holds one piece of the input and the query being read, whatever the input.
class QueryLines {
public:
    // The longest query: far beyond any word or meaning, and a bound on what an endless line can take.
    static constexpr std::size_t kMostBytes = std::size_t{1} << 20;

    explicit QueryLines(std::FILE* in) : in_(in), waits_(!IsRegularFile(in)) {}

    // The next query, valid until the next call; false at the end of the input. Before a read that may wait for
    // the writer, beforeWait() is called (the answers so far are written out). A line of more than kMostBytes
    // comes as tooLong, its bytes dropped as they are read.
    template <typename BeforeWait> bool Next(std::string_view& line, bool& tooLong, BeforeWait&& beforeWait) {
        while (next_ == lines_.size()) {
            // What the lines given did not use (an unfinished line, a CR that may begin a CR LF) moves to the
            // front; it holds no line break but for that CR.
            buffer_.erase(0, rest_);
            lines_.clear();
            next_ = 0;
            if (ended_) {
                return false;
            }
            if (buffer_.size() > kMostBytes) {
                // Only the line's end is still wanted: its bytes go, but for a CR at the very end.
                buffer_.erase(0, buffer_.back() == '\r' ? buffer_.size() - 1 : buffer_.size());
                dropping_ = true;
            }
            const std::size_t scanned = buffer_.empty() || buffer_.back() != '\r' ? buffer_.size() : buffer_.size() - 1;
            if (waits_) {
                beforeWait();
            }
            const std::size_t filled = buffer_.size();
            buffer_.resize(filled + kPiece);
            const std::size_t got = Read(buffer_.data() + filled, kPiece);
            buffer_.resize(filled + got);
            ended_ = got == 0;
            rest_ = CutLines(
                buffer_.data(), buffer_.size(), !ended_,
                [&](std::size_t offset, std::size_t length) {
                    lines_.push_back({offset, length});
                },
                scanned);
            if (ended_ && dropping_ && lines_.empty()) {
                lines_.push_back({0, 0}); // the end of the long line is the input's
            }
        }
        const Dictionary::Span span = lines_[next_++];
        line = std::string_view(buffer_).substr(span.offset, span.length);
        tooLong = std::exchange(dropping_, false) || span.length > kMostBytes;
        return true;
    }

private:
    static constexpr std::size_t kPiece = std::size_t{1} << 16;

    static bool IsRegularFile(std::FILE* in) {
#ifdef _WIN32
        struct _stat64 info {};
        return _fstat64(_fileno(in), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG;
#else
        struct stat info {};
        return ::fstat(::fileno(in), &info) == 0 && S_ISREG(info.st_mode);
#endif
    }

    // Reads what is there, up to size bytes, waiting only while nothing is; 0 at the end. A FILE's own reads would
    // wait for the whole piece.
    std::size_t Read(char* into, std::size_t size) {
        for (;;) {
#ifdef _WIN32
            const int got = _read(_fileno(in_), into, static_cast<unsigned>(size));
#else
            const ssize_t got = ::read(::fileno(in_), into, size);
#endif
            if (got >= 0) {
                return static_cast<std::size_t>(got);
            }
            if (errno != EINTR) {
                throw tools::CannotRead(tools::StandardInputName(), std::strerror(errno));
            }
        }
    }

    std::FILE* in_;
    bool waits_; // a pipe or a terminal, whose reads wait for the writer; a file's never do
    std::string buffer_;
    std::vector<Dictionary::Span> lines_; // the whole lines of buffer_ not yet given from next_ on
    std::size_t next_ = 0;
    std::size_t rest_ = 0; // where the unfinished rest of buffer_ begins
    bool ended_ = false;
    bool dropping_ = false; // the first line of buffer_ is the end of a line too long to keep
};

} // namespace

int RunBatch(const std::filesystem::path& path, const std::string& name, SearchMode mode, bool forgiving, Format format,
             bool missing, std::FILE* in, std::FILE* out, std::FILE* err) {
    const Dictionary dictionary = LoadDictionary(path);
    Utf8Watch utf8;
    utf8.Add(dictionary.Text());
    WarnIfUtf8(utf8, name, err);
    // The dictionary made ready once for all the queries: the exact-word mode's index of the variants, the
    // forgiving modes' folded copy of the text.
    const ResidentDictionary resident(dictionary, mode, forgiving);
    Output output(out);
    BatchWriter writer(format, missing, output);
    bool matched = false;
    bool refused = false;
    FoundList found;
    std::optional<std::unique_ptr<morph::Morphology>> morphology; // read at the first query that needs it
    QueryLines queries(in);
    std::string_view query;
    bool tooLong = false;
    // Translated once for all the queries, not again for each one refused.
    const char* const tooLongFormat = _("the query is longer than %s bytes");
    const char* const tabRefusal = _("the query holds a tab, which would split its output line (-j can write it)");
    for (std::size_t number = 1; queries.Next(query, tooLong, [&] { output.Finish(); }); ++number) {
        const auto where = [&] { return "<stdin>:" + std::to_string(number) + ": "; };
        if (tooLong) {
            Message(err, where() + tools::Format(tooLongFormat, {std::to_string(QueryLines::kMostBytes)}));
            refused = true;
            continue;
        }
        if (!writer.CanWrite(query)) {
            Message(err, where() + tabRefusal);
            refused = true;
            continue;
        }
        found.clear();
        Cp1250Failure failure;
        if (mode == smInitialLetter && !query.empty()) {
            if (const std::optional<char> letter = ListedQueryLetter(query)) {
                Searcher(Query(std::string_view(&*letter, 1), mode)).Search(resident, found);
            } else {
                Message(err, where() + LetterRefusal(query));
                refused = true;
                continue;
            }
        } else if (const std::optional<std::string> cp1250 = Utf8ToCp1250(query, &failure)) {
            Searcher(Query(*cp1250, mode, forgiving)).Search(resident, found);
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
