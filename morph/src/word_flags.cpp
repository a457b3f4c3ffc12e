#include "lexidor/morph/word_flags.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

#include "lexidor/cp1250.h"

namespace lexidor::morph {

namespace {

bool IsContinuation(char byte) noexcept {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Whether a UTF-8 word begins with a small letter (or no letter at all): capitals of ASCII, of Latin-1 and of
// Latin Extended-A (which holds each capital just before its small letter).
bool BeginsSmall(std::string_view word) {
    std::size_t pos = 0;
    const char32_t c = DecodeUtf8(word, pos);
    if (c < 0x80) {
        return !(c >= 'A' && c <= 'Z');
    }
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
        return false;
    }
    return !(c >= 0x100 && c <= 0x17F && c % 2 == (c >= 0x139 && c <= 0x148 ? 1U : c >= 0x179 ? 1U : 0U));
}

std::size_t Letters(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char byte) { return !IsContinuation(byte); }));
}

// One .dic line: "word/flags", perhaps with fields after a blank or a tab.
void CutLine(std::string_view line, std::string_view& word, std::string_view& flags) {
    // A loop of its own: find_first_of calls memchr for every byte, and this runs on each of the list's lines.
    std::size_t end = 0;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') {
        ++end;
    }
    line = line.substr(0, end);
    const std::size_t slash = line.find('/');
    word = line.substr(0, slash);
    flags = slash == std::string_view::npos ? std::string_view() : line.substr(slash + 1);
}

template <typename Each> void ForEachDicLine(std::string_view dic, Each&& each) {
    std::size_t pos = dic.find('\n'); // the first line is the count
    while (pos != std::string_view::npos && pos < dic.size()) {
        ++pos;
        const std::size_t end = std::min(dic.find('\n', pos), dic.size());
        std::string_view line = dic.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!line.empty()) {
            each(line);
        }
        pos = end;
    }
}

void AddFlags(Flags& to, std::string_view flags) {
    for (const char flag : flags) {
        if (to.find(flag) == Flags::npos) {
            to += flag;
        }
    }
}

} // namespace

std::vector<WordFlags> FindFlags(std::string_view dic, const std::vector<std::string>& words, const AffixRules& rules) {
    std::vector<WordFlags> found(words.size());
    std::unordered_map<std::string_view, std::vector<std::size_t>> wanted;
    std::bitset<256> firstBytes;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!words[i].empty()) {
            wanted[words[i]].push_back(i);
            firstBytes.set(static_cast<unsigned char>(words[i][0]));
        }
    }
    std::string_view word, flags;
    ForEachDicLine(dic, [&](std::string_view line) {
        if (!firstBytes.test(static_cast<unsigned char>(line[0]))) {
            return;
        }
        CutLine(line, word, flags);
        if (const auto hit = wanted.find(word); hit != wanted.end()) {
            for (const std::size_t i : hit->second) {
                found[i].source = WordFlags::Source::Listed;
                AddFlags(found[i].flags, flags);
            }
        }
    });

    // The endings of the words not listed, each with a tally of the flags of the listed words that end so.
    std::unordered_map<std::string_view, std::map<Flags, std::size_t>> endings;
    std::vector<std::size_t> unlisted;
    std::unique_ptr<std::bitset<65536>> lastPairs = std::make_unique<std::bitset<65536>>();
    const auto pairOf = [](std::string_view text) {
        return static_cast<unsigned char>(text[text.size() - 2]) * 256U + static_cast<unsigned char>(text.back());
    };
    std::size_t longest = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (found[i].source != WordFlags::Source::None || Letters(w) < 3) {
            continue;
        }
        unlisted.push_back(i);
        lastPairs->set(pairOf(w));
        for (std::size_t from = 1; from + 1 < w.size(); ++from) {
            if (!IsContinuation(w[from]) && Letters(std::string_view(w).substr(from)) >= 2) {
                endings.try_emplace(std::string_view(w).substr(from));
                longest = std::max(longest, w.size() - from);
            }
        }
    }
    if (unlisted.empty()) {
        return found;
    }
    ForEachDicLine(dic, [&](std::string_view line) {
        CutLine(line, word, flags);
        if (word.size() < 2 || flags.empty() || !lastPairs->test(pairOf(word))) {
            return;
        }
        const bool small = BeginsSmall(word);
        // The endings kept are each word's of two letters and more, so an ending not kept has no longer one kept.
        std::size_t letters = 0;
        for (std::size_t length = 1; length <= std::min(longest, word.size()); ++length) {
            const std::string_view end = word.substr(word.size() - length);
            if (IsContinuation(end[0]) || ++letters < 2) {
                continue;
            }
            const auto hit = endings.find(end);
            if (hit == endings.end()) {
                break;
            }
            // A capital's flags (names) are no model for a small word; the tally keeps both apart below.
            Flags key(flags);
            key += small ? '\0' : '\1';
            ++hit->second[key];
        }
    });
    for (const std::size_t i : unlisted) {
        const std::string& w = words[i];
        const bool small = BeginsSmall(w);
        const std::optional<std::string> cp1250 = Utf8ToCp1250(w);
        if (!cp1250) {
            continue;
        }
        // The longest ending first; at each, the flags most words have (for a tie, the first in byte order).
        for (std::size_t from = 1; from + 1 < w.size() && found[i].source == WordFlags::Source::None; ++from) {
            const auto hit = endings.find(std::string_view(w).substr(from));
            if (hit == endings.end()) {
                continue;
            }
            std::vector<std::pair<std::size_t, Flags>> ranked;
            for (const auto& [key, count] : hit->second) {
                if ((key.back() == '\0') == small) {
                    ranked.emplace_back(count, key.substr(0, key.size() - 1));
                }
            }
            std::stable_sort(ranked.begin(), ranked.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            for (const auto& [count, candidate] : ranked) {
                if (rules.Forms(*cp1250, candidate).size() > 1) {
                    found[i] = {WordFlags::Source::Borrowed, candidate};
                    break;
                }
            }
        }
    }
    return found;
}

} // namespace lexidor::morph
