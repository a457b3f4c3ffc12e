#include "lexidor/morph/morphology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "fixture.h"
#include "lexidor/cp1250.h"
#include "lexidor/fold.h"
#include "test_text.h"

namespace lexidor::morph {
namespace {

using test::Cp;

const Morphology& Fixture() {
    static const Morphology morphology(test::FixtureFiles());
    return morphology;
}

std::vector<std::string> CpAll(const std::vector<std::string>& utf8) {
    std::vector<std::string> words;
    for (const std::string& word : utf8) {
        words.push_back(Cp(word));
    }
    return words;
}

// "word" exact and listed, "~word" only with accents forgiven, "word?" with borrowed flags.
std::vector<std::string> Described(const std::vector<Lemma>& lemmas, const std::vector<std::string>& words) {
    std::vector<std::string> out;
    for (const Lemma& lemma : lemmas) {
        out.push_back((lemma.exact ? "" : "~") + Cp1250ToUtf8(words[lemma.index]) + (lemma.guessed ? "?" : ""));
    }
    return out;
}

TEST(Morphology, LemmasOfAForm) {
    const std::vector<std::string> words = CpAll({"abstrakt", "abstrakce", "režim", "algoritmus", "demokratický",
                                                  "stát", "stat", "intrakce", "moře", "bank", "banka"});
    const struct {
        const char* form;
        std::vector<std::string> lemmas;
    } cases[] = {
        {"abstrakcemi", {"abstrakce"}},
        {"ABSTRAKCEMI", {"abstrakce"}},
        {"abstrakcim", {"~abstrakce"}}, // "abstrakcím" without its accent
        {"rezimu", {"~režim"}},
        {"REZIMECH", {"~režim"}},
        {"algoritmy", {"algoritmus"}},
        {"nedemokratickému", {"demokratický"}},
        {"nedemokratickemu", {"~demokratický"}},
        {"intrakcemi", {"intrakce?"}},
        // a form of two headwords: the one whose form it is as written first
        {"státu", {"stát", "~stat?"}},
        {"statu", {"stat?", "~stát"}},
        {"banky", {"banka", "bank"}}, // the same beginning kept: the ending replaced before the one put on
        {"abstrakt", {"abstrakt"}},   // a headword unknown to the rules is its own only form
        {"moři", {}},                 // no rule makes it
        {"xyz", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const std::string form = Cp(c.form);
        const std::vector<Lemma> lemmas = Fixture().LemmasOf(form, words);
        EXPECT_EQ(Described(lemmas, words), c.lemmas);
        // The naive reference finds the same headwords.
        std::vector<std::size_t> indices;
        for (const Lemma& lemma : lemmas) {
            indices.push_back(lemma.index);
        }
        std::sort(indices.begin(), indices.end());
        EXPECT_EQ(indices, test::NaiveLemmas(Fixture(), form, words));
    }
}

// Whether the folded word holds one of the query's pieces, as the scan for the candidates needs (none: all do).
bool HoldsAPiece(const FormQuery& query, const std::string& word) {
    const std::string folded = FoldText(word);
    return query.Pieces().empty() || std::any_of(query.Pieces().begin(), query.Pieces().end(),
                                                 [&](const auto& p) { return folded.find(p) != std::string::npos; });
}

// The test a lookup puts every headword to before anything is read: it must let through each headword of which
// the form is a form, and keep the others out.
TEST(FormQuery, LetsThroughEveryHeadwordOfTheForm) {
    const std::vector<std::string> words =
        CpAll({"abstrakce", "režim", "algoritmus", "demokratický", "Petr", "stát", "intrakce"});
    const std::vector<WordFlags> flags = Fixture().Flags(words);
    for (std::size_t i = 0; i < words.size(); ++i) {
        for (const std::string& form : Fixture().Rules().Forms(words[i], flags[i].flags)) {
            for (const std::string& typed : {form, FoldText(form)}) {
                SCOPED_TRACE(Cp1250ToUtf8(typed) + " of " + Cp1250ToUtf8(words[i]));
                const FormQuery query(typed, Fixture().Rules());
                EXPECT_TRUE(query.MayBeFormOf(words[i]));
                // and the scan for the pieces finds its line
                EXPECT_TRUE(HoldsAPiece(query, words[i]));
            }
        }
    }
    // A prefix that takes letters off the start (no Czech rule does): "ypsilon" -> "expsilon", "expsilony".
    const AffixRules stripping = AffixRules::Parse("PFX U Y 1\nPFX U y ex y\nSFX S Y 1\nSFX S 0 y n\n");
    const std::vector<std::string> stripped = stripping.Forms("ypsilon", "US");
    EXPECT_EQ(stripped.size(), 4u);
    for (const std::string& form : stripped) {
        EXPECT_TRUE(FormQuery(form, stripping).MayBeFormOf("ypsilon")) << form;
    }
    const struct {
        const char* form;
        const char* headword;
        bool may;
    } cases[] = {
        {"abstrakcemi", "abstrakce", true},
        {"abstrakcemi", "abstrakt", false},
        {"abstrakcemi", "absint", false},
        {"nerezimu", "režim", true},
        {"rezimu", "rez", false},
        {"ab", "abstrakce", false},
        {"e", "e", true},
        {"xyzq", "xyz", false},
        // Not of letters alone: only the beginning is asked.
        {"rezimu-", "rez", true},
        {"rezimu-", "abc", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " of " + c.headword);
        EXPECT_EQ(FormQuery(Cp(c.form), Fixture().Rules()).MayBeFormOf(Cp(c.headword)), c.may);
    }
    // The pieces a scan looks for: what every way back keeps of the form, and after the prefix; none where that is
    // under two bytes, or for a form of other than letters.
    const struct {
        const char* form;
        std::vector<std::string> pieces;
    } pieces[] = {
        {"abstrakcemi", {"ABSTRAKCE"}},
        {"nerezimu", {"NEREZIM", "REZIM"}},
        {"xyzq", {"XYZQ"}},
        {"ab", {"AB"}},
        {"nex", {}},
        {"rezimu-", {}},
    };
    for (const auto& c : pieces) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(FormQuery(Cp(c.form), Fixture().Rules()).Pieces(), c.pieces);
    }
}

TEST(Morphology, FindsTheFilesByDicpath) {
    const char* before = std::getenv("DICPATH");
    const std::string kept = before ? before : "";
#if defined(_WIN32)
    _putenv_s("DICPATH", ("no-such-folder;" + test::FixtureFiles().aff.parent_path().string()).c_str());
#else
    setenv("DICPATH", ("no-such-folder:" + test::FixtureFiles().aff.parent_path().string()).c_str(), 1);
#endif
    const std::optional<MorphologyFiles> found = FindCzechFiles();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->aff, test::FixtureFiles().aff);
#if defined(_WIN32)
    _putenv_s("DICPATH", "no-such-folder");
#else
    setenv("DICPATH", "no-such-folder", 1);
#endif
    EXPECT_FALSE(FindCzechFiles());
#if defined(_WIN32)
    _putenv_s("DICPATH", kept.c_str());
#else
    before ? setenv("DICPATH", kept.c_str(), 1) : unsetenv("DICPATH");
#endif
}

// The installed Czech dictionary, where there is one: every form the rules make of a sample of its words is one
// that Hunspell itself stems to the word, and the lookup's first test lets it through.
TEST(Morphology, AgreesWithHunspellOnTheInstalledCzechDictionary) {
    const MorphologyFiles installed{"/usr/share/hunspell/cs_CZ.aff", "/usr/share/hunspell/cs_CZ.dic"};
    if (!std::filesystem::exists(installed.aff) || !std::filesystem::exists(installed.dic)) {
        GTEST_SKIP() << "hunspell-cs is not installed";
    }
    const Morphology czech(installed);
    const std::vector<std::string> words =
        CpAll({"abstrakce", "režim", "algoritmus", "priorita", "demokratický", "ideologie", "kritizovat", "muzeum",
               "analýza", "efekt", "pleonazmus", "urolitiáza", "presbyter"});
    const std::vector<WordFlags> flags = czech.Flags(words);
    for (std::size_t i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(Cp1250ToUtf8(words[i]));
        EXPECT_NE(flags[i].source, WordFlags::Source::None);
        const std::vector<std::string> forms = czech.Rules().Forms(words[i], flags[i].flags);
        EXPECT_GT(forms.size(), 3u);
        for (const std::string& form : forms) {
            SCOPED_TRACE(Cp1250ToUtf8(form));
            const std::vector<Lemma> lemmas = czech.LemmasOf(form, {words[i]});
            ASSERT_EQ(lemmas.size(), 1u);
            EXPECT_TRUE(lemmas[0].exact);
            EXPECT_TRUE(FormQuery(form, czech.Rules()).MayBeFormOf(words[i]));
        }
    }
    EXPECT_EQ(Described(czech.LemmasOf(Cp("abstrakcemi"), CpAll({"abstrakt", "abstrakce"})),
                        CpAll({"abstrakt", "abstrakce"})),
              std::vector<std::string>{"abstrakce"});
}

} // namespace
} // namespace lexidor::morph
