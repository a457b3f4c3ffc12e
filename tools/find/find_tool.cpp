#include "find_tool.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <CLI/CLI.hpp>

#include <array>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lexidor/cp1250.h"
#include "lexidor/dictionary.h"
#include "lexidor/fold.h"
#include "lexidor/line_stream.h"
#include "lexidor/platform.h"
#include "lexidor/search.h"
#include "lexidor/suggest.h"
#include "lexidor/text.h"
#include "lexidor/variants.h"
#include "lexidor/version.h"
#include "tool_arguments.h"
#include "utf8_advice.h"

namespace lexidor::find {
namespace {

constexpr const char* kProgram = "lexidor-find";

enum class Format { Entries, Numbers, Json, Count };

// The exact-word mode, beside the four of SearchMode: entries with a spelling variant equal to the query. The
// search answers it with VariantSearch (VariantIndex in a batch); SearchLines itself matches nothing in it.
constexpr auto kWordMode = static_cast<SearchMode>(4);

// Thrown at the first write that fails (a full disk, a closed pipe): the lookup stops there rather than read
// the rest of the file for nothing.
struct OutputFailed {};

// Output gathered in one large block and written with fwrite, flushed whenever the block fills up, so that the
// memory stays bounded whatever the number of matches.
class Output {
public:
    explicit Output(std::FILE* file) : file_(file) { buffer_.reserve(kBlock + kBlock / 4); }
    std::string& Buffer() { return buffer_; }
    // Call after each entry.
    void MaybeFlush() {
        if (buffer_.size() >= kBlock) {
            Flush();
        }
    }
    // Throws OutputFailed.
    void Finish() {
        Flush();
        if (std::fflush(file_) != 0) {
            throw OutputFailed{};
        }
    }

private:
    void Flush() {
        if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
            throw OutputFailed{};
        }
        buffer_.clear();
    }

    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    std::FILE* file_;
    std::string buffer_;
};

void AppendNumber(std::string& out, std::size_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// A line as people number it, from 1 as grep, compilers and editors do: the dictionary's first line (index 0) is 1.
void AppendLineNumber(std::string& out, std::size_t index) {
    AppendNumber(out, index + 1);
}

// How JSON writes each byte of a UTF-8 string: quote, backslash and the controls below 0x20 escaped, the short
// forms where JSON has one and \u00xx (small hex digits) for the rest; every other byte as it is.
struct JsonEscapes {
    std::array<std::array<char, 6>, 32> control{};
    std::array<unsigned char, 32> length{};
};
constexpr JsonEscapes MakeJsonEscapes() {
    JsonEscapes table{};
    constexpr char kHex[] = "0123456789abcdef";
    for (unsigned c = 0; c < 32; ++c) {
        char shortForm = 0;
        switch (c) {
        case '\b':
            shortForm = 'b';
            break;
        case '\t':
            shortForm = 't';
            break;
        case '\n':
            shortForm = 'n';
            break;
        case '\f':
            shortForm = 'f';
            break;
        case '\r':
            shortForm = 'r';
            break;
        default:
            break;
        }
        if (shortForm != 0) {
            table.control[c] = {'\\', shortForm};
            table.length[c] = 2;
        } else {
            table.control[c] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
            table.length[c] = 6;
        }
    }
    return table;
}
constexpr JsonEscapes kJsonEscapes = MakeJsonEscapes();

// "a\"b" -> "\"a\\\"b\"" (with the quotes around it). utf8 is valid UTF-8, as the code-page conversion gives.
void AppendJsonString(std::string& out, std::string_view utf8) {
    out += '"';
    std::size_t from = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        out.append(utf8.data() + from, i - from);
        if (c < 0x20) {
            out.append(kJsonEscapes.control[c].data(), kJsonEscapes.length[c]);
        } else {
            out += '\\';
            out += static_cast<char>(c);
        }
        from = i + 1;
    }
    out.append(utf8.data() + from, utf8.size() - from);
    out += '"';
}

// Whether Windows-1250 text holds a byte that JSON escapes (all of them ASCII, so the same bytes in UTF-8). Most
// fields hold none and are converted straight into the output.
bool NeedsJsonEscape(std::string_view cp1250) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i controlsEnd = _mm_set1_epi8(0x1F);
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    for (; i + 16 <= cp1250.size(); i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cp1250.data() + i));
        const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(block, controlsEnd), controlsEnd); // byte <= 0x1F
        const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash));
        if (_mm_movemask_epi8(_mm_or_si128(control, special)) != 0) {
            return true;
        }
    }
#endif
    for (; i < cp1250.size(); ++i) {
        const auto c = static_cast<unsigned char>(cp1250[i]);
        if (c < 0x20 || c == '"' || c == '\\') {
            return true;
        }
    }
    return false;
}

// A Windows-1250 field as a JSON string; scratch keeps its storage from one field to the next.
void AppendJsonField(std::string& out, std::string_view cp1250, std::string& scratch) {
    if (!NeedsJsonEscape(cp1250)) {
        out += '"';
        AppendCp1250AsUtf8(out, cp1250);
        out += '"';
        return;
    }
    scratch.clear();
    AppendCp1250AsUtf8(scratch, cp1250);
    AppendJsonString(out, scratch);
}

// Writes entries in the chosen format as they come, each with its line number.
class EntryWriter {
public:
    EntryWriter(Format format, Output& output) : format_(format), output_(output) {
        if (format_ == Format::Json) {
            output_.Buffer() += '[';
        }
    }

    // n is the line's index in the dictionary; it is written counting from 1.
    void Add(std::size_t n, std::string_view line) {
        std::string& out = output_.Buffer();
        switch (format_) {
        case Format::Numbers:
            AppendLineNumber(out, n);
            out += '\n';
            break;
        case Format::Entries:
            AppendCp1250AsUtf8(out, EntryWord(line));
            out += '\t';
            AppendCp1250AsUtf8(out, EntryMeaning(line));
            out += '\n';
            break;
        case Format::Json:
            // {"line":1,"word":"…","meaning":"…"}, one object a line; the scratch string keeps its storage.
            out += written_ == 0 ? "\n{\"line\":" : ",\n{\"line\":";
            AppendLineNumber(out, n);
            out += ",\"word\":";
            AppendJsonField(out, EntryWord(line), utf8_);
            out += ",\"meaning\":";
            AppendJsonField(out, EntryMeaning(line), utf8_);
            out += '}';
            break;
        case Format::Count:
            break;
        }
        ++written_;
        output_.MaybeFlush();
    }

    // Closes the JSON array, or writes the count; returns how many entries were written (or counted).
    std::size_t Finish() {
        if (format_ == Format::Json) {
            output_.Buffer() += written_ == 0 ? "]\n" : "\n]\n";
        } else if (format_ == Format::Count) {
            AppendNumber(output_.Buffer(), written_);
            output_.Buffer() += '\n';
        }
        return written_;
    }

private:
    Format format_;
    Output& output_;
    std::string utf8_;
    std::size_t written_ = 0;
};

constexpr const char* kExamples = R"(Examples:
  lexidor-find abs                   words that begin with "abs"
  lexidor-find -m contains logie     words that contain "logie"
  lexidor-find -m meaning "věda o"   entries whose meaning contains "věda o"
  lexidor-find -m letter c           words listed under C: those that begin with c, C, č or Č
  lexidor-find -m letter č           the same: č is listed under C, as in the window
  lexidor-find -m word abusus        entries spelt "abusus", also as a variant: "abúzus, abusus"
  lexidor-find -f -m word abuzus     the same with case and accents forgiven: "abúzus, abusus"
  lexidor-find -f rezie              words that begin with "rezie", "režie", "REŽIE" and the like
  lexidor-find -f -m meaning rezim   entries whose meaning contains "režim", "REŽIM", "rezim", ...
  lexidor-find -c -m meaning lék     how many meanings contain "lék"
  lexidor-find -j -d slovnik.dat ab  matches as JSON, from another dictionary
  lexidor-find -n -m word -- -ismus  the line of the entry spelt "-ismus" ("--" before a query with "-")
  lexidor-find --all -n              every line number of the dictionary: 1, 2, 3, ...
  lexidor-find --batch -m word < words.txt             each line of words.txt looked up as a word
  lexidor-find --batch -c -m meaning < queries.txt     QUERY<TAB>N for each line, 0 included
  lexidor-find --batch --missing -m word < words.txt   the lines of words.txt that no entry spells

The dictionary is a Windows-1250 text file, one "word¤meaning" entry a line; by default the lexidor.dat
beside this program. Letters A-Z match regardless of case, accented letters exactly as written; with -f
every letter matches regardless of case and accents (č, Č, c and C alike). A headword may list spelling
variants separated by commas ("filozofie, filosofie"); -m word matches one of them whole. -m letter
takes one letter: A-Z, or a Czech accented one, listed under its base letter (č under C). An empty query,
or another letter, is refused. Line numbers (-n, -j, --batch) count from 1, as grep and editors do.
When a word lookup (starts, contains, word) finds nothing, up to 5 near words go to standard error,
nearest first, each the variant that came near:
  lexidor-find: nothing found; did you mean: filozofie
When the query is a later variant of a headword, which the starts mode does not look at, that headword is
named instead, with -m word, which finds it. --no-suggest leaves them out; they never appear on standard
output.

--batch reads the queries from standard input, one a line (UTF-8; CR LF, LF and CR end a line), looks each
up in the chosen mode and reads the dictionary only once. It writes
  QUERY<TAB>WORD<TAB>MEANING   for each entry found (-n: QUERY<TAB>LINE)
  QUERY<TAB>N                  with -c, for every query, 0 included
  {"query": ..., "entries": [{"line", "word", "meaning"}, ...]}   with -j, one line for every query
  QUERY                        with --missing, for each query that found nothing
in the order of the input, and names no near words. A query that holds a tab is refused (status 2) except
with -j and --missing, since it would split its output line; -d - cannot be used with --batch.
Exit status: 0 when something matched (with --batch: any query), 1 when nothing did, 2 on an error.)";

void Message(std::FILE* err, const std::string& text) {
    std::fprintf(err, "%s: %s\n", kProgram, text.c_str());
}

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

// The letter a query of the letter mode lists (ListedLetter), the query in UTF-8 as typed.
std::optional<char> ListedQueryLetter(std::string_view utf8) {
    const std::optional<std::string> cp1250 = Utf8ToCp1250(utf8);
    return cp1250 ? ListedLetter(*cp1250) : std::nullopt;
}

std::string LetterRefusal(std::string_view utf8) {
    return "-m letter takes one letter, A-Z or a Czech accented one listed under its base letter (č under C), not \"" +
           std::string(utf8) + "\"";
}

// Says once, on err, that the dictionary read is UTF-8 and how to mend it: its accented letters then match no
// query, and the entries print as two wrong letters for each of them. The output itself stays as it is.
void WarnIfUtf8(const Utf8Watch& watch, const std::string& name, std::FILE* err) {
    if (watch.LooksUtf8()) {
        Message(err, "warning: " + name + " " + tools::Utf8Advice(watch.FirstCharacter()));
    }
}

// ---- --batch: many queries on one load of the dictionary ----

// The lookups of a batch, on the dictionary held in memory: the exact-word mode through an index of the
// variants, the forgiving ones on one folded copy of the text, the rest straight on the text.
class BatchSearch {
public:
    BatchSearch(const Dictionary& dictionary, int mode, bool fold) : lines_(dictionary.Lines()), mode_(mode) {
        if (mode == kWordMode) {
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

    // query as read (UTF-8, possibly broken); found the matching lines of lines.
    void Add(std::string_view query, const FoundList& found, const LineBlock& lines) {
        std::string& out = output_.Buffer();
        if (missing_) {
            if (found.empty()) {
                out.append(query);
                out += '\n';
            }
        } else if (format_ == Format::Json) {
            out += "{\"query\":";
            AppendJsonString(out, ValidUtf8(query));
            out += ",\"entries\":[";
            for (std::size_t i = 0; i < found.size(); ++i) {
                const std::string_view line = lines[found[i] - lines.firstLine];
                out += i == 0 ? "{\"line\":" : ",{\"line\":";
                AppendLineNumber(out, found[i]);
                out += ",\"word\":";
                AppendJsonField(out, EntryWord(line), scratch_);
                out += ",\"meaning\":";
                AppendJsonField(out, EntryMeaning(line), scratch_);
                out += '}';
            }
            out += "]}\n";
        } else if (format_ == Format::Count) {
            out.append(query);
            out += '\t';
            AppendNumber(out, found.size());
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
    // JSON holds Unicode only: a broken byte of the query is written as U+FFFD.
    const std::string& ValidUtf8(std::string_view text) {
        scratch_.clear();
        for (std::size_t pos = 0; pos < text.size();) {
            AppendUtf8(scratch_, DecodeUtf8(text, pos));
        }
        return scratch_;
    }

    Format format_;
    bool missing_;
    Output& output_;
    std::string scratch_;
};

std::string ReadAll(std::FILE* in) {
    std::string bytes;
    char piece[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(piece, 1, sizeof piece, in)) > 0) {
        bytes.append(piece, got);
    }
    if (std::ferror(in)) {
        throw std::runtime_error("cannot read the queries from standard input");
    }
    return bytes;
}

// Looks up every line of in; returns the exit status. Problems with one query are reported as
// "<stdin>:LINE: ..." and the others are still answered.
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
        } else {
            Message(err, where() + "the query has " + QueryFailureText(failure) + ", so nothing matches");
        }
        matched = matched || !found.empty();
        writer.Add(query, found, dictionary.Lines());
    }
    output.Finish(); // a failed write throws OutputFailed, reported by RunFind
    return refused ? 2 : matched ? 0 : 1;
}

// One line on err naming the near headwords, when there are any. A headword with a later variant that is the
// query itself is what the reader meant, and the exact-word mode finds it: it is named alone.
//   "abusus" -> nothing found; "abusus" is a spelling of "abúzus, abusus", which -m word finds
void SuggestNearWords(const NearWords& near, std::string_view query, std::FILE* err) {
    if (!near.Spellings().empty()) {
        std::string text = "nothing found; \"" + std::string(query) + "\" is a spelling of ";
        const std::vector<Suggestion>& spellings = near.Spellings();
        for (std::size_t i = 0; i < spellings.size(); ++i) {
            text += i == 0 ? "\"" : i + 1 < spellings.size() ? ", \"" : " and \"";
            AppendCp1250AsUtf8(text, spellings[i].word);
            text += '"';
        }
        Message(err, text + ", which -m word finds");
        return;
    }
    if (near.Best().empty()) {
        return;
    }
    std::string text = "nothing found; did you mean: ";
    for (std::size_t i = 0; i < near.Best().size(); ++i) {
        if (i > 0) {
            text += " | "; // headwords hold ", " themselves ("abak, abakus")
        }
        AppendCp1250AsUtf8(text, near.Best()[i].word);
    }
    Message(err, text);
}

// The names of -m; the options' help lists them in its own words.
const std::map<std::string, SearchMode> kModes = {{"starts", smWordStarts},
                                                  {"contains", smWordContains},
                                                  {"meaning", smMeaningContains},
                                                  {"letter", smInitialLetter},
                                                  {"word", kWordMode}};

} // namespace

int RunFind(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    return RunFind(args, stdin, out, err);
}

int RunFind(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err) {
    CLI::App app("Looks words up in a Lexidor dictionary.", kProgram);
    app.footer(kExamples);
    app.set_version_flag("--version", kToolVersion);

    std::optional<std::string> dictPath;
    SearchMode mode = smWordStarts;
    std::optional<std::string> query;
    app.add_option("-d,--dict", dictPath,
                   "Dictionary file (default: lexidor.dat beside this program); - reads standard input")
        ->option_text("FILE");
    app.add_option("-m,--mode", mode, "starts (default), contains, meaning, letter or word")
        ->transform(
            [](const std::string& name) {
                const auto found = kModes.find(name);
                if (found == kModes.end()) {
                    std::string names;
                    for (const auto& [known, value] : kModes) {
                        names += (names.empty() ? "" : ", ") + known;
                    }
                    throw CLI::ValidationError("--mode", name + " is not one of " + names);
                }
                return std::to_string(static_cast<int>(found->second));
            },
            "", "mode names")
        ->option_text("MODE");
    bool numbers = false;
    bool json = false;
    bool all = false;
    auto* numbersFlag =
        app.add_flag("-n,--numbers", numbers, "Print only the line numbers, counting from 1 as grep and editors do");
    auto* jsonFlag =
        app.add_flag("-j,--json", json, "Print a JSON array of {line, word, meaning}, lines counted from 1");
    numbersFlag->excludes(jsonFlag);
    bool count = false;
    auto* countFlag = app.add_flag("-c,--count", count, "Print only the number of matching entries");
    countFlag->excludes(numbersFlag);
    countFlag->excludes(jsonFlag);
    bool fold = false;
    bool noSuggest = false;
    auto* foldFlag = app.add_flag("-f,--fold", fold, "Match every letter regardless of case and accents");
    app.add_flag("--no-suggest", noSuggest, "Name no near words when a word lookup finds nothing");
    auto* allFlag = app.add_flag("--all", all, "Print every line of the dictionary instead of searching");
    auto* queryOption = app.add_option("QUERY", query, "Text to look for (UTF-8, not trimmed)");
    allFlag->excludes(queryOption);
    allFlag->excludes("--mode");
    allFlag->excludes(foldFlag);
    bool batch = false;
    bool missing = false;
    auto* batchFlag =
        app.add_flag("--batch", batch, "Look up each line of standard input as a query, on one read of the dictionary");
    batchFlag->excludes(queryOption);
    batchFlag->excludes(allFlag);
    auto* missingFlag = app.add_flag("--missing", missing, "With --batch: print only the queries that found nothing");
    missingFlag->needs(batchFlag);
    missingFlag->excludes(numbersFlag);
    missingFlag->excludes(jsonFlag);
    missingFlag->excludes(countFlag);

    const auto status = tools::ParseArguments(app, args, out, err, 2, [&] {
        if (!all && !batch && !query) {
            throw CLI::RequiredError("QUERY");
        }
        if (query && query->empty()) {
            // An empty text is in every word and every meaning; finding nothing for it would only puzzle.
            throw CLI::ValidationError("the query is empty: give the text to look for");
        }
        if (query && mode == smInitialLetter) {
            // The letter bar's letter, so that "č" lists what the window lists under C.
            const std::optional<char> letter = ListedQueryLetter(*query);
            if (!letter) {
                throw CLI::ValidationError(LetterRefusal(*query));
            }
            *query = std::string(1, *letter);
        }
        if (dictPath && dictPath->empty()) {
            throw CLI::ValidationError("--dict", "the dictionary's name is empty");
        }
        if (fold && mode == smInitialLetter) {
            // The letter mode has its own fold, the one the letter bar of the window uses.
            throw CLI::ValidationError("--fold", "works with the modes starts, contains, meaning and word");
        }
        if (batch && dictPath == "-") {
            // Standard input holds the queries.
            throw CLI::ValidationError("--batch", "reads the queries from standard input, so -d - cannot be used");
        }
    });
    if (status) {
        return *status;
    }

    const Format format = numbers ? Format::Numbers : json ? Format::Json : count ? Format::Count : Format::Entries;

    try {
        // On Windows std::filesystem::path from std::string would read the ANSI code page.
        const std::filesystem::path path =
            !dictPath ? DataFilePath() : std::filesystem::path(std::u8string(dictPath->begin(), dictPath->end()));
        const std::string name = dictPath == "-" ? "standard input" : dictPath ? *dictPath : PathToUtf8(path);
        if (batch) {
            return RunBatch(path, name, mode, fold, format, missing, in, out, err);
        }
        // A one-shot lookup reads the file through one reused buffer and never holds all of it.
        LineStream stream = dictPath == "-" ? LineStream::StandardInput() : LineStream(path);

        Output output(out);
        EntryWriter writer(format, output);
        LineBlock block;
        Utf8Watch utf8;
        if (all) {
            while (stream.Next(block)) {
                utf8.Add(block.text);
                for (std::size_t i = 0; i < block.Count(); ++i) {
                    writer.Add(block.firstLine + i, block[i]);
                }
            }
            WarnIfUtf8(utf8, name, err);
        } else {
            Cp1250Failure failure;
            const std::optional<std::string> cp1250 = Utf8ToCp1250(*query, &failure);
            if (cp1250) {
                const bool suggest =
                    !noSuggest && (mode == smWordStarts || mode == smWordContains || mode == kWordMode);
                NearWords near(*cp1250, fold);
                FoldedSearch folded(*cp1250, mode);
                std::size_t matched = 0;
                if (mode == kWordMode) {
                    VariantSearch words(*cp1250, fold);
                    FoundList found;
                    while (stream.Next(block)) {
                        utf8.Add(block.text);
                        found.clear();
                        words.Search(block, found);
                        for (const std::size_t n : found) {
                            writer.Add(n, block[n - block.firstLine]);
                        }
                        matched += found.size();
                        if (suggest && matched == 0) {
                            near.OfferLines(block);
                        }
                    }
                }
                std::vector<TextMatch> matches;
                std::string_view text;
                std::size_t firstLine = 0;
                while (mode != kWordMode && stream.NextText(text, firstLine)) {
                    utf8.Add(text);
                    matches.clear();
                    if (fold) {
                        folded.SearchText(text, firstLine, matches);
                    } else {
                        SearchText(text, firstLine, *cp1250, mode, matches);
                    }
                    for (const TextMatch& match : matches) {
                        writer.Add(match.line, text.substr(match.offset, match.length));
                    }
                    matched += matches.size();
                    // Near words are gathered on the way for as long as nothing is found: a lookup that finds
                    // nothing then has them without reading the file again (standard input cannot be read again).
                    if (suggest && matched == 0) {
                        near.OfferText(text, firstLine);
                    }
                }
                WarnIfUtf8(utf8, name, err);
                if (suggest && matched == 0) {
                    SuggestNearWords(near, *query, err);
                }
            } else {
                // No line of a Windows-1250 file can hold that character, so nothing matches; still a valid
                // (empty) answer in the chosen format.
                Message(err, "the query has " + QueryFailureText(failure) + ", so nothing matches");
            }
        }
        const std::size_t written = writer.Finish();
        output.Finish();
        return written > 0 ? 0 : 1;
    } catch (const OutputFailed&) {
        Message(err, "cannot write the output");
        return 2;
    } catch (const std::bad_alloc&) {
        Message(err, "not enough memory");
        return 2;
    } catch (const std::exception& e) {
        Message(err, e.what());
        return 2;
    }
}

} // namespace lexidor::find
