// The affix rules of a Hunspell .aff file (its PFX and SFX tables), read into Windows-1250 so that they apply to
// the dictionary's own words, and the forms they make of a word.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lexidor::morph {

// A flag is one byte of the .dic's flag field, as Hunspell reads flags by default: "/ZH" -> 'Z', 'H'. A rule
// table's flag is the first byte of its name.
using Flags = std::string;

// One line of a PFX or SFX table. The condition is a list of byte sets, each a character of the .aff's condition
// ("[^aeo]k" -> {not a, e, o}, {k}); for a suffix it must match the word's end, for a prefix its start.
struct Affix {
    bool prefix = false;
    bool cross = false; // whether a prefix and a suffix may both be on one word
    std::string strip;  // what the rule takes off the word
    std::string add;    // what it puts in its place
    Flags next;         // the flags of the rules that may follow on the form it makes (twofold suffixes)
    struct ByteSet {
        bool negated = false;
        std::string bytes; // empty and not negated: any byte (".")
    };
    std::vector<ByteSet> condition;
};

class AffixRules {
public:
    // The tables of an .aff file in UTF-8 ("SET UTF-8", Hunspell's default flags). A rule whose texts
    // Windows-1250 cannot hold makes no Windows-1250 word and is left out. Throws std::runtime_error when the
    // file is not such an .aff.
    //   "SFX Z Y 1\nSFX Z e emi ce\n" -> one suffix of Z: "abstrakce" -> "abstrakcemi"
    static AffixRules Parse(std::string_view aff);
    // Only what the way back from a form needs, several times faster: Suffixes(), Prefixes() and LongestStrip()
    // (the conditions are not read, so a rule whose condition no Windows-1250 word meets still counts; the pairs
    // in the order of the file, not of the tables); Forms() makes no form but the word. Throws as Parse, but for a
    // fault in a condition.
    static AffixRules ParseEndings(std::string_view aff);

    // Every form the flags make of word (Windows-1250), the word itself first, each once: the flags' suffixes,
    // the suffixes their forms allow next, each prefix, and each prefix with each suffix where both allow it.
    //   ("abstrakce", "Z") -> "abstrakce", "abstrakci", "abstrakcemi", ...
    std::vector<std::string> Forms(std::string_view word, std::string_view flags) const;

    // Whether a flag names a rule table.
    bool Names(unsigned char flag) const noexcept { return !tables_[flag].empty(); }
    // The most a form may keep of a word less than all of it: the longest strip of a suffix together with what
    // a following suffix strips beyond the first one's addition. A form keeps at least word.size() - this.
    std::size_t LongestStrip() const noexcept { return longestStrip_; }
    // What the prefixes put before a word ("ne", "nej") and what each takes off its start first (nothing, in
    // Czech), each pair once.
    struct Prefix {
        std::string add;
        std::string strip;
        bool operator==(const Prefix&) const = default;
    };
    const std::vector<Prefix>& Prefixes() const noexcept { return prefixes_; }
    // What the suffixes take off a word's end and put in its place, each pair once, and whether the suffix may
    // follow another one (its table is named after another's addition: twofold suffixes), for the way back from
    // a form to the words it may be a form of.
    //   "SFX Z e emi ce" -> {"e", "emi", false}
    struct Suffix {
        std::string strip;
        std::string add;
        bool follows = false;
        bool operator==(const Suffix&) const = default;
    };
    const std::vector<Suffix>& Suffixes() const noexcept { return suffixes_; }

private:
    // A rule as the sums below need it: its table's flag, what it strips and adds, the tables that may follow.
    struct Ending {
        unsigned char flag;
        bool prefix;
        std::string strip;
        std::string add;
        Flags next;
    };
    static AffixRules Parse(std::string_view aff, bool whole);
    // Suffixes(), Prefixes() and LongestStrip() of the rules.
    void Sum(const std::vector<Ending>& endings);
    // Applies rule to word into out; false when it does not apply.
    static bool Apply(const Affix& rule, std::string_view word, std::string& out);

    std::vector<Affix> tables_[256];
    std::size_t longestStrip_ = 0;
    std::vector<Prefix> prefixes_;
    std::vector<Suffix> suffixes_;
};

} // namespace lexidor::morph
