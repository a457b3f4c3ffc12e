#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lexidor/dictionary.h"
#include "lexidor/fold.h"
#include "lexidor/text.h"
#include "lexidor/variants.h"
#include "random_text.h"
#include "search_parts.h"
#include "test_text.h"

namespace lexidor {
namespace {

using test::Cp;

// The shapes of the real dictionary's headwords (stardict-czech), and the corners around them.
TEST(HeadwordVariants, SplitsAtCommasAndTrimsBlanks) {
    struct Case {
        const char* headword;
        std::vector<std::string> variants;
    } cases[] = {
        {"abonmá, abonomá, abonnement", {"abonmá", "abonomá", "abonnement"}},
        {"abúzus, abusus", {"abúzus", "abusus"}},
        {"arzen,arzén,arsen", {"arzen", "arzén", "arsen"}},                            // no blank after the comma
        {"aftongie,", {"aftongie"}},                                                   // a comma at the end
        {"reverzní osmóza,  reversní osmosa", {"reverzní osmóza", "reversní osmosa"}}, // blanks inside stay
        {"a. Chr. (n.)", {"a. Chr. (n.)"}},                                            // parentheses do not split
        {"radikální ( léčba)", {"radikální ( léčba)"}},
        {"filozofie", {"filozofie"}},
        {" \tx ,\ty\t", {"x", "y"}},
        {"a,,b, ,", {"a", "b"}},
        {",", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headword);
        std::vector<std::string> variants;
        const std::string headword = Cp(c.headword);
        for (const std::string_view v : HeadwordVariants(headword)) {
            variants.push_back(Cp1250ToUtf8(v));
        }
        EXPECT_EQ(variants, c.variants);
    }
}

TEST(HasVariant, OneVariantEqualsTheQueryByTheLetterRules) {
    struct Case {
        const char* headword;
        const char* query;
        bool exact;  // a..z and A..Z alike, accented letters as written
        bool folded; // every letter regardless of case and accents
    } cases[] = {
        {"abúzus, abusus", "abusus", true, true},
        {"abúzus, abusus", "ABUSUS", true, true},
        {"abúzus, abusus", "abúzus", true, true},
        {"abúzus, abusus", "ABÚZUS", false, true}, // Ú is not ú but for the fold
        {"abúzus, abusus", "abuzus", false, true},
        {"abúzus, abusus", "AbúZUS", true, true},
        {"ČAJ", "čaj", false, true},
        {"abúzus, abusus", "abus", false, false},           // a variant equals the query, it does not begin with it
        {"abúzus, abusus", "abúzus, abusus", false, false}, // the whole headword is no variant
        {"abúzus, abusus", " abusus", false, false},        // the query is not trimmed
        {"a. Chr. (n.)", "a. chr. (n.)", true, true},
        {"aftongie,", "aftongie", true, true},
        {"", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.headword) + " / " + c.query);
        EXPECT_EQ(HasVariant(Cp(c.headword), Cp(c.query), false), c.exact);
        EXPECT_EQ(HasVariant(Cp(c.headword), Cp(c.query), true), c.folded);
    }
}

// The naive reference: cut the headword at commas, trim, and compare upper-cased (or folded) copies.
std::vector<std::size_t> NaiveWordLookup(const Dictionary& dictionary, const std::string& query, bool folded) {
    const auto normal = [&](std::string text) { return folded ? FoldText(text) : UpperAscii(text); };
    std::vector<std::size_t> found;
    for (std::size_t n = 0; n < dictionary.Count(); ++n) {
        const std::string word(EntryWord(dictionary[n]));
        if (dictionary[n].find(kSeparator) == std::string_view::npos) {
            continue;
        }
        std::size_t from = 0;
        for (;;) {
            const std::size_t comma = word.find(',', from);
            std::string part = word.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) {
                part.erase(0, 1);
            }
            while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) {
                part.pop_back();
            }
            if (!part.empty() && normal(part) == normal(query)) {
                found.push_back(n);
                break;
            }
            if (comma == std::string::npos) {
                break;
            }
            from = comma + 1;
        }
    }
    return found;
}

// The scan (one query, block by block) and the index (many queries on one load) against the reference, on a
// small table and on random dictionaries rich in commas, blanks, both cases and accented letters.
TEST(VariantLookups, ScanAndIndexFindWhatTheReferenceFinds) {
    std::vector<std::pair<std::string, std::vector<std::string>>> samples = {
        {Cp("abúzus, abusus¤nadužívání\r\nABUSUS¤velkými\r\nabusus¤x, abusus\r\nbez oddělovače abusus\r\n"
            "abusus, ABUSUS¤dvakrát\r\n¤abusus\r\nx,abusus ,y¤z\r\n"),
         {Cp("abusus"), Cp("abúzus"), Cp("ABUZUS"), "x", "y", "z", "", ",", Cp("¤abusus"), " abusus"}},
    };
    std::mt19937 random(18);
    const std::string alphabet = Cp("aAbB ,,\t¤\r\náÁ");
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (int line = 0; line < 20; ++line) {
            text += test::RandomText(random, alphabet, 8) + "\n";
        }
        std::vector<std::string> queries;
        for (int q = 0; q < 10; ++q) {
            queries.push_back(test::RandomText(random, Cp("aAbB áÁ"), 3));
        }
        samples.emplace_back(text, queries);
    }
    for (const auto& [text, queries] : samples) {
        const Dictionary dictionary = Dictionary::FromBytes(text);
        for (const bool folded : {false, true}) {
            const VariantIndex index(dictionary.Lines(), folded);
            for (const std::string& query : queries) {
                SCOPED_TRACE(Cp1250ToUtf8(text) + " / [" + Cp1250ToUtf8(query) + "] folded " + std::to_string(folded));
                const std::vector<std::size_t> expected = NaiveWordLookup(dictionary, query, folded);
                FoundList scanned;
                VariantSearch(query, folded).Search(dictionary.Lines(), scanned);
                EXPECT_EQ(scanned, expected);
                FoundList indexed;
                index.Find(query, indexed);
                EXPECT_EQ(indexed, expected);
            }
        }
    }
}

} // namespace
} // namespace lexidor
