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
#include "lexidor/version.h"
#include "licence.h"

namespace lexidor::find {
namespace {

constexpr const char* kProgram = "lexidor-find";

enum class Format { Entries, Numbers, Json };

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

// Writes entries in the chosen format as they come, each with its line number.
class EntryWriter {
public:
    EntryWriter(Format format, Output& output) : format_(format), output_(output) {
        if (format_ == Format::Json) {
            output_.Buffer() += '[';
        }
    }

    void Add(std::size_t n, std::string_view line) {
        std::string& out = output_.Buffer();
        switch (format_) {
        case Format::Numbers:
            AppendNumber(out, n);
            out += '\n';
            break;
        case Format::Entries:
            AppendCp1250AsUtf8(out, EntryWord(line));
            out += '\t';
            AppendCp1250AsUtf8(out, EntryMeaning(line));
            out += '\n';
            break;
        case Format::Json:
            // {"line":0,"word":"…","meaning":"…"}, one object a line; the scratch string keeps its storage.
            out += written_ == 0 ? "\n{\"line\":" : ",\n{\"line\":";
            AppendNumber(out, n);
            out += ",\"word\":";
            AppendJsonField(out, EntryWord(line));
            out += ",\"meaning\":";
            AppendJsonField(out, EntryMeaning(line));
            out += '}';
            break;
        }
        ++written_;
        output_.MaybeFlush();
    }

    // Closes the JSON array; returns how many entries were written.
    std::size_t Finish() {
        if (format_ == Format::Json) {
            output_.Buffer() += written_ == 0 ? "]\n" : "\n]\n";
        }
        return written_;
    }

private:
    void AppendJsonField(std::string& out, std::string_view cp1250) {
        if (!NeedsJsonEscape(cp1250)) {
            out += '"';
            AppendCp1250AsUtf8(out, cp1250);
            out += '"';
            return;
        }
        utf8_.clear();
        AppendCp1250AsUtf8(utf8_, cp1250);
        AppendJsonString(out, utf8_);
    }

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
  lexidor-find -f cizi               words that begin with "cizi", "cizí", "CIZÍ" and the like
  lexidor-find -f -m meaning rezim   entries whose meaning contains "režim", "REŽIM", "rezim", ...
  lexidor-find -j -d slovnik.dat ab  matches as JSON, from another dictionary
  lexidor-find -n -- -ismus          line numbers of words that begin with "-ismus"
  lexidor-find --all -n              every line number of the dictionary

The dictionary is a Windows-1250 text file, one "word¤meaning" entry a line; by default the lexidor.dat
beside this program. Letters A-Z match regardless of case, accented letters exactly as written; with -f
every letter matches regardless of case and accents (č, Č, c and C alike).
When a word lookup (starts, contains) finds nothing, up to 5 near words go to standard error, nearest first:
  lexidor-find: nothing found; did you mean: abstrakce | abstrakt
--no-suggest leaves them out; they never appear on standard output.
Exit status: 0 when something was printed, 1 when nothing matched, 2 on an error.)";

void Message(std::FILE* err, const std::string& text) {
    std::fprintf(err, "%s: %s\n", kProgram, text.c_str());
}

// One line on err naming the near headwords, when there are any.
void SuggestNearWords(const NearWords& near, std::FILE* err) {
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
                                                  {"letter", smInitialLetter}};

} // namespace

int RunFind(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    CLI::App app("Looks words up in a Lexidor dictionary.", kProgram);
    app.footer(kExamples);
    app.set_version_flag("--version", kToolVersion);
    // The same interface everywhere: on Windows CLI11 would otherwise read a query such as "/x" as an option.
    app.allow_windows_style_options(false);

    std::optional<std::string> dictPath;
    SearchMode mode = smWordStarts;
    std::optional<std::string> query;
    app.add_option("-d,--dict", dictPath,
                   "Dictionary file (default: lexidor.dat beside this program); - reads standard input")
        ->option_text("FILE");
    app.add_option("-m,--mode", mode, "starts (default), contains, meaning or letter")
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
    auto* numbersFlag = app.add_flag("-n,--numbers", numbers, "Print only the line numbers (0-based)");
    auto* jsonFlag = app.add_flag("-j,--json", json, "Print a JSON array of {line, word, meaning}");
    numbersFlag->excludes(jsonFlag);
    bool fold = false;
    bool noSuggest = false;
    auto* foldFlag = app.add_flag("-f,--fold", fold, "Match every letter regardless of case and accents");
    app.add_flag("--no-suggest", noSuggest, "Name no near words when a word lookup finds nothing");
    auto* allFlag = app.add_flag("--all", all, "Print every line of the dictionary instead of searching");
    auto* queryOption = app.add_option("QUERY", query, "Text to look for (UTF-8, not trimmed)");
    allFlag->excludes(queryOption);
    allFlag->excludes("--mode");
    allFlag->excludes(foldFlag);

    try {
        // CLI11 takes the arguments last first.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
        if (!all && !query) {
            throw CLI::RequiredError("QUERY");
        }
        if (dictPath && dictPath->empty()) {
            throw CLI::ValidationError("--dict", "the dictionary's name is empty");
        }
        if (fold && mode == smInitialLetter) {
            // The letter mode has its own fold, the one the letter bar of the window uses.
            throw CLI::ValidationError("--fold", "works with the modes starts, contains and meaning");
        }
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), out);
        return std::fflush(out) == 0 ? 0 : 2;
    } catch (const CLI::CallForVersion& e) {
        std::fprintf(out, "%s %s\n%s\n", kProgram, e.what(), lexidor::tools::kLicenceNotice);
        return std::fflush(out) == 0 ? 0 : 2;
    } catch (const CLI::ParseError& e) {
        Message(err, std::string(e.what()) + " (see --help)");
        return 2;
    }

    const Format format = numbers ? Format::Numbers : json ? Format::Json : Format::Entries;

    try {
        // On Windows std::filesystem::path from std::string would read the ANSI code page.
        const std::filesystem::path path =
            !dictPath ? DataFilePath() : std::filesystem::path(std::u8string(dictPath->begin(), dictPath->end()));
        // A one-shot lookup reads the file through one reused buffer and never holds all of it.
        LineStream stream = dictPath == "-" ? LineStream::StandardInput() : LineStream(path);

        Output output(out);
        EntryWriter writer(format, output);
        LineBlock block;
        if (all) {
            while (stream.Next(block)) {
                for (std::size_t i = 0; i < block.Count(); ++i) {
                    writer.Add(block.firstLine + i, block[i]);
                }
            }
        } else {
            Cp1250Failure failure;
            const std::optional<std::string> cp1250 = Utf8ToCp1250(*query, &failure);
            if (cp1250) {
                const bool suggest = !noSuggest && (mode == smWordStarts || mode == smWordContains);
                NearWords near(*cp1250);
                FoldedSearch folded(*cp1250, mode);
                std::size_t matched = 0;
                std::vector<TextMatch> matches;
                std::string_view text;
                std::size_t firstLine = 0;
                while (stream.NextText(text, firstLine)) {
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
                if (suggest && matched == 0) {
                    SuggestNearWords(near, err);
                }
            } else {
                // No line of a Windows-1250 file can hold that character, so nothing matches; still a valid
                // (empty) answer in the chosen format.
                char what[64];
                if (failure.reason == Cp1250Failure::kNoForm) {
                    std::snprintf(what, sizeof what, "a character that Windows-1250 cannot hold (U+%04X)",
                                  static_cast<unsigned>(failure.character));
                } else {
                    std::snprintf(what, sizeof what, "bytes that are not UTF-8");
                }
                Message(err, std::string("the query has ") + what + " at byte " + std::to_string(failure.offset) +
                                 ", so nothing matches");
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
