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

Morphology::Morphology(MorphologyFiles files) : files_(std::move(files)), aff_(ReadText(files_.aff)) {
    try {
        rules_ = AffixRules::Parse(aff_);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(PathToUtf8(files_.aff) + ": " + e.what());
    }
}

std::vector<WordFlags> Morphology::Flags(const std::vector<std::string>& words) const {
    std::vector<std::string> missing;
    for (const std::string& word : words) {
        if (flags_.find(word) == flags_.end()) {
            flags_.try_emplace(word);
            missing.push_back(word);
        }
    }
    if (!missing.empty()) {
        if (!dicRead_) {
            dic_ = ReadText(files_.dic);
            dicRead_ = true;
        }
        const std::vector<WordFlags> found = FindFlags(dic_, InUtf8(missing), rules_);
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
            for (const std::string& made : rules_.Forms(words[i], flags[i].flags)) {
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
        return apart(a) < apart(b);
    });
    return lemmas;
}

FormQuery::FormQuery(std::string_view form, const AffixRules& rules) : longestStrip_(rules.LongestStrip()) {
    const std::string folded = FoldText(form);
    starts_.push_back({folded, 0});
    for (const AffixRules::Prefix& prefix : rules.Prefixes()) {
        const std::string foldedPrefix = FoldText(prefix.add);
        if (folded.size() > foldedPrefix.size() && folded.starts_with(foldedPrefix)) {
            starts_.push_back({folded.substr(foldedPrefix.size()), prefix.strip});
        }
    }
}

bool FormQuery::MayBeFormOf(std::string_view headword) const {
    for (const Start& start : starts_) {
        if (headword.size() <= start.strip) {
            continue;
        }
        const std::string_view kept = headword.substr(start.strip);
        const std::size_t need = kept.size() > longestStrip_ ? kept.size() - longestStrip_ : 1;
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
