// The translation's parts: the format of a translated message, the catalog reader of Windows against the catalogs
// msgfmt writes (and against glibc's own gettext, which reads the same files on Linux), the plural rule's
// expressions against the compiler's, and the choice of the language by the locale.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "i18n.h"
#include "locale_names.h"
#include "mo_catalog.h"

#ifndef _WIN32
#include <libintl.h>
#endif

namespace lexidor::tools {
namespace {

// Every row holds one or two arguments, the two lengths the switch below can hand on. The rows fix
// the edges: a placeholder whose number exceeds the arguments gives empty text, so "%10$s" with
// one argument vanishes, while "%0$s" and "%1$d" are copied unchanged, since numbers count from 1
// and only the letter s is taken.
TEST(Format, FillsThePlaceholdersInTheOrderTheTextGives) {
    struct Case {
        std::string format;
        std::vector<std::string> args;
        std::string expected;
    };
    const Case cases[] = {
        {"%s: line %s", {"a.dat", "3"}, "a.dat: line 3"},
        {"%2$s, %1$s", {"a", "b"}, "b, a"},
        {"%1$s and %1$s", {"x"}, "x and x"},
        {"100%% of %s", {"slov"}, "100% of slov"},
        {"no placeholder", {"unused"}, "no placeholder"},
        {"%s%s", {"", "b"}, "b"},
        {"past the arguments: %s %s", {"one"}, "past the arguments: one "},
        {"%10$s", {"a"}, ""},
        // What is no placeholder of ours stays as written.
        {"%d %x % s %", {"a"}, "%d %x % s %"},
        {"%1$d %0$s %$s", {"a"}, "%1$d %0$s %$s"},
        {"ends in %1$", {"a"}, "ends in %1$"},
        {"čaj %s ¤", {"č"}, "čaj č ¤"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The views point into c.args, which lives as long as the row, so they stay valid through
        // the call of Format.
        std::vector<std::string_view> views(c.args.begin(), c.args.end());
        std::string text;
        switch (views.size()) {
        case 1:
            text = Format(c.format, {views[0]});
            break;
        case 2:
            text = Format(c.format, {views[0], views[1]});
            break;
        default:
            // FAIL leaves the whole test, so a new row with no argument or with three stops the
            // rows after it too. Such a row needs a case of its own in the switch.
            FAIL() << "one or two arguments";
        }
        EXPECT_EQ(text, c.expected);
    }
}

TEST(PluralIndex, AgreesWithTheCompilersReadingOfTheSameExpression) {
    struct Rule {
        const char* expression;
        // The lambdas give int, bool or unsigned long, and the signature turns them all into
        // unsigned long. A true comparison thus becomes form 1, as a C plural rule means it.
        std::function<unsigned long(unsigned long)> compiled;
    };
    // The rules of several languages as GNU gettext's manual gives them, and the same C text compiled.
    const Rule rules[] = {
        {"(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2",
         [](unsigned long n) { return (n == 1)             ? 0
                                      : (n >= 2 && n <= 4) ? 1
                                                           : 2; }},
        {"n != 1", [](unsigned long n) { return n != 1; }},
        {"n>1", [](unsigned long n) { return n > 1; }},
        {"0", [](unsigned long) { return 0; }},
        {"n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2",
         [](unsigned long n) {
             return n == 1 ? 0 : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1 : 2;
         }},
        {"n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2",
         [](unsigned long n) {
             return n % 10 == 1 && n % 100 != 11                                    ? 0
                    : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1
                                                                                    : 2;
         }},
        {"n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3",
         [](unsigned long n) {
             return n % 100 == 1 ? 0 : n % 100 == 2 ? 1 : n % 100 == 3 || n % 100 == 4 ? 2 : 3;
         }},
        {"n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5",
         [](unsigned long n) {
             return n == 0 ? 0 : n == 1 ? 1 : n == 2 ? 2 : n % 100 >= 3 && n % 100 <= 10 ? 3 : n % 100 >= 11 ? 4 : 5;
         }},
        {" ( n * 2 + 1 - 3 ) / 2 % 3 ", [](unsigned long n) { return (n * 2 + 1 - 3) / 2 % 3; }},
        {"!(n < 5) || !n", [](unsigned long n) { return !(n < 5) || !n; }},
    };
    for (const Rule& rule : rules) {
        SCOPED_TRACE(rule.expression);
        // Zero matters for the rule with "- 3": at n = 0 the bracket is 1 - 3, which wraps in
        // unsigned arithmetic to the largest value less one, and half of that modulo 3 is 1. An
        // evaluator working in signed numbers would get -1 there. Going to 1000 takes the rules on
        // n%100 through ten full rounds.
        for (unsigned long n = 0; n <= 1000; ++n) {
            ASSERT_EQ(PluralIndex(rule.expression, n), rule.compiled(n)) << "n = " << n;
        }
    }
}

TEST(PluralIndex, GivesTheFirstFormForWhatItCannotRead) {
    // The list mixes cut-off expressions, an unknown name, leftovers behind a complete expression
    // and divisors that are zero, written out or computed. The number 7 makes a half-read text
    // visible: "n 1" taken up to the leftover would give 7, and "n ? 1" without its else part
    // would give 1, where 0 is wanted.
    for (const char* expression : {"", "n ==", "(n == 1", "n == 1)", "n ? 1", "x", "n / 0", "n % (n - n)", "n 1"}) {
        SCOPED_TRACE(expression);
        EXPECT_EQ(PluralIndex(expression, 7), 0u);
    }
}

std::optional<MoCatalog> ReadCatalog(const char* path) {
    // The bytes are a temporary that is gone when this returns, while the callers go on reading
    // texts from the catalog. Parse must therefore keep the bytes itself. Refused bytes come back
    // as an empty optional, which the callers check before they dereference it.
    return MoCatalog::Parse(test::ReadBytes(path));
}

TEST(MoCatalog, FindsEachTextAndTheFormForEveryNumberInBothByteOrders) {
    // Both files must give the same answers to the same questions, so the expectations stand once,
    // and the trace names the file that failed.
    for (const char* path : {LEXIDOR_FIXTURE_CATALOG, LEXIDOR_FIXTURE_CATALOG_BIG_ENDIAN}) {
        SCOPED_TRACE(path);
        const std::optional<MoCatalog> read = ReadCatalog(path);
        ASSERT_TRUE(read);
        const MoCatalog& catalog = *read;
        EXPECT_EQ(catalog.Find("nothing found"), "nic nenalezeno");
        EXPECT_EQ(catalog.Find("Dictionary"), "Slovník");
        EXPECT_EQ(catalog.Find("%s: line %s"), "%s: řádek %s");
        // The singular of an entry with plural forms finds its first form, as gettext() gives.
        EXPECT_EQ(catalog.Find("%s problem"), "%s problém");
        // msgfmt leaves out what is untranslated or fuzzy.
        for (const char* missing : {"not translated here", "a fuzzy guess", "nothing", "nothing found ", "", "zzz"}) {
            SCOPED_TRACE(missing);
            if (std::string_view(missing).empty()) {
                EXPECT_TRUE(catalog.Find(missing)); // the header
            } else {
                // A key counts only as a whole: "nothing" is the start of an existing text and
                // "nothing found " has one blank too many, and neither may match. The empty key is
                // the one exception in the list, because gettext files keep their header as the
                // translation of the empty text.
                EXPECT_FALSE(catalog.Find(missing));
            }
        }
        // The numbers sit on the borders of the Czech rule: 1 takes the first form, 2 to 4 the
        // second, the rest the third. 22 and 1000001 take the third, which shows that the number
        // itself is compared and not its last digit.
        const std::pair<unsigned long, const char*> forms[] = {
            {0, "%s problémů"}, {1, "%s problém"},   {2, "%s problémy"},      {4, "%s problémy"},
            {5, "%s problémů"}, {22, "%s problémů"}, {1000001, "%s problémů"}};
        for (const auto& [n, form] : forms) {
            SCOPED_TRACE(n);
            EXPECT_EQ(catalog.FindPlural("%s problem", n), form);
        }
        EXPECT_FALSE(catalog.FindPlural("%s problems", 2)); // looked up by the singular only
        EXPECT_FALSE(catalog.FindPlural("%s word", 2));
    }
}

TEST(MoCatalog, RefusesBytesThatAreNoWholeCatalog) {
    const std::string whole = test::ReadBytes(LEXIDOR_FIXTURE_CATALOG);
    // The undamaged bytes have to parse first, or the refusals below would prove nothing.
    ASSERT_TRUE(MoCatalog::Parse(whole));
    // Cut anywhere, the texts at its end lose their end.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        ASSERT_FALSE(MoCatalog::Parse(whole.substr(0, size))) << "cut at " << size;
    }
    std::string wrongMagic = whole;
    wrongMagic[0] = 'x';
    std::string laterRevision = whole;
    laterRevision[6] = 2; // the major revision, in the high half of the little-endian word
    std::string countTooLarge = whole;
    // The count of entries fills bytes 8 to 11, low byte first, so this makes it at least
    // 0x7f000000, about two billion. Eight bytes of table for each entry would wrap a 32-bit
    // product, so the check of the size must not be made in 32 bits.
    countTooLarge[11] = '\x7f';
    std::string textPastTheEnd = whole;
    // The table gives a text's length without its NUL, so the length still fits in the file here.
    // Only a check of the terminator itself can notice the damage.
    textPastTheEnd[whole.size() - 1] = 'x'; // the last text's NUL
    for (const std::string& bytes : {wrongMagic, laterRevision, countTooLarge, textPastTheEnd}) {
        EXPECT_FALSE(MoCatalog::Parse(bytes));
    }
}

#ifndef _WIN32
// glibc's gettext reads the same catalogs on Linux: for every entry and every number, the reader must give what
// glibc gives.
void ExpectTheSameAsGlibc(const char* folder, const char* domain, const char* path) {
    // Before the call, LC_MESSAGES and LANGUAGE must already select the language of the catalog at
    // the path, and the folder must hold that same catalog in gettext's layout under the domain's
    // name. Otherwise glibc and the reader would look at different texts.
    const std::optional<MoCatalog> read = ReadCatalog(path);
    ASSERT_TRUE(read) << path;
    const MoCatalog& catalog = *read;
    bindtextdomain(domain, folder);
    // Without this glibc converts its answers to the character set of LC_CTYPE, which the test
    // leaves alone, and the Czech letters would not come back as the UTF-8 bytes the reader gives.
    bind_textdomain_codeset(domain, "UTF-8");
    for (std::size_t i = 1; i < catalog.Size(); ++i) { // entry 0 is the header
        const auto [text, translation] = catalog.Entry(i);
        // An entry with plural forms holds the singular, a NUL and the plural. Without a NUL, find
        // gives npos and substr keeps the whole text. The copy into a string is needed for
        // c_str(), as a view promises no terminator.
        const std::string singular(text.substr(0, text.find('\0')));
        SCOPED_TRACE(singular);
        // dgettext hands back its own argument when it finds no translation. A wrong folder or
        // locale therefore shows as a mismatch instead of passing unnoticed.
        EXPECT_EQ(catalog.Find(singular), std::string_view(dgettext(domain, singular.c_str())));
        if (text.find('\0') != std::string_view::npos) {
            const std::string plural(text.substr(text.find('\0') + 1));
            for (unsigned long n = 0; n <= 200; ++n) {
                ASSERT_EQ(catalog.FindPlural(singular, n),
                          std::string_view(dngettext(domain, singular.c_str(), plural.c_str(), n)))
                    << "n = " << n;
            }
        }
    }
}

TEST(MoCatalog, ReadsAsGlibcReadsTheFixtureAndTheCzechCatalog) {
    // LANGUAGE alone would not do: glibc ignores it while the locale of the messages is "C". The
    // locale must exist on the machine, hence the assertion.
    ASSERT_TRUE(std::setlocale(LC_MESSAGES, "cs_CZ.UTF-8")) << "no locale cs_CZ.UTF-8: scripts/setup.sh makes it";
    ::setenv("LANGUAGE", "cs", 1);
    ExpectTheSameAsGlibc(LEXIDOR_FIXTURE_FOLDER, "lexidor_fixture", LEXIDOR_FIXTURE_CATALOG);
    ExpectTheSameAsGlibc(LEXIDOR_CATALOG_FOLDER, "lexidor", LEXIDOR_CZECH_CATALOG);
    std::setlocale(LC_MESSAGES, "C");
}
#endif

// Every translation keeps the placeholders of its text: the same arguments, however it orders them. Format
// would otherwise drop a name or a number, or print one twice.
std::vector<std::size_t> Placeholders(std::string_view format) {
    std::vector<std::size_t> used;
    // Counts the plain "%s" only; a numbered placeholder does not move it. In "%s: %2$s %%s %1$s"
    // the plain one is argument 0, the numbered ones are 1 and 0, and the result is {0, 1}.
    std::size_t next = 0;
    for (std::size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%') {
            continue;
        }
        if (format[i + 1] == '%') {
            // Steps over the second percent sign, or the "%s" inside "%%s" would be taken for a
            // placeholder.
            ++i;
        } else if (format[i + 1] == 's') {
            used.push_back(next++);
        } else {
            std::size_t end = i + 1;
            std::size_t number = 0;
            while (end < format.size() && format[end] >= '0' && format[end] <= '9') {
                number = number * 10 + static_cast<std::size_t>(format[end] - '0');
                ++end;
            }
            // The number 0 is no position, and subtracting 1 from it would wrap. When digits run
            // to the end of the text, end equals the size, for which substr still gives an empty
            // view. The loop need not skip the digits, as none of them is a percent sign.
            if (number > 0 && format.substr(end, 2) == "$s") {
                used.push_back(number - 1);
            }
        }
    }
    std::sort(used.begin(), used.end());
    // Sorting and dropping repeats leaves the set of arguments used. A translation may thus change
    // their order or name one twice, but may not leave one out or ask for one its text lacks.
    used.erase(std::unique(used.begin(), used.end()), used.end());
    return used;
}

TEST(CzechCatalog, EveryTranslationKeepsThePlaceholdersOfItsText) {
    EXPECT_EQ(Placeholders("%s: %2$s %%s %1$s"), (std::vector<std::size_t>{0, 1}));
    const std::optional<MoCatalog> read = ReadCatalog(LEXIDOR_CZECH_CATALOG);
    ASSERT_TRUE(read);
    const MoCatalog& catalog = *read;
    for (std::size_t i = 1; i < catalog.Size(); ++i) {
        const auto [text, translation] = catalog.Entry(i);
        const std::size_t nul = text.find('\0');
        // The forms of a plural translate the plural text, which holds the number.
        const std::string_view source = nul == std::string_view::npos ? text : text.substr(nul + 1);
        SCOPED_TRACE(std::string(source));
        std::string_view forms = translation;
        // Walks the plural forms, which lie one after another with a NUL between them. An entry
        // without plural forms makes one round. The last form is known by being as long as what is
        // left, because find met no further NUL.
        for (;;) {
            const std::string_view form = forms.substr(0, forms.find('\0'));
            EXPECT_EQ(Placeholders(form), Placeholders(source)) << form;
            if (form.size() == forms.size()) {
                break;
            }
            forms = forms.substr(form.size() + 1);
        }
    }
}

TEST(CatalogLanguages, FollowsTheRuleOfGnuGettext) {
    struct Case {
        LocaleEnvironment environment;
        std::string system;
        std::vector<std::string> expected;
    };
    // The environment is given as LANGUAGE, LC_ALL, LC_MESSAGES and LANG. The first non-empty one
    // of the last three is the locale, the system's name standing in when all are empty, and
    // LANGUAGE's list goes in front: "sk:cs" with "de_DE" gives sk, cs, de_DE, de. A locale of
    // exactly "C" or "POSIX" gives an empty list even with LANGUAGE set, but "C.UTF-8" does not.
    // Repeats stay, as "cs" twice shows.
    const Case cases[] = {
        {{"", "", "", "cs_CZ.UTF-8"}, "en", {"cs_CZ", "cs"}},
        {{"", "", "cs_CZ.UTF-8", "en_GB.UTF-8"}, "en", {"cs_CZ", "cs"}},
        {{"", "en_US.UTF-8", "cs_CZ.UTF-8", "cs_CZ.UTF-8"}, "cs_CZ", {"en_US", "en"}},
        {{"sk:cs", "", "", "de_DE"}, "en", {"sk", "cs", "de_DE", "de"}},
        {{"cs_CZ@euro", "", "", "cs"}, "en", {"cs_CZ", "cs", "cs"}},
        {{"cs", "C", "", ""}, "cs_CZ", {}},
        {{"cs", "", "", "POSIX"}, "cs_CZ", {}},
        {{"cs", "C.UTF-8", "", ""}, "en", {"cs", "C"}},
        {{"", "", "", ""}, "cs_CZ", {"cs_CZ", "cs"}},
        {{"", "", "", ""}, "en", {"en"}},
        {{"cs", "", "", ""}, "en", {"cs", "en"}},
        {{"::", "", "", ".UTF-8"}, "en", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment.language + "|" + c.environment.all + "|" + c.environment.messages + "|" +
                     c.environment.lang + "|" + c.system);
        EXPECT_EQ(CatalogLanguages(c.environment, c.system), c.expected);
    }
}

} // namespace
} // namespace lexidor::tools
