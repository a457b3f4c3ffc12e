/*
 * Reads the PFX and SFX tables of a Hunspell .aff text into rules on Windows-1250 bytes, and makes
 * the forms of a word with them. Both public parsers run the same pass over the lines: one keeps
 * whole rules in tables_ by their flag byte, the other only what a rule strips, adds and lets
 * follow. Either way Sum then boils them down to distinct prefixes and suffixes and the longest
 * strip. Forms works from tables_ alone, so after ParseEndings it gives back just the word.
 */
#include "lexidor/morph/affixes.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <unordered_set>

#include "lexidor/cp1250.h"
#include "lexidor/text.h"
#include "lexidor/translate.h"

namespace lexidor::morph {

namespace {

// The blank-separated fields of a line, up to a "#" that begins a field (a comment), into fields (reused from
// line to line: the rules have thousands).
void Fields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        // Blanks at the line's end leave i equal to start. No empty field gets in, which Parse
        // counts on when it reads f[1][0].
        if (i > start) {
            if (line[start] == '#') {
                break;
            }
            fields.push_back(line.substr(start, i - start));
        }
    }
}

// "0" is Hunspell's empty text.
std::optional<std::string> AffixText(std::string_view utf8) {
    if (utf8 == "0") {
        return std::string();
    }
    return Utf8ToCp1250(utf8);
}

// "[^aeo]k" -> {not "aeo"}, {"k"}; nullopt when a letter it requires has no Windows-1250 form (no word of ours
// can match it).
std::optional<std::vector<Affix::ByteSet>> Condition(std::string_view utf8) {
    // A set stands for one letter of the word, which is one byte in Windows-1250; that lets Apply
    // lay the sets over the word byte by byte.
    std::vector<Affix::ByteSet> sets;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        Affix::ByteSet set;
        if (utf8[pos] == '[') {
            ++pos;
            if (pos < utf8.size() && utf8[pos] == '^') {
                set.negated = true;
                ++pos;
            }
            bool any = false;
            while (pos < utf8.size() && utf8[pos] != ']') {
                const int byte = UnicodeToCp1250(DecodeUtf8(utf8, pos));
                if (byte >= 0) {
                    set.bytes += static_cast<char>(byte);
                }
                any = true;
            }
            if (pos == utf8.size()) {
                throw std::runtime_error(Tr("a condition's \"[\" has no \"]\""));
            }
            ++pos;
            // To InSet an empty plain set means any letter, as "." does, so a bracket left with no
            // usable letter has to drop the rule instead. A negated one may stay empty: if none of
            // its letters has a Windows-1250 byte, no byte is shut out.
            if (!any || (!set.negated && set.bytes.empty())) {
                return std::nullopt;
            }
        } else if (utf8[pos] == '.') {
            ++pos;
        } else {
            const int byte = UnicodeToCp1250(DecodeUtf8(utf8, pos));
            if (byte < 0) {
                return std::nullopt;
            }
            set.bytes = std::string(1, static_cast<char>(byte));
        }
        sets.push_back(std::move(set));
    }
    return sets;
}

// With {not "aeo"}, 'a' is found and true != true refuses it; 'k' is not found and false != true
// lets it in.
bool InSet(const Affix::ByteSet& set, char byte) noexcept {
    if (set.bytes.empty() && !set.negated) {
        return true;
    }
    return (set.bytes.find(byte) != std::string::npos) != set.negated;
}

} // namespace

AffixRules AffixRules::Parse(std::string_view aff) {
    return Parse(aff, true);
}

AffixRules AffixRules::ParseEndings(std::string_view aff) {
    return Parse(aff, false);
}

AffixRules AffixRules::Parse(std::string_view aff, bool whole) {
    AffixRules rules;
    // The endings alone keep each rule's flag, what it strips and adds and what may follow it, not its condition.
    std::vector<Ending> endings;
    std::size_t lineNumber = 0;
    std::size_t pending = 0; // lines of the table begun last still to come
    bool pendingCross = false;
    std::vector<std::string_view> f;
    const std::vector<std::string_view> lines = SplitLines(aff);
    endings.reserve(whole ? 0 : lines.size());
    for (const std::string_view raw : lines) {
        ++lineNumber;
        Fields(raw, f);
        const auto fail = [&](const std::string& why) {
            throw std::runtime_error(Format(Tr("line %s: %s"), {std::to_string(lineNumber), why}));
        };
        if (f.empty()) {
            continue;
        }
        if (f[0] == "SET" && f.size() > 1 && f[1] != "UTF-8") {
            fail(Format(Tr("the rules are in %s, not UTF-8"), {f[1]}));
        }
        // Tables are indexed by the first byte of the flag field, so longer flags would run
        // together: "12" and "15" would both land at '1'.
        if (f[0] == "FLAG") {
            fail(Format(Tr("flags of the kind %s are not read, only single bytes"), {f.size() > 1 ? f[1] : ""}));
        }
        if (f[0] != "PFX" && f[0] != "SFX") {
            continue;
        }
        if (f.size() < 4) {
            fail(Tr("an affix line needs at least 4 fields"));
        }
        const unsigned char flag = static_cast<unsigned char>(f[1][0]);
        // Heads and rules begin with the same words, so only the count tells them apart. A head
        // with count 0 leaves pending at 0, and the next affix line is read as a head again.
        if (pending == 0) {
            // A table's head: "SFX Z Y 109".
            std::size_t count = 0;
            if ((f[2] != "Y" && f[2] != "N") || !ParseDecimal(f[3], count)) {
                fail(Format(Tr("an affix table begins \"%s FLAG Y|N COUNT\""), {f[0]}));
            }
            pending = count;
            pendingCross = f[2] == "Y";
            continue;
        }
        // Counted before the rule is judged, because a rule dropped further down has still used up
        // one line of its table.
        --pending;
        Affix rule;
        rule.prefix = f[0] == "PFX";
        rule.cross = pendingCross;
        std::string_view add = f[3];
        // "ost/AB" adds "ost" and lets the tables A and B follow. The flags stay raw bytes, since
        // tables_ is indexed by them.
        if (const std::size_t slash = add.find('/'); slash != std::string_view::npos) {
            rule.next = std::string(add.substr(slash + 1));
            add = add.substr(0, slash);
        }
        std::optional<std::string> strip = AffixText(f[2]);
        std::optional<std::string> added = AffixText(add);
        // The condition is not read on this path, so a "[" without its "]" passes ParseEndings and
        // is reported only by the full Parse.
        if (!whole) {
            if (strip && added) {
                endings.push_back({flag, rule.prefix, std::move(*strip), std::move(*added), std::move(rule.next)});
            }
            continue;
        }
        const auto condition = Condition(f.size() > 4 ? f[4] : ".");
        if (!strip || !added || !condition) {
            continue; // no Windows-1250 word takes or makes it
        }
        rule.strip = *strip;
        rule.add = *added;
        rule.condition = *condition;
        rules.tables_[flag].push_back(std::move(rule));
    }
    if (pending > 0) {
        throw std::runtime_error(Format(
            TrPlural("the last affix table ends %s line early", "the last affix table ends %s lines early", pending),
            {std::to_string(pending)}));
    }
    if (whole) {
        for (unsigned flag = 0; flag < 256; ++flag) {
            for (const Affix& rule : rules.tables_[flag]) {
                endings.push_back({static_cast<unsigned char>(flag), rule.prefix, rule.strip, rule.add, rule.next});
            }
        }
    }
    if (endings.empty()) {
        throw std::runtime_error(Tr("no affix rules (PFX or SFX): not the rules of a Hunspell dictionary"));
    }
    rules.Sum(endings);
    return rules;
}

// The first pass has to see the whole list before the second begins: a rule may name in next a
// table that comes later.
void AffixRules::Sum(const std::vector<Ending>& endings) {
    bool follows[256] = {};
    std::size_t longestSuffixStrip[256] = {}; // of each table
    for (const Ending& ending : endings) {
        for (const char next : ending.next) {
            follows[static_cast<unsigned char>(next)] = true;
        }
        if (!ending.prefix) {
            longestSuffixStrip[ending.flag] = std::max(longestSuffixStrip[ending.flag], ending.strip.size());
        }
    }
    std::unordered_set<std::string> suffixes; // strip, add and follows, each pair once
    for (const Ending& ending : endings) {
        if (ending.prefix) {
            const Prefix prefix{ending.add, ending.strip};
            if ((!ending.add.empty() || !ending.strip.empty()) &&
                std::find(prefixes_.begin(), prefixes_.end(), prefix) == prefixes_.end()) {
                prefixes_.push_back(prefix);
            }
            continue;
        }
        const bool second = follows[ending.flag];
        // The '\0' keeps strip and add apart: without it strip "a" with add "bc" and strip "ab"
        // with add "c" would make one key.
        if (suffixes.insert(ending.strip + '\0' + ending.add + (second ? '1' : '0')).second) {
            suffixes_.push_back({ending.strip, ending.add, second});
        }
        longestStrip_ = std::max(longestStrip_, ending.strip.size());
        // A suffix that may follow strips at most its table's longest strip, of which this one's addition goes
        // first.
        for (const char next : ending.next) {
            const std::size_t then = longestSuffixStrip[static_cast<unsigned char>(next)];
            // Say this suffix strips 1 byte and adds 1, and the one after it strips 3: that takes
            // the added byte and 2 more of the word, so 1 + 3 - 1 = 3 bytes of the word are gone.
            // If it strips no more than was added, the word loses nothing further.
            if (then > ending.add.size()) {
                longestStrip_ = std::max(longestStrip_, ending.strip.size() + then - ending.add.size());
            }
        }
    }
}

// Writes out only when the rule fits. It must not be the string that word looks into, since the
// prefix branch overwrites it before copying from the word. Strip "e", add "i", condition "e":
// "reakce" gives "reakci".
bool AffixRules::Apply(const Affix& rule, std::string_view word, std::string& out) {
    // The word keeps at least one letter, and the condition reads the word before the strip.
    if (word.size() <= rule.strip.size() || word.size() < rule.condition.size()) {
        return false;
    }
    if (rule.prefix) {
        if (!word.starts_with(rule.strip)) {
            return false;
        }
        for (std::size_t i = 0; i < rule.condition.size(); ++i) {
            if (!InSet(rule.condition[i], word[i])) {
                return false;
            }
        }
        out = rule.add;
        out += word.substr(rule.strip.size());
        return true;
    }
    if (!word.ends_with(rule.strip)) {
        return false;
    }
    // The condition may be longer than the strip, so it is laid against the word's end on its own:
    // 2 sets on a 6-byte word start at byte 4.
    const std::size_t from = word.size() - rule.condition.size();
    for (std::size_t i = 0; i < rule.condition.size(); ++i) {
        if (!InSet(rule.condition[i], word[from + i])) {
            return false;
        }
    }
    out = word.substr(0, word.size() - rule.strip.size());
    out += rule.add;
    return true;
}

// The word itself comes first, so a result of one entry means that the flags made no new form;
// FindFlags tests for that.
std::vector<std::string> AffixRules::Forms(std::string_view word, std::string_view flags) const {
    std::vector<std::string> forms{std::string(word)};
    const auto keep = [&](const std::string& form) {
        if (std::find(forms.begin(), forms.end(), form) == forms.end()) {
            forms.push_back(form);
        }
    };
    std::vector<std::string> crossing; // suffixed forms that a prefix may go before
    std::string form, second;
    for (const char flag : flags) {
        for (const Affix& rule : tables_[static_cast<unsigned char>(flag)]) {
            if (rule.prefix || !Apply(rule, word, form)) {
                continue;
            }
            keep(form);
            if (rule.cross) {
                crossing.push_back(form);
            }
            for (const char next : rule.next) {
                for (const Affix& then : tables_[static_cast<unsigned char>(next)]) {
                    if (Apply(then, form, second)) {
                        keep(second);
                        // A form that has just taken a prefix through next is kept but not handed
                        // on, so the loop below puts no second prefix before it.
                        if (rule.cross && then.cross && !then.prefix) {
                            crossing.push_back(second);
                        }
                    }
                }
            }
        }
    }
    // Prefixes wait for a second round because crossing must be complete first: flags may name a
    // prefix table before a suffix table.
    for (const char flag : flags) {
        for (const Affix& rule : tables_[static_cast<unsigned char>(flag)]) {
            if (!rule.prefix) {
                continue;
            }
            if (Apply(rule, word, form)) {
                keep(form);
            }
            if (rule.cross) {
                for (const std::string& suffixed : crossing) {
                    if (Apply(rule, suffixed, form)) {
                        keep(form);
                    }
                }
            }
        }
    }
    return forms;
}

} // namespace lexidor::morph
