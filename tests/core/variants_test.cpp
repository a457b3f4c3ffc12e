#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "lexidor/variants.h"
#include "test_text.h"

namespace lexidor {
namespace {

using test::Cp;

TEST(Variants, CommaSeparatedPartsWithoutTheirBlanks) {
    struct Case {
        std::string word;
        std::vector<std::string_view> parts;
    };
    const Case cases[] = {
        {Cp("abúzus, abusus"), {Cp("abúzus"), "abusus"}},
        {"a-, an-", {"a-", "an-"}},
        {Cp("čaj"), {Cp("čaj")}},
        {"  x \t", {"x"}},
        {"a,b,,c", {"a", "b", "c"}}, // no blank after a comma, an empty part
        {",a,", {"a"}},
        {" , ,", {}},
        {"", {}},
        {"a b, c d", {"a b", "c d"}}, // blanks inside a part stay
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const auto parts = Variants(c.word);
        EXPECT_EQ(std::vector<std::string_view>(parts.begin(), parts.end()), c.parts);
        for (auto part : parts) { // views into the word itself
            EXPECT_GE(part.data(), c.word.data());
            EXPECT_LE(part.data() + part.size(), c.word.data() + c.word.size());
        }
    }
}

} // namespace
} // namespace lexidor
