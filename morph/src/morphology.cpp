/*
 * Finds which headwords a given form may belong to, using the Czech Hunspell files. Flags looks
 * candidates up in the .dic and caches the result; LemmasOf asks Hunspell over those candidates,
 * falls back on the forms the rules make, and ranks what fits. FormQuery is the coarse sieve: it
 * undoes prefixes and suffixes on the folded form without looking at conditions, so its yes means
 * only maybe. The summed endings are enough for it, while the full rules are parsed on the first
 * call that needs them. Words are Windows-1250 here and turned to UTF-8 for the .dic and Hunspell.
 */
#include "lexidor/morph/morphology.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "hunspell_stems.h"
#include "lexidor/byte_buffer.h"
#include "lexidor/cp1250.h"
#include "lexidor/fold.h"
#include "lexidor/platform.h"

namespace lexidor::morph {

namespace {

std::string ReadText(const std::filesystem::path& path) {
    const std::unique_ptr<ByteBuffer> bytes = ReadWholeFile(path);
    return std::string(bytes->data(), bytes->size());
}

std::size_t CommonStart(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < n && a[i] == b[i]) {
        ++i;
    }
    return i;
}

std::vector<std::string> InUtf8(const std::vector<std::string>& words) {
    std::vector<std::string> utf8;
    utf8.reserve(words.size());
    for (const std::string& word : words) {
        utf8.push_back(Cp1250ToUtf8(word));
    }
    return utf8;
}

} // namespace

std::optional<MorphologyFiles> FindCzechFiles() {
    std::vector<std::filesystem::path> folders;
    // A DICPATH that is set replaces the default folders and does not add to them. The first
    // folder holding both files wins, so the rules and the word list come from the same place.
    if (const char* list = std::getenv("DICPATH"); list != nullptr && *list != '\0') {
#if defined(_WIN32)
        constexpr char kSeparator = ';';
#else
        constexpr char kSeparator = ':';
#endif
        std::string_view rest = list;
        while (!rest.empty()) {
            const std::size_t end = std::min(rest.find(kSeparator), rest.size());
            if (end > 0) {
                folders.push_back(PathFromUtf8(rest.substr(0, end)));
            }
            // The last entry has no separator after it, so end + 1 would pass the end of rest.
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
    } else {
        folders.push_back(ExecutableDir() / "hunspell");
        folders.emplace_back("/usr/share/hunspell");
    }
    for (const std::filesystem::path& folder : folders) {
        MorphologyFiles files{folder / "cs_CZ.aff", folder / "cs_CZ.dic"};
        if (FileExists(files.aff) && FileExists(files.dic)) {
            return files;
        }
    }
    return std::nullopt;
}

// The parameter has been moved from by the time aff_ is read, hence files_.aff; files_ must stay
// declared before aff_ in the class.
Morphology::Morphology(MorphologyFiles files) : files_(std::move(files)), aff_(ReadText(files_.aff)) {
    try {
        endings_ = AffixRules::ParseEndings(aff_);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(PathToUtf8(files_.aff) + ": " + e.what());
    }
}

const AffixRules& Morphology::Rules() const {
    if (!rules_) {
        // The constructor has read the endings only, so a faulty condition first shows here, and
        // the path is put before the message in the same way.
        try {
            rules_ = AffixRules::Parse(aff_);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(PathToUtf8(files_.aff) + ": " + e.what());
        }
    }
    return *rules_;
}

std::vector<WordFlags> Morphology::Flags(const std::vector<std::string>& words) const {
    std::vector<std::string> missing;
    for (const std::string& word : words) {
        if (flags_.find(word) == flags_.end()) {
            // The empty entry made now keeps a word that occurs twice in words from going into
            // missing twice.
            flags_.try_emplace(word);
            missing.push_back(word);
        }
    }
    if (!missing.empty()) {
        if (!dicRead_) {
            dic_ = ReadText(files_.dic);
            dicRead_ = true;
        }
        // InUtf8 keeps the order, so found[i] belongs to missing[i]. Words without flags are
        // stored as well and not searched for again.
        const std::vector<WordFlags> found = FindFlags(dic_, InUtf8(missing), Rules());
        for (std::size_t i = 0; i < missing.size(); ++i) {
            flags_[missing[i]] = found[i];
        }
    }
    std::vector<WordFlags> flags;
    flags.reserve(words.size());
    for (const std::string& word : words) {
        flags.push_back(flags_.at(word));
    }
    return flags;
}

std::vector<Lemma> Morphology::LemmasOf(std::string_view form, const std::vector<std::string>& words) const {
    std::vector<Lemma> lemmas;
    if (words.empty()) {
        return lemmas;
    }
    const std::vector<std::string> utf8 = InUtf8(words);
    const std::vector<WordFlags> flags = Flags(words);

    // Hunspell on the candidates alone: the whole word list would cost it ten times the lookup.
    std::string dic = std::to_string(words.size()) + "\n";
    for (std::size_t i = 0; i < words.size(); ++i) {
        dic += utf8[i];
        if (!flags[i].flags.empty()) {
            dic += '/';
            dic += flags[i].flags;
        }
        dic += '\n';
    }
    std::vector<bool> exact(words.size(), false);
    const HunspellStems hunspell(files_.aff, dic);
    for (const std::string& stem : hunspell.Stems(Cp1250ToUtf8(form))) {
        for (std::size_t i = 0; i < words.size(); ++i) {
            exact[i] = exact[i] || utf8[i] == stem;
        }
    }

    // The forms the rules make, compared with case and accents forgiven, for what Hunspell does not stem: a
    // form typed without its accents.
    const std::string folded = FoldText(form);
    for (std::size_t i = 0; i < words.size(); ++i) {
        bool found = exact[i];
        if (!found) {
            for (const std::string& made : Rules().Forms(words[i], flags[i].flags)) {
                // Comparing sizes first spares folding forms that cannot match; it relies on
                // FoldText keeping a text's length. Forms includes the bare word, so a word
                // without flags can still match itself.
                if (made.size() == folded.size() && FoldText(made) == folded) {
                    found = true;
                    break;
                }
            }
        }
        if (found) {
            lemmas.push_back({i, flags[i].source == WordFlags::Source::Borrowed, exact[i]});
        }
    }
    std::stable_sort(lemmas.begin(), lemmas.end(), [&](const Lemma& a, const Lemma& b) {
        if (a.exact != b.exact) {
            return a.exact;
        }
        if (a.guessed != b.guessed) {
            return !a.guessed;
        }
        const std::size_t keptA = CommonStart(FoldText(words[a.index]), folded);
        const std::size_t keptB = CommonStart(FoldText(words[b.index]), folded);
        if (keptA != keptB) {
            return keptA > keptB;
        }
        // "banky": "banka" before "bank", the ending put in place of another before one put on.
        const auto apart = [&](const Lemma& lemma) {
            const std::size_t size = words[lemma.index].size();
            return size > form.size() ? size - form.size() : form.size() - size;
        };
        // Both words share 4 bytes with "banky", but "banka" is 0 bytes apart in length and "bank"
        // 1. What is still equal stays in the order of words.
        return apart(a) < apart(b);
    });
    return lemmas;
}

FormQuery::FormQuery(std::string_view form, const AffixRules& rules) : longestStrip_(rules.LongestStrip()) {
    const std::string folded = FoldText(form);
    starts_.push_back({folded, ""});
    for (const AffixRules::Prefix& prefix : rules.Prefixes()) {
        const std::string foldedPrefix = FoldText(prefix.add);
        if (folded.size() > foldedPrefix.size() && folded.starts_with(foldedPrefix)) {
            starts_.push_back({folded.substr(foldedPrefix.size()), FoldText(prefix.strip)});
        }
    }
    letters_ =
        !folded.empty() && std::all_of(folded.begin(), folded.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    // Without this the form is empty or has a byte outside A to Z after folding; stems_ stays
    // empty and MayBeFormOf compares beginnings instead.
    if (!letters_) {
        return;
    }

    // The way back, from the form's end: each suffix whose addition the form ends with, put back as it was, and
    // before it, where that suffix may follow another, the other one too.
    std::unordered_map<std::string, std::vector<std::pair<std::string, bool>>> byAdd; // folded addition -> strips
    std::size_t longestAdd = 0;
    for (const AffixRules::Suffix& suffix : rules.Suffixes()) {
        std::string add = FoldText(suffix.add);
        longestAdd = std::max(longestAdd, add.size());
        byAdd[std::move(add)].emplace_back(FoldText(suffix.strip), suffix.follows);
    }
    const auto back = [&](const std::string& word, auto&& each) {
        // The rule keeps at least one byte of the word it is put on.
        for (std::size_t length = 0; length < word.size() && length <= longestAdd; ++length) {
            const auto found = byAdd.find(word.substr(word.size() - length));
            if (found != byAdd.end()) {
                for (const auto& [strip, follows] : found->second) {
                    each(word.substr(0, word.size() - length) + strip, follows);
                }
            }
        }
    };
    for (const Start& start : starts_) {
        // The prefix put back as it was: the bytes it took off, folded.
        const std::string begun = start.strip + start.rest;
        std::string common = begun;
        const auto keep = [&](std::string stem) {
            // Cuts common down to the beginning shared by the stems so far: "BANKY", then "BANKA",
            // leaves "BANK". This must come before stem is moved away.
            common.resize(std::mismatch(common.begin(), common.end(), stem.begin(), stem.end()).first - common.begin());
            stems_.insert(std::move(stem));
        };
        keep(begun);
        back(begun, [&](std::string once, bool follows) {
            // Two suffixes are undone at most, the same depth as Forms builds. The first one
            // undone is the outer one, so it is the one that must be able to follow.
            if (follows) {
                back(once, [&](std::string twice, bool) { keep(std::move(twice)); });
            }
            keep(std::move(once));
        });
        if (std::find(pieces_.begin(), pieces_.end(), common) == pieces_.end()) {
            pieces_.push_back(common);
        }
    }
    // A scan looks for a few texts of two bytes or more.
    if (pieces_.size() > 3 ||
        std::any_of(pieces_.begin(), pieces_.end(), [](const std::string& piece) { return piece.size() < 2; })) {
        // One unfit piece clears them all: a search by the others would miss the headwords of that
        // start.
        pieces_.clear();
    }
}

bool FormQuery::MayBeFormOf(std::string_view headword) const {
    if (letters_) {
        return stems_.count(FoldText(headword)) > 0;
    }
    for (const Start& start : starts_) {
        if (headword.size() <= start.strip.size()) {
            continue;
        }
        const std::string_view kept = headword.substr(start.strip.size());
        // Suffixes can take off at most longestStrip_ bytes, so what lies before them must stand
        // unchanged in the form. With 9 bytes kept and a longest strip of 3, the first 6 must
        // agree; with 3 kept, still 1.
        const std::size_t need = kept.size() > longestStrip_ ? kept.size() - longestStrip_ : 1;
        // Also keeps the loop below within start.rest.
        if (start.rest.size() < need) {
            continue;
        }
        std::size_t i = 0;
        while (i < need && FoldByte(static_cast<unsigned char>(kept[i])) == static_cast<unsigned char>(start.rest[i])) {
            ++i;
        }
        if (i == need) {
            return true;
        }
    }
    return false;
}

} // namespace lexidor::morph
