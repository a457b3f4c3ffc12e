#include "find_tool.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "lexidor/cp1250.h"
#include "lexidor/dictionary.h"
#include "lexidor/fold.h"
#include "lexidor/platform.h"
#include "lexidor/search.h"
#include "lexidor/suggest.h"
#include "lexidor/version.h"
#include "licence.h"

namespace lexidor::find {
namespace {

constexpr const char* kProgram = "lexidor-find";

enum class Format { Entries, Numbers, Json };

// The UTF-8 form of every Windows-1250 byte, worked out once from core's table, so that a million entries are
// converted without a string per entry.
class Utf8Bytes {
public:
    Utf8Bytes() {
        for (int b = 0; b < 256; ++b) {
            std::string utf8;
            AppendUtf8(utf8, Cp1250ToUnicode(static_cast<unsigned char>(b)));
            length_[b] = static_cast<unsigned char>(utf8.size());
            utf8.copy(bytes_[b].data(), utf8.size());
        }
    }
    void Append(std::string& out, std::string_view cp1250) const {
        // Every byte copies its four table bytes and moves on by its UTF-8 length (at most 3): no branch per
        // byte, and room for the last unused byte is made beforehand.
        const std::size_t start = out.size();
        out.resize(start + 4 * cp1250.size());
        char* dst = out.data() + start;
        for (const char c : cp1250) {
            const auto b = static_cast<unsigned char>(c);
            std::memcpy(dst, bytes_[b].data(), 4);
            dst += length_[b];
        }
        out.resize(static_cast<std::size_t>(dst - out.data()));
    }

private:
    std::array<std::array<char, 4>, 256> bytes_{};
    std::array<unsigned char, 256> length_{};
};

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
    void Flush() {
        if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
            failed_ = true;
        }
        buffer_.clear();
    }
    bool Finish() {
        Flush();
        if (std::fflush(file_) != 0) {
            failed_ = true;
        }
        return !failed_;
    }

private:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    std::FILE* file_;
    std::string buffer_;
    bool failed_ = false;
};

void AppendNumber(std::string& out, std::size_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// Writes the given lines in the chosen format; returns how many were written.
template <typename LineNumbers>
std::size_t WriteEntries(const Dictionary& dictionary, const LineNumbers& lines, Format format, Output& output) {
    static const Utf8Bytes utf8;
    std::string& out = output.Buffer();
    std::size_t written = 0;
    nlohmann::ordered_json entry = {{"line", 0}, {"word", ""}, {"meaning", ""}};
    // Filled in place for each entry, so the strings keep their storage.
    std::string& jsonWord = entry["word"].get_ref<std::string&>();
    std::string& jsonMeaning = entry["meaning"].get_ref<std::string&>();
    if (format == Format::Json) {
        out += '[';
    }
    for (const std::size_t n : lines) {
        const std::string_view line = dictionary[n];
        switch (format) {
        case Format::Numbers:
            AppendNumber(out, n);
            out += '\n';
            break;
        case Format::Entries:
            utf8.Append(out, EntryWord(line));
            out += '\t';
            utf8.Append(out, EntryMeaning(line));
            out += '\n';
            break;
        case Format::Json:
            entry["line"] = n;
            jsonWord.clear();
            utf8.Append(jsonWord, EntryWord(line));
            jsonMeaning.clear();
            utf8.Append(jsonMeaning, EntryMeaning(line));
            out += written == 0 ? "\n" : ",\n";
            out += entry.dump();
            break;
        }
        ++written;
        output.MaybeFlush();
    }
    if (format == Format::Json) {
        out += written == 0 ? "]\n" : "\n]\n";
    }
    return written;
}

// Every line number of the dictionary, in order, without building a list of them.
class AllLines {
public:
    class iterator {
    public:
        explicit iterator(std::size_t n) : n_(n) {}
        std::size_t operator*() const { return n_; }
        iterator& operator++() {
            ++n_;
            return *this;
        }
        bool operator!=(const iterator& other) const { return n_ != other.n_; }

    private:
        std::size_t n_;
    };
    explicit AllLines(std::size_t count) : count_(count) {}
    iterator begin() const { return iterator(0); }
    iterator end() const { return iterator(count_); }

private:
    std::size_t count_;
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

// One line on err naming the headwords nearest to query, when there are any.
void SuggestNearWords(const Dictionary& dictionary, std::string_view query, std::FILE* err) {
    NearWords near(query);
    near.OfferLines(dictionary);
    if (near.Best().empty()) {
        return;
    }
    static const Utf8Bytes utf8;
    std::string text = "nothing found; did you mean: ";
    for (std::size_t i = 0; i < near.Best().size(); ++i) {
        if (i > 0) {
            text += " | "; // headwords hold ", " themselves ("abak, abakus")
        }
        utf8.Append(text, near.Best()[i].word);
    }
    Message(err, text);
}

} // namespace

int RunFind(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    CLI::App app("Looks words up in a Lexidor dictionary.", kProgram);
    app.footer(kExamples);
    app.set_version_flag("--version", kToolVersion);
    // The same interface everywhere: on Windows CLI11 would otherwise read a query such as "/x" as an option.
    app.allow_windows_style_options(false);

    std::string dictPath;
    std::string modeName = "starts";
    std::optional<std::string> query;
    app.add_option("-d,--dict", dictPath, "Dictionary file (default: lexidor.dat beside this program)")
        ->option_text("FILE");
    app.add_option("-m,--mode", modeName, "starts (default), contains, meaning or letter")
        ->check(CLI::IsMember({"starts", "contains", "meaning", "letter"}))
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
        if (fold && modeName == "letter") {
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
    static const std::map<std::string, int> kModes = {{"starts", smWordStarts},
                                                      {"contains", smWordContains},
                                                      {"meaning", smMeaningContains},
                                                      {"letter", smInitialLetter}};

    try {
        // On Windows std::filesystem::path from std::string would read the ANSI code page.
        const std::filesystem::path path =
            dictPath.empty() ? DataFilePath() : std::filesystem::path(std::u8string(dictPath.begin(), dictPath.end()));
        const Dictionary dictionary = LoadDictionary(path);

        Output output(out);
        std::size_t written = 0;
        if (all) {
            written = WriteEntries(dictionary, AllLines(dictionary.Count()), format, output);
        } else {
            Cp1250Failure failure;
            const std::optional<std::string> cp1250 = Utf8ToCp1250(*query, &failure);
            if (cp1250) {
                const int mode = kModes.at(modeName);
                const FoundList found =
                    fold ? SearchFolded(dictionary, *cp1250, mode) : SearchWords(dictionary, *cp1250, mode);
                written = WriteEntries(dictionary, found, format, output);
                if (written == 0 && !noSuggest && (mode == smWordStarts || mode == smWordContains)) {
                    SuggestNearWords(dictionary, *cp1250, err);
                }
            } else {
                // No line of a Windows-1250 file can hold that character, so nothing matches; still a valid
                // (empty) answer in the chosen format.
                written = WriteEntries(dictionary, FoundList{}, format, output);
                std::size_t at = failure.offset;
                bool valid = true;
                DecodeUtf8(*query, at, &valid);
                char what[64];
                if (valid) {
                    std::snprintf(what, sizeof what, "a character that Windows-1250 cannot hold (U+%04X)",
                                  static_cast<unsigned>(failure.character));
                } else {
                    std::snprintf(what, sizeof what, "bytes that are not UTF-8");
                }
                Message(err, std::string("the query has ") + what + " at byte " + std::to_string(failure.offset) +
                                 ", so nothing matches");
            }
        }
        if (!output.Finish()) {
            Message(err, "cannot write the output");
            return 2;
        }
        return written > 0 ? 0 : 1;
    } catch (const std::bad_alloc&) {
        Message(err, "not enough memory");
        return 2;
    } catch (const std::exception& e) {
        Message(err, e.what());
        return 2;
    }
}

} // namespace lexidor::find
