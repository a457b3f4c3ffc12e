// Czech inflected forms: which headwords a form such as "abstrakcemi" belongs to, and every form of a headword,
// by the rules and the word list of Hunspell's Czech dictionary (cs_CZ.aff and cs_CZ.dic). Words are in
// Windows-1250, as the dictionary holds them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lexidor/morph/affixes.h"
#include "lexidor/morph/word_flags.h"

namespace lexidor::morph {

struct MorphologyFiles {
    std::filesystem::path aff;
    std::filesystem::path dic;
};

// Where cs_CZ.aff and cs_CZ.dic are: in the folders DICPATH lists (":"-separated, ";" on Windows), when it is
// set, as Hunspell's own programs look; otherwise in "hunspell" beside the program, then in
// /usr/share/hunspell. nullopt when no folder holds both.
std::optional<MorphologyFiles> FindCzechFiles();

// A headword that a form belongs to: its index in the list asked about.
struct Lemma {
    std::size_t index = 0;
    bool guessed = false; // the headword's flags were borrowed from words that end as it does (FindFlags)
    bool exact = false;   // the form is one of the headword's as written; otherwise only with case and accents
                          // forgiven
};

class Morphology {
public:
    // Reads the rules' endings (AffixRules::ParseEndings), which is all a lookup needs until it has candidates;
    // the whole rules and the word list are read only when forms or flags are needed. Throws std::runtime_error
    // when a file cannot be read or is not what it should be, its text naming the file.
    explicit Morphology(MorphologyFiles files);

    // The endings, for FormQuery.
    const AffixRules& Endings() const noexcept { return endings_; }
    // The whole rules, read at the first call; throws as the constructor does.
    const AffixRules& Rules() const;

    // The flags of each headword (Windows-1250 words; FindFlags). The word list is read at the first call and
    // kept, and so are the flags found: a batch of lookups reads the list once.
    std::vector<WordFlags> Flags(const std::vector<std::string>& words) const;

    // The headwords among words (Windows-1250, single words) that form is a form of, most likely first:
    // those whose forms hold it as written before those that hold it only with case and accents forgiven; then
    // listed before borrowed flags; then the headword that keeps more of the form; then the one nearer its length;
    // then the order of words.
    // Hunspell itself stems the form as written, on the rules and these words alone.
    //   ("abstrakcemi", {"abstrakt", "abstrakce"}) -> {index 1, exact}
    //   ("rezimu", {"režim"}) -> {index 0, not exact}
    std::vector<Lemma> LemmasOf(std::string_view form, const std::vector<std::string>& words) const;

private:
    MorphologyFiles files_;
    std::string aff_;
    AffixRules endings_;
    mutable std::optional<AffixRules> rules_; // read when first needed
    mutable std::string dic_;                 // read when first needed
    mutable bool dicRead_ = false;
    mutable std::unordered_map<std::string, WordFlags> flags_;
};

// A form looked for, prepared once for the test of each headword of a dictionary.
class FormQuery {
public:
    FormQuery(std::string_view form, const AffixRules& rules);
    // Whether the rules may make form of headword (a single word, Windows-1250), case and accents forgiven: the
    // form taken back through a prefix it begins with and one or two suffixes it ends with (each put back as
    // it was before the rule, its condition and the headword's flags not asked) gives the headword. A form of
    // other than letters (a hyphen, a blank, a digit), which Hunspell may cut or trim, asks less: after a prefix
    // the form may have, it begins as headword does but for at most the longest strip of its end.
    //   "abstrakcemi": "abstrakce" -> true, "abstrakt" -> false, "absint" -> false
    bool MayBeFormOf(std::string_view headword) const;
    // Folded texts (FoldText) of which every headword MayBeFormOf lets through holds one, for a scan that finds
    // them without looking at every line: "abstrakcemi" -> {"ABSTRAK"}. Empty when no such text is known
    // (one too short, too many of them, a form of other than letters): every headword must be asked.
    const std::vector<std::string>& Pieces() const noexcept { return pieces_; }

private:
    struct Start {
        std::string rest;  // the folded form, or what follows a prefix it begins with
        std::string strip; // what that prefix took off the headword's start, folded
    };
    std::vector<Start> starts_;
    std::size_t longestStrip_;
    bool letters_ = true;                   // the form is of letters alone: the words in stems_ are all it may be of
    std::unordered_set<std::string> stems_; // folded
    std::vector<std::string> pieces_;
};

} // namespace lexidor::morph
