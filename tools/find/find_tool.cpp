#include "find_tool.h"

#include <CLI/CLI.hpp>

#include <algorithm>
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
#include <system_error>
#include <vector>

#include "batch.h"
#include "forms.h"
#include "i18n.h"
#include "lexidor/cp1250.h"
#include "lexidor/dictionary.h"
#include "lexidor/dictionary_list.h"
#include "lexidor/line_stream.h"
#include "lexidor/platform.h"
#include "lexidor/search.h"
#include "lexidor/searcher.h"
#include "lexidor/suggest.h"
#include "lexidor/text.h"
#include "lexidor/version.h"
#include "messages.h"
#include "output.h"
#include "terminal.h"
#include "tool.h"
#include "tool_arguments.h"

namespace lexidor::find {
namespace {

// What --help says after the options, a paragraph a text for the translation (in the order shown); the help lays
// them out within 80 columns (tool_arguments.h), so a translation may write a paragraph on one line.
constexpr const char* kHelpParagraphs[] = {
    N_("The dictionary is a Windows-1250 text file, one \"word¤meaning\" entry a line.\n"
       "Letters A-Z match in either case, accented letters only as they are written;\n"
       "with -f every letter matches in either case, with or without its accent (č, Č,\n"
       "c and C alike). A headword may list its spellings separated by commas\n"
       "(\"filozofie, filosofie\"); -m word matches one of them whole. -m letter takes one\n"
       "letter, A-Z or a Czech accented one, and lists the words under its base letter\n"
       "(č under C), as the window's letter bar does. Line numbers (-n, -j, --batch)\n"
       "count from 1, as grep and editors count them."),
    N_("When -m word finds no headword spelt as the query, it prints the entries of the\n"
       "headwords the query is a Czech inflected form of, by Hunspell's cs_CZ files\n"
       "(package hunspell-cs), case and accents forgiven, the likelier first, and says\n"
       "so on standard error; -j adds \"form_of\". A headword that Hunspell lacks is\n"
       "inflected as the words that end alike, and said to be a guess. The other modes\n"
       "print no forms; starts and contains name the form's headword first among the\n"
       "near words."),
    N_("When a word lookup (starts, contains, word) finds nothing, up to 5 near words go\n"
       "to standard error, nearest first, each the spelling that came near:\n"
       "  lexidor-find: nothing found; did you mean: filozofie\n"
       "When the query is a later spelling of a headword, which the starts mode does not\n"
       "look at, that headword is named instead, with -m word, which finds it.\n"
       "--no-suggest leaves them out; they never go to standard output."),
    N_("With no QUERY on a terminal, the queries are asked for one by one after the\n"
       "prompt \"lexidor-find> \" on standard error, each looked up as a QUERY is (with\n"
       "line editing and the history of the session where GNU readline is installed);\n"
       "Ctrl+D ends it (Ctrl+Z and Enter on Windows), with status 0. With standard input\n"
       "not a terminal, a QUERY is needed."),
    N_("--batch reads one query a line from standard input (UTF-8; CR LF, LF and CR end\n"
       "a line), looks each up in the chosen mode on one read of the dictionary and\n"
       "answers each in the order of the queries as soon as its line is read, naming no\n"
       "near words:\n"
       "  QUERY<TAB>WORD<TAB>MEANING    each entry found (-n: QUERY<TAB>LINE)\n"
       "  QUERY<TAB>N                   with -c, every query, 0 included\n"
       "  {\"query\":…,\"entries\":[…]}     with -j, a line for every query\n"
       "  QUERY                         with --missing, each query that found nothing\n"
       "A query that holds a tab is refused except with -j and --missing, since it\n"
       "would split its line, as is one of more than 1 MiB; -d - cannot go with --batch.\n"
       "The status is 2 when a query was refused, else 0 when any query found something."),
    N_("Examples:\n"
       "  lexidor-find abs                    words that begin with \"abs\"\n"
       "  lexidor-find -m contains logie      words that hold \"logie\"\n"
       "  lexidor-find -m meaning \"věda o\"    entries whose meaning holds \"věda o\"\n"
       "  lexidor-find -m letter č            the words listed under C, as \"-m letter c\"\n"
       "  lexidor-find -m word abusus         the entry spelt \"abúzus, abusus\"\n"
       "  lexidor-find -f -m word abuzus      the same, case and accents forgiven\n"
       "  lexidor-find -m word abstrakcemi    the entry of \"abstrakce\", its stem\n"
       "  lexidor-find -f rezie               words that begin with rezie, režie, REŽIE\n"
       "  lexidor-find -c -m meaning lék      how many meanings hold \"lék\"\n"
       "  lexidor-find -j -d slovnik.dat ab   the matches as JSON, from another file\n"
       "  lexidor-find -n -m word -- -ismus   the line of \"-ismus\" (\"--\" before a \"-\")\n"
       "  lexidor-find --all -n               every line number: 1, 2, 3, ...\n"
       "  lexidor-find --batch -m word < words.txt\n"
       "                                      each line of words.txt looked up as a word\n"
       "  lexidor-find --batch --missing -m word < words.txt\n"
       "                                      the lines of words.txt that no entry spells"),
    N_("Files:\n"
       "  lexidor.dat    the dictionary beside the program, read first when -d names\n"
       "                 none\n"
       "  ~/.local/share/lexidor/*.dat\n"
       "                 your own dictionaries ($XDG_DATA_HOME/lexidor; on Windows\n"
       "                 %APPDATA%\\Lexidor), read after it in the order of their names\n"
       "                 when -d names none; with several dictionaries each entry\n"
       "                 begins with its dictionary's name and a tab"),
};

std::string HelpFooter() {
    std::string footer;
    for (const char* paragraph : kHelpParagraphs) {
        footer += std::string(_(paragraph)) + "\n\n";
    }
    return footer + _(tools::kExitStatusHelp);
}

// One line on err naming the near headwords, when there are any. A headword with a later variant that is the
// query itself is what the reader meant, and the exact-word mode finds it: it is named alone.
//   "abusus" -> nothing found; "abusus" is a spelling of "abúzus, abusus", which -m word finds
// The headwords the query is a form of as typed come first, the stem's headword before the words that are only
// near; those it is a form of only with its accents forgiven come after the near words.
//   "režimech" -> nothing found; did you mean: režim
void SuggestNearWords(const std::vector<Suggestion>& best, const std::vector<Suggestion>& spellings,
                      const std::vector<FormHit>& forms, std::string_view query, std::FILE* err) {
    if (!spellings.empty()) {
        std::vector<std::string> headwords;
        for (const Suggestion& spelling : spellings) {
            headwords.push_back(Cp1250ToUtf8(spelling.word));
        }
        // The plural forms only for the translation: the sentence names one headword or several.
        Message(err, tools::Format(tools::NGettext("nothing found; \"%s\" is a spelling of %s, which -m word finds",
                                                   "nothing found; \"%s\" is a spelling of %s, which -m word finds",
                                                   spellings.size()),
                                   {query, QuotedList(headwords)}));
        return;
    }
    std::vector<std::string_view> named;
    const auto name = [&](std::string_view word) {
        if (named.size() < NearWords::kMaxSuggestions && std::find(named.begin(), named.end(), word) == named.end()) {
            named.push_back(word);
        }
    };
    for (const bool exact : {true, false}) {
        for (const FormHit& hit : forms) {
            if (hit.exact == exact) {
                name(hit.headword);
            }
        }
        if (exact) {
            for (const Suggestion& suggestion : best) {
                name(suggestion.word);
            }
        }
    }
    if (named.empty()) {
        return;
    }
    std::string text = _("nothing found; did you mean: ");
    for (std::size_t i = 0; i < named.size(); ++i) {
        if (i > 0) {
            text += " | "; // headwords hold ", " themselves ("abak, abakus")
        }
        AppendCp1250AsUtf8(text, named[i]);
    }
    Message(err, text);
}

// Looks the query up in one dictionary, read through stream, and hands each entry found to writer (with all,
// every line, counted into matched). searcher's matches count those of the dictionaries before this one; near
// gathers the near words while nothing has been found (or is nullptr).
void LookUpIn(LineStream& stream, const std::string& name, Searcher* searcher, NearWords* near, EntryWriter& writer,
              std::size_t& matched, std::FILE* err) {
    // The entries to the writer, the text read to the look at its encoding.
    class Sink : public SearchSink {
    public:
        explicit Sink(EntryWriter& writer) : writer_(writer) {}
        void Match(std::size_t line, std::string_view text) override { writer_.Add(line, text); }
        void Read(std::string_view text) override { utf8.Add(text); }
        Utf8Watch utf8;

    private:
        EntryWriter& writer_;
    } sink(writer);
    if (searcher == nullptr) {
        LineBlock block;
        while (stream.Next(block)) {
            sink.Read(block.text);
            for (std::size_t i = 0; i < block.Count(); ++i) {
                writer.Add(block.firstLine + i, block[i]);
            }
            matched += block.Count();
        }
    } else {
        const std::size_t before = searcher->Matched();
        searcher->Search(stream, sink, near);
        matched += searcher->Matched() - before;
    }
    WarnIfUtf8(sink.utf8, name, err);
}

// Whether a lookup that may need forms gathers their candidates in its own pass in the file at path even before
// the rules are read: a file so large that reading it again costs more than reading the rules (the rules' endings
// cost about what a pass over 8 MB does, which the lookups that find their word after the first stretch then pay).
bool WatchesInPass(const std::filesystem::path& path) {
    constexpr std::uintmax_t kLarge = std::uintmax_t{8} << 20;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return !error && size > kLarge;
}

// The names of -m; the options' help lists them in its own words.
const std::map<std::string, SearchMode> kModes = {{"starts", smWordStarts},
                                                  {"contains", smWordContains},
                                                  {"meaning", smMeaningContains},
                                                  {"letter", smInitialLetter},
                                                  {"word", smWordVariant}};

} // namespace

// The form without an input stream, which has the signature of the other tools' run functions; a
// batch then reads its queries from the process's standard input.
int RunFind(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    return RunFind(args, stdin, out, err);
}

int RunFind(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err) {
    CLI::App app(_("Looks words up in a Lexidor dictionary."), kProgram);
    app.footer(HelpFooter());
    app.set_version_flag("--version", kVersion);

    std::vector<std::string> dictPaths;
    SearchMode mode = smWordStarts;
    std::optional<std::string> query;
    app.add_option("-d,--dict", dictPaths,
                   _("A dictionary, any number of times, asked in the order given (default: lexidor.dat beside the "
                     "program, then each *.dat of the user's folder); - reads standard input"))
        ->option_text("FILE")
        ->allow_extra_args(false); // "-d a.dat abs": abs is the query
    app.add_option("-m,--mode", mode, _("How to look: starts (the default), contains, meaning, letter or word"))
        ->transform(
            [](const std::string& name) {
                const auto found = kModes.find(name);
                if (found == kModes.end()) {
                    std::string names;
                    for (const auto& [known, value] : kModes) {
                        names += (names.empty() ? "" : ", ") + known;
                    }
                    // an empty value is shown as "", so that the message does not seem to lack a word
                    const std::string shown = name.empty() ? std::string("\"\"") : name;
                    throw CLI::ValidationError("--mode", tools::Format(_("%s is not one of %s"), {shown, names}));
                }
                return std::to_string(static_cast<int>(found->second));
            },
            "", "mode names")
        ->option_text("MODE");
    bool numbers = false;
    bool json = false;
    bool all = false;
    auto* numbersFlag = app.add_flag("-n,--numbers", numbers, _("Print only the line numbers of the entries found"));
    auto* jsonFlag = app.add_flag("-j,--json", json, _("Print a JSON array of {line, word, meaning}"));
    numbersFlag->excludes(jsonFlag);
    bool count = false;
    auto* countFlag = app.add_flag("-c,--count", count, _("Print only how many entries were found"));
    countFlag->excludes(numbersFlag);
    countFlag->excludes(jsonFlag);
    bool forgiving = false;
    bool noSuggest = false;
    auto* forgivingFlag = app.add_flag("-f,--fold", forgiving, _("Forgive case and accents in every letter"));
    app.add_flag("--no-suggest", noSuggest, _("Name no near words when a word lookup finds nothing"));
    auto* allFlag = app.add_flag("--all", all, _("Print every entry of the dictionary"));
    auto* queryOption = app.add_option("QUERY", query, _("The text to look for (UTF-8, blanks kept)"));
    allFlag->excludes(queryOption);
    allFlag->excludes("--mode");
    allFlag->excludes(forgivingFlag);
    bool batch = false;
    bool missing = false;
    auto* batchFlag = app.add_flag("--batch", batch, _("Look up each line of standard input"));
    batchFlag->excludes(queryOption);
    batchFlag->excludes(allFlag);
    auto* missingFlag =
        app.add_flag("--missing", missing, _("With --batch: print only the queries that found nothing"));
    missingFlag->needs(batchFlag);
    missingFlag->excludes(numbersFlag);
    missingFlag->excludes(jsonFlag);
    missingFlag->excludes(countFlag);

    // No query on a terminal: the queries are typed one by one (standard input cannot then hold the dictionary).
    bool terminal = false;
    const auto status = tools::ParseArguments(app, args, out, err, [&] {
        terminal = !all && !batch && !query && IsTerminal(in) &&
                   std::find(dictPaths.begin(), dictPaths.end(), "-") == dictPaths.end();
        if (!all && !batch && !query && !terminal) {
            throw CLI::RequiredError("QUERY");
        }
        if (query && query->empty()) {
            // An empty text is in every word and every meaning; finding nothing for it would only puzzle.
            throw CLI::ValidationError(_("the query is empty: give the text to look for"));
        }
        if (query && mode == smInitialLetter) {
            // The letter bar's letter, so that "č" lists what the window lists under C.
            const std::optional<char> letter = ListedQueryLetter(*query);
            if (!letter) {
                throw CLI::ValidationError(LetterRefusal(*query));
            }
            *query = std::string(1, *letter);
        }
        for (const std::string& dictPath : dictPaths) {
            if (dictPath.empty()) {
                throw CLI::ValidationError("--dict", _("the dictionary's name is empty"));
            }
        }
        if (std::count(dictPaths.begin(), dictPaths.end(), "-") > 1) {
            throw CLI::ValidationError("--dict", _("standard input (-) can be read only once"));
        }
        if (forgiving && mode == smInitialLetter) {
            // The letter mode has its own fold, the one the letter bar of the window uses.
            throw CLI::ValidationError("--fold", _("works with the modes starts, contains, meaning and word"));
        }
        if (batch && std::count(dictPaths.begin(), dictPaths.end(), "-") > 0) {
            // Standard input holds the queries.
            throw CLI::ValidationError("--batch", _("reads the queries from standard input, so -d - cannot be used"));
        }
        if (batch && dictPaths.size() > 1) {
            throw CLI::ValidationError("--batch", _("reads one dictionary: give -d once"));
        }
    });
    if (status) {
        return *status;
    }

    const Format format = numbers ? Format::Numbers : json ? Format::Json : count ? Format::Count : Format::Entries;

    // The dictionaries asked, in order, each with the name its messages and entries give it: as the user named it,
    // or the full path of a default one.
    struct Asked {
        std::filesystem::path path;
        std::string name;
        bool standardInput = false;
    };
    std::vector<Asked> dictionaries;
    for (const std::string& dictPath : dictPaths) {
        // On Windows std::filesystem::path from std::string would read the ANSI code page.
        dictionaries.push_back(dictPath == "-" ? Asked{{}, tools::StandardInputName(), true}
                                               : Asked{PathFromUtf8(dictPath), dictPath});
    }
    bool listFailed = false;
    if (dictionaries.empty()) {
        // --batch reads one dictionary: the lexidor.dat beside the program unless -d names another.
        DictionaryList list = batch ? DictionaryList{{DataFilePath()}, {}} : DefaultDictionaries();
        for (const std::string& problem : list.problems) {
            Message(err, problem);
            listFailed = true;
        }
        for (const std::filesystem::path& path : list.files) {
            dictionaries.push_back({path, PathToUtf8(path)});
        }
    }
    if (batch) {
        const Asked& one = dictionaries.front();
        return tools::RunGuarded(kProgram, err, one.name, [&] {
            return RunBatch(one.path, one.name, mode, forgiving, format, missing, in, out, err);
        });
    }

    // One query looked up in every dictionary, its answer written and flushed; returns its status. text is the
    // query in UTF-8, unused with --all.
    bool outputFailed = false;
    RunMorphology morphology; // read at the first lookup that may need it
    const auto lookUp = [&](const std::string& text) -> int {
        Cp1250Failure failure;
        const std::optional<std::string> cp1250 = all ? std::string() : Utf8ToCp1250(text, &failure);
        const bool suggest =
            !all && !noSuggest && (mode == smWordStarts || mode == smWordContains || mode == smWordVariant);
        Output output(out);
        EntryWriter writer(format, output);
        std::size_t matched = 0;
        // One searcher for all the dictionaries: the query prepared once, its matches counted across them.
        std::optional<Searcher> searcher;
        if (cp1250 && !all) {
            searcher.emplace(Query(*cp1250, mode, forgiving));
        }
        std::vector<std::vector<Suggestion>> nearBest;
        std::vector<std::vector<Suggestion>> nearSpellings;
        std::vector<FormHit> formsNamed; // the forms' headwords, for the near words of the starts and contains modes
        // A word lookup that finds nothing in a dictionary tries the headwords the query is an inflected form of:
        // the exact-word mode prints them, the starts and contains modes name them first among the near words.
        const bool formsWanted = cp1250 && !all && (mode == smWordVariant || suggest);
        bool failed = listFailed;
        std::size_t answered = 0; // the dictionaries read to their end
        for (const Asked& dictionary : dictionaries) {
            // A dictionary that cannot be read is told, and the others still answer.
            const int status = tools::RunGuarded(kProgram, err, dictionary.name, [&] {
                // A one-shot lookup reads the file through one reused buffer and never holds all of it.
                LineStream stream =
                    dictionary.standardInput ? LineStream::StandardInput() : LineStream(dictionary.path);
                if (cp1250) {
                    if (dictionaries.size() > 1) {
                        writer.BeginDictionary(dictionary.name);
                    }
                    NearWords near;
                    // The forms' candidates are gathered in the search's own pass (the near words' watch) wherever
                    // that costs less than reading the file again: once the rules are read; from standard input,
                    // which cannot be read again; from a large file, where the rules are read at its first stretch
                    // that finds nothing. A small file that finds nothing is read once more after the rules, so a
                    // lookup in it that finds its word never reads them.
                    std::optional<FormSearch> forms;
                    const bool inPass = formsWanted && (morphology.Read() || dictionary.standardInput ||
                                                        WatchesInPass(dictionary.path));
                    if (inPass) {
                        near.Watch(
                            [&]() -> std::optional<NearWords::WatchFor> {
                                const morph::Morphology* rules = morphology.Ready();
                                if (rules == nullptr) {
                                    return std::nullopt;
                                }
                                forms.emplace(*cp1250, *rules);
                                return NearWords::WatchFor{
                                    forms->Pieces(), [&](std::string_view headword) { return forms->Wants(headword); }};
                            },
                            !suggest); // without near words to name, the pass only watches
                    }
                    // The searcher gathers while it has found nothing, in this dictionary or one before.
                    const bool watching = inPass && searcher->Matched() == 0;
                    const std::size_t before = matched;
                    try {
                        LookUpIn(stream, dictionary.name, searcher ? &*searcher : nullptr,
                                 (suggest && matched == 0) || watching ? &near : nullptr, writer, matched, err);
                        if (formsWanted && matched == before) {
                            if (const morph::Morphology* found = morphology.Needed(err)) {
                                std::vector<FormHit> hits;
                                if (watching) {
                                    if (forms) { // none when the file holds no line
                                        for (const NearWords::WatchedLine& line : near.Watched()) {
                                            forms->Offer(line.line, line.text);
                                        }
                                        hits = forms->Hits();
                                    }
                                } else if (!dictionary.standardInput) {
                                    hits = FindForms(dictionary.path, *cp1250, *found);
                                }
                                if (mode == smWordVariant && !hits.empty()) {
                                    Message(err, FormMessage(text, hits));
                                    for (const FormHit& hit : hits) {
                                        writer.Add(hit.line, hit.text, text);
                                    }
                                    matched += hits.size();
                                } else {
                                    formsNamed.insert(formsNamed.end(), hits.begin(), hits.end());
                                }
                            }
                        }
                    } catch (const tools::ToolError& e) {
                        outputFailed = e.Kind() == tools::Fault::StandardOutput;
                        throw;
                    }
                    nearBest.push_back(near.Best());
                    nearSpellings.push_back(near.Spellings());
                }
                ++answered;
                return tools::kExitDone;
            });
            failed = failed || status != tools::kExitDone;
            if (outputFailed) {
                return status;
            }
        }
        if (answered == 0) {
            return tools::StatusOf(tools::Fault::Input);
        }
        if (!cp1250) {
            // No line of a Windows-1250 file can hold that character, so nothing can match: the query is refused as
            // an empty one is, though still answered (empty) in the chosen format.
            Message(err, QueryRefusal(failure));
        } else if (suggest && matched == 0) {
            SuggestNearWords(NearestOfAll(nearBest), NearestOfAll(nearSpellings), formsNamed, text, err);
        }
        const int finished = tools::RunGuarded(kProgram, err, dictionaries.front().name, [&] {
            writer.Finish();
            output.Finish();
            return tools::kExitDone;
        });
        if (finished != tools::kExitDone) {
            outputFailed = true;
            return finished;
        }
        if (!cp1250) {
            return tools::StatusOf(tools::Fault::Usage);
        }
        // As grep: a dictionary that could not be read makes the status an error's, whatever the others found.
        return failed ? tools::StatusOf(tools::Fault::Input) : matched > 0 ? tools::kExitDone : tools::kExitNo;
    };
    if (!terminal) {
        return lookUp(all ? std::string() : *query);
    }

    // The terminal mode: each line typed is a query, looked up as one given on the command line; an empty line
    // is passed over. The end of the input ends it, with 0.
    QueryReader reader(in, err);
    const std::string prompt = std::string(kProgram) + "> ";
    while (std::optional<std::string> line = reader.Next(prompt.c_str())) {
        if (line->empty()) {
            continue;
        }
        if (mode == smInitialLetter) {
            const std::optional<char> letter = ListedQueryLetter(*line);
            if (!letter) {
                Message(err, LetterRefusal(*line));
                continue;
            }
            *line = std::string(1, *letter);
        }
        const int status = lookUp(*line);
        if (outputFailed) {
            return status;
        }
    }
    return tools::kExitDone;
}

} // namespace lexidor::find
