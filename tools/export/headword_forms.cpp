/*
 * Gathers the distinct single-word variants of a dictionary's headwords, has their flags found in
 * one call, and later inflects headwords by those flags. The constructor fills the map that
 * FormsOf only looks up, so a variant absent from that dictionary yields no forms. Keys stay in
 * Windows-1250; UTF-8 is converted on the way in and out.
 */
#include "headword_forms.h"

#include "lexidor/cp1250.h"
#include "lexidor/dictionary.h"
#include "lexidor/line_stream.h"
#include "lexidor/variants.h"

namespace lexidor::exporter {

namespace {

// Hunspell's words are single words.
bool SingleWord(std::string_view variant) {
    // A slash is refused too, since in Hunspell's word lists it separates a word from its flags.
    return variant.find_first_of(" \t/") == std::string_view::npos;
}

} // namespace

HeadwordForms::HeadwordForms(const std::filesystem::path& dat, const morph::Morphology& morphology)
    : morphology_(morphology) {
    std::vector<std::string> words;
    LineStream stream(dat);
    LineBlock block;
    while (stream.Next(block)) {
        for (std::size_t i = 0; i < block.Count(); ++i) {
            ForEachVariant(EntryWord(block[i]), [&](std::string_view variant) {
                // The map doubles as the set of variants seen: a repeated one fails to insert and
                // is not listed twice.
                if (SingleWord(variant) && flags_.try_emplace(std::string(variant)).second) {
                    words.emplace_back(variant);
                }
            });
        }
    }
    const std::vector<morph::WordFlags> found = morphology_.Flags(words);
    for (std::size_t i = 0; i < words.size(); ++i) {
        // found runs parallel to words, so the index pairs each variant with its flags.
        flags_[words[i]] = found[i];
    }
}

void HeadwordForms::FormsOf(std::string_view headword, std::vector<std::string>& forms) {
    const std::optional<std::string> cp1250 = Utf8ToCp1250(headword);
    if (!cp1250) {
        return;
    }
    ForEachVariant(*cp1250, [&](std::string_view variant) {
        const auto known = flags_.find(std::string(variant));
        // Variants of several words were never stored, so they drop out here as well.
        if (known == flags_.end() || known->second.source == morph::WordFlags::Source::None) {
            return;
        }
        const std::vector<std::string> made = morphology_.Rules().Forms(variant, known->second.flags);
        for (const std::string& form : made) {
            forms.push_back(Cp1250ToUtf8(form));
        }
        // The variant itself is no new form.
        made_ += made.size() - 1;
        if (known->second.source == morph::WordFlags::Source::Borrowed) {
            guessed_ += made.size() - 1;
        }
    });
}

} // namespace lexidor::exporter
