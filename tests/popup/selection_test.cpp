/*
 * Checks how TrimSelection turns marked text into the word or phrase to look up, or into the
 * problem that prevents it. Each row of the first test gives the raw text, the expected problem
 * and the word, which is empty whenever there is a problem. The second test covers the limit on
 * length.
 */
#include "selection.h"

#include <gtest/gtest.h>

namespace lexidor::popup {
namespace {

TEST(TrimSelection, CutsTheTextDownToItsWordOrPhrase) {
    // Inner white space shrinks to one space and outer punctuation goes, but the hyphen of
    // "-ismus" stays. A closing bracket with its opening one in the text stays too: "a. Chr. (n.)"
    // is unchanged. Control characters and U+FFFD refuse the whole text instead of being dropped.
    struct Case {
        QString text;
        SelectedWord::Problem problem;
        QString word;
    } cases[] = {
        {QStringLiteral("abeceda"), SelectedWord::kNone, QStringLiteral("abeceda")},
        {QStringLiteral("  „abeceda“, "), SelectedWord::kNone, QStringLiteral("abeceda")},
        {QStringLiteral("(cizí slovo)."), SelectedWord::kNone, QStringLiteral("cizí slovo")},
        {QStringLiteral("a\r\n \t priori"), SelectedWord::kNone, QStringLiteral("a priori")},
        {QStringLiteral("\"režie\"?!"), SelectedWord::kNone, QStringLiteral("režie")},
        {QStringLiteral("-ismus"), SelectedWord::kNone, QStringLiteral("-ismus")},
        {QStringLiteral("slovo –"), SelectedWord::kNone, QStringLiteral("slovo")},
        {QStringLiteral("a. Chr. (n.)"), SelectedWord::kNone, QStringLiteral("a. Chr. (n.)")},
        {QStringLiteral("[viz (a. Chr. (n.)))]."), SelectedWord::kNone, QStringLiteral("viz (a. Chr. (n.)))")},
        {QStringLiteral("\u00a0kvóta\u2028"), SelectedWord::kNone, QStringLiteral("kvóta")},
        {QString(), SelectedWord::kEmpty, QString()},
        {QStringLiteral(" \r\n\t"), SelectedWord::kEmpty, QString()},
        {QStringLiteral("„…“"), SelectedWord::kEmpty, QString()},
        {QStringLiteral("ab\x01"
                        "c"),
         SelectedWord::kNotText, QString()},
        {QStringLiteral("ab") + QChar(0) + QStringLiteral("c"), SelectedWord::kNotText, QString()},
        {QStringLiteral("ab\ufffdc"), SelectedWord::kNotText, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const SelectedWord selected = TrimSelection(c.text);
        EXPECT_EQ(selected.problem, c.problem);
        EXPECT_EQ(selected.word, c.word);
    }
}

TEST(TrimSelection, RefusesALongTextByItsTrimmedLength) {
    // The limit is inclusive and applies after trimming: the spaces, dot and line end around the
    // longest word do not count.
    const QString longest = QString(kLongestLookup, u'a');
    EXPECT_EQ(TrimSelection(QStringLiteral("  ") + longest + QStringLiteral(".\n")).word, longest);
    const QString page = QString(10 << 20, u'a');
    const SelectedWord selected = TrimSelection(QStringLiteral(" ") + page + QStringLiteral(" "));
    EXPECT_EQ(selected.problem, SelectedWord::kTooLong);
    // The count is of the trimmed text: 10 << 20 = 10485760 letters, without the two spaces.
    EXPECT_EQ(selected.characters, page.size());
    EXPECT_TRUE(selected.word.isEmpty());
}

} // namespace
} // namespace lexidor::popup
