#include "lexidor/morph/affixes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "fixture.h"
#include "lexidor/byte_buffer.h"
#include "lexidor/morph/word_flags.h"
#include "test_text.h"

namespace lexidor::morph {
namespace {

using test::Cp;

std::string FixtureText(const std::filesystem::path& path) {
    const auto bytes = ReadWholeFile(path);
    return std::string(bytes->data(), bytes->size());
}

const AffixRules& Rules() {
    static const AffixRules rules = AffixRules::Parse(FixtureText(test::FixtureFiles().aff));
    return rules;
}

std::vector<std::string> PrefixTexts(const AffixRules& rules) {
    std::vector<std::string> texts;
    for (const AffixRules::Prefix& prefix : rules.Prefixes()) {
        texts.push_back(prefix.strip + '\0' + prefix.add);
    }
    return texts;
}

std::vector<std::string> Sorted(std::vector<std::string> words) {
    std::sort(words.begin(), words.end());
    return words;
}

std::vector<std::string> CpAll(const std::vector<std::string>& utf8) {
    std::vector<std::string> words;
    for (const std::string& word : utf8) {
        words.push_back(Cp(word));
    }
    return words;
}

TEST(AffixRules, FormsOfEachKindOfRule) {
    const struct {
        const char* word;
        const char* flags;
        std::vector<std::string> forms;
    } cases[] = {
        {"abstrakce", "Z", {"abstrakce", "abstrakci", "abstrakcí", "abstrakcím", "abstrakcích", "abstrakcemi"}},
        {"režim", "H", {"režim", "režimu", "režime", "režimem", "režimy", "režimů", "režimům", "režimech"}},
        // the strip: "us" goes before the ending
        {"algoritmus",
         "Q",
         {"algoritmus", "algoritmu", "algoritmy", "algoritmem", "algoritmů", "algoritmům", "algoritmech"}},
        // a condition that fails: no hard ending after a vowel
        {"moře", "H", {"moře"}},
        // a prefix, alone and with each suffix (both allow it)
        {"demokratický", "N", {"demokratický", "nedemokratický"}},
        {"chytrý",
         "YN",
         {"chytrý", "chytrá", "chytré", "chytrého", "chytrému", "chytrými", "nechytrý", "nechytrá", "nechytré",
          "nechytrého", "nechytrému", "nechytrými"}},
        // a suffix and the suffixes its form allows next
        {"Petr", "P", {"Petr", "Petrův", "Petrova", "Petrovo"}},
        // flags without a table, and the rule of a letter Windows-1250 lacks
        {"slovo", "kX", {"slovo"}},
        // the strip leaves at least one letter
        {"us", "Q", {"us"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word + std::string("/") + c.flags);
        const std::vector<std::string> forms = Rules().Forms(Cp(c.word), c.flags);
        ASSERT_FALSE(forms.empty());
        EXPECT_EQ(forms.front(), Cp(c.word));
        EXPECT_EQ(Sorted(forms), Sorted(CpAll(c.forms)));
    }
}

TEST(AffixRules, WhatTheLookupMayAssume) {
    // Q strips two letters, P then V: "ův" -> "ova" strips nothing beyond what P added.
    EXPECT_EQ(Rules().LongestStrip(), 2u);
    EXPECT_EQ(Rules().Prefixes(), (std::vector<AffixRules::Prefix>{{"ne", ""}}));
    // "e" off, "ů" on, then "lů" off: the form keeps all of "kole" but its last two letters.
    const AffixRules twofold = AffixRules::Parse("SFX A Y 1\nSFX A e ů/B e\nSFX B Y 1\nSFX B lů lovi lů\n");
    EXPECT_EQ(twofold.LongestStrip(), 2u);
    EXPECT_EQ(Sorted(twofold.Forms("kole", "A")), Sorted(CpAll({"kole", "kolů", "kolovi"})));
    EXPECT_EQ(twofold.Suffixes(), (std::vector<AffixRules::Suffix>{{"e", Cp("ů"), false}, {Cp("lů"), "lovi", true}}));
    // The endings alone, for the way back from a form, are those of the whole rules, and on the installed Czech
    // rules more at most (a rule whose condition no Windows-1250 word meets is kept).
    const AffixRules endings = AffixRules::ParseEndings(FixtureText(test::FixtureFiles().aff));
    const auto key = [](const AffixRules::Suffix& s) { return s.strip + '\0' + s.add + (s.follows ? '1' : '0'); };
    const auto keys = [&](const AffixRules& rules) {
        std::vector<std::string> all;
        for (const AffixRules::Suffix& suffix : rules.Suffixes()) {
            all.push_back(key(suffix));
        }
        return Sorted(all);
    };
    EXPECT_EQ(keys(endings), keys(Rules()));
    EXPECT_EQ(endings.Prefixes(), Rules().Prefixes());
    EXPECT_EQ(endings.LongestStrip(), Rules().LongestStrip());
    EXPECT_EQ(endings.Forms("abstrakce", "Z"), std::vector<std::string>{"abstrakce"});
    if (std::filesystem::exists("/usr/share/hunspell/cs_CZ.aff")) {
        const std::string aff = FixtureText("/usr/share/hunspell/cs_CZ.aff");
        const AffixRules whole = AffixRules::Parse(aff);
        const AffixRules czech = AffixRules::ParseEndings(aff);
        for (const AffixRules::Suffix& suffix : whole.Suffixes()) {
            EXPECT_NE(std::find(czech.Suffixes().begin(), czech.Suffixes().end(), suffix), czech.Suffixes().end());
        }
        EXPECT_EQ(Sorted(PrefixTexts(czech)), Sorted(PrefixTexts(whole)));
        EXPECT_GE(czech.LongestStrip(), whole.LongestStrip());
    }
}

TEST(AffixRules, RefusesWhatIsNotSuchAFile) {
    const struct {
        const char* aff;
        const char* why;
    } cases[] = {
        {"SET ISO8859-2\nSFX A Y 1\nSFX A 0 a .\n", "ISO8859-2"},
        {"FLAG long\n", "long"},
        {"SFX A Y 2\nSFX A 0 a .\n", "ends 1 line early"},
        {"SFX A Y x\n", "line 1"},
        {"SFX A\n", "4 fields"},
        {"SFX A Y 1\nSFX A 0 a [ab\n", "\"]\""},
        {"\x89PNG\r\n\x1a\n\x00\x00", "no affix rules"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aff);
        try {
            AffixRules::Parse(c.aff);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
}

TEST(FindFlags, ListedBorrowedAndNone) {
    const std::string dic = FixtureText(test::FixtureFiles().dic);
    const struct {
        const char* word;
        WordFlags::Source source;
        const char* flags;
    } cases[] = {
        {"abstrakce", WordFlags::Source::Listed, "Z"},
        {"stát", WordFlags::Source::Listed, "H"}, // two lines, one with flags
        {"Petr", WordFlags::Source::Listed, "P"},
        {"intrakce", WordFlags::Source::Borrowed, "Z"},   // "akce" as reakce and abstrakce
        {"pleonasmus", WordFlags::Source::Borrowed, "Q"}, // "smus" as organismus
        {"stat", WordFlags::Source::Borrowed, "H"},       // "at" as kat
        {"metr", WordFlags::Source::None, ""},            // only Petr ends so, a name
        {"xyz", WordFlags::Source::None, ""},
        {"bu", WordFlags::Source::None, ""}, // too short to tell by its end
    };
    std::vector<std::string> words;
    for (const auto& c : cases) {
        words.emplace_back(c.word);
    }
    const std::vector<WordFlags> found = FindFlags(dic, words, Rules());
    ASSERT_EQ(found.size(), words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(words[i]);
        EXPECT_EQ(found[i].source, cases[i].source);
        EXPECT_EQ(found[i].flags, cases[i].flags);
    }
}

TEST(FindFlags, BorrowsOnlyFlagsThatMakeAForm) {
    // "ce" ends both; H's condition refuses a word in a vowel, so Z, which fewer words have, is taken.
    const std::string dic = "3\nmoce/Z\nkoce/H\nloce/H\n";
    const std::vector<WordFlags> found = FindFlags(dic, {"dace"}, Rules());
    EXPECT_EQ(found[0].source, WordFlags::Source::Borrowed);
    EXPECT_EQ(found[0].flags, "Z");
}

} // namespace
} // namespace lexidor::morph
