// The dictd import on dictionaries written by the tests, the numeric references in StarDict headwords and markup,
// and the real FreeDict dictionaries when they are installed, read back through the core.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "byte_order.h"
#include "dictd/dictd.h"
#include "dictd/dictd_reader.h"
#include "dictd/dictd_writer.h"
#include "dictd_numbers.h"
#include "file_bytes.h"
#include "found.h"
#include "gzip_fixture.h"
#include "importer.h"
#include "inflate.h"
#include "lexidor/dictionary.h"
#include "lexidor/search.h"
#include "shared/dictzip_writer.h"
#include "shared/flatten.h"
#include "test_text.h"
#include "written_files.h"

namespace {

namespace fs = std::filesystem;
using namespace lexidor;
using namespace lexidor::import;
using lexidor::test::Cp;
using lexidor::test::Dictzip;
using lexidor::test::Gzip;
using lexidor::test::WriteBytes;
using namespace std::string_literals;

using lexidor::test::Base64;

// A temporary folder that lives as long as the object, so the files of a test go away also when an
// assertion or an exception leaves it early. The dereference operator gives its path.
class Folder {
public:
    Folder() {
        // The ticks of the clock in the name keep folders apart that several cases make in a row.
        path_ = fs::temp_directory_path() /
                ("lexidor-dictd-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(path_);
    }
    ~Folder() { fs::remove_all(path_); }
    const fs::path& operator*() const { return path_; }

private:
    fs::path path_;
};

// An article written in place of its text: the entry points at the article of the entry before it.
const std::string kSameArticle = "<the article before>";

// An article written in place of its text: the entry points at the first article of the key named, as in an
// index sorted by key where "abak, abakus" and "abakus" point at the article of "abak".
std::string SameAs(const std::string& key) {
    return "<the article of " + key + ">";
}

// A dictd dictionary in memory: entries in index order, each with its article's bytes.
struct Dictd {
    // Use it in this order: set entries, call Build, then Write. Write takes only the finished
    // index and dict strings, so a test can damage those in between, and a second Build would undo
    // the damage.
    std::vector<std::pair<std::string, std::string>> entries;
    bool compressed = false;
    std::string index, dict;

    // Lays the articles one behind another and writes an index line for each entry. For the
    // entries "00databaseutf8" with a lone line end, "one" with "one\njedna\n" and "two" with
    // "two\ndvě\n", the articles start at 0, 1 and 11 with lengths 1, 10 and 9. The data has 20
    // bytes, and the line of "one" ends in B and K, the digits for 1 and 10.
    void Build() {
        index.clear();
        dict.clear();
        // Declared outside the loop so that they still hold the place of the entry before when an
        // article is kSameArticle. A first entry written so would point at offset 0 with length 0.
        std::size_t offset = 0, length = 0;
        std::vector<std::pair<std::string, std::pair<std::size_t, std::size_t>>> articleOf;
        for (const auto& [word, article] : entries) {
            // Finds the first article recorded under the key that the marker names. Only entries
            // with text of their own are recorded, so SameAs must name such a key, and one that
            // comes earlier in the list. Otherwise the marker itself would be written as the
            // article's text.
            const auto named = std::find_if(articleOf.begin(), articleOf.end(),
                                            [&](const auto& a) { return SameAs(a.first) == article; });
            if (named != articleOf.end()) {
                // Setting the shared pair also moves what a following kSameArticle points at.
                std::tie(offset, length) = named->second;
            } else if (article != kSameArticle) {
                offset = dict.size();
                length = article.size();
                dict += article;
                articleOf.push_back({word, {offset, length}});
            }
            index += word + '\t' + Base64(offset) + '\t' + Base64(length) + '\n';
        }
    }
    fs::path Write(const fs::path& dir) const {
        WriteBytes(dir / "d.index", index);
        if (compressed) {
            gzFile gz = gzopen((dir / "d.dict.dz").string().c_str(), "wb");
            // gzwrite returns the bytes it took, and a short write would otherwise look like a
            // fault of the import. It is an EXPECT because the fatal ASSERT cannot be used in a
            // function that returns a value.
            EXPECT_EQ(gzwrite(gz, dict.data(), static_cast<unsigned>(dict.size())), static_cast<int>(dict.size()));
            gzclose(gz);
        } else {
            WriteBytes(dir / "d.dict", dict);
        }
        return dir / "d.index";
    }
};

// Writes a dictd dictionary of the entries into a folder of its own and imports it.
ImportSummary ImportEntries(const std::vector<std::pair<std::string, std::string>>& entries, std::string& out) {
    // The folder is removed on return. That is early enough, because the import leaves its result
    // in the string and in the summary and the callers do not go back to the files.
    Folder dir;
    Dictd d;
    d.entries = entries;
    d.Build();
    return ImportDictd(d.Write(*dir), out);
}

// Each case is a whole dictionary: its entries in index order and the lexidor.dat it must give.
TEST(DictdImport, WritesOneLinePerHeadword) {
    // With this entry in the index the import reads keys and articles as UTF-8, without it as
    // Latin-1. The cases that leave it out test exactly that.
    const auto utf8 = std::pair{"00-database-utf8"s, "00-database-utf8\n"s};
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
        std::string expected; // UTF-8 here, Windows-1250 in the file
        std::size_t written, joined, replaced;
    };
    // In the first case "<n>" follows the headword on its line and goes in front with a blank,
    // while the lines below are trimmed, the empty one dropped and the others joined with "; ".
    // Read as Latin-1, the bytes C3 A9 are "Ã" and "©"; Windows-1250 lacks the first, so it
    // becomes "A" and counts as one replacement. Strings with a NUL inside need their length
    // given, and "a\xA4" is cut off before "b" because b would count as another digit of the
    // escape.
    const Case cases[] = {
        {"part of speech kept at the front, lines trimmed and joined",
         {utf8,
          {"house", "house <n>\n  dům \n\n stavení\t(velké)\n"},
          {"home", "home\nbydliště\n"},
          {"spell", "spell <v> \n"}},
         "house¤<n> dům; stavení (velké)\r\nhome¤bydliště\r\nspell¤<v>\r\n",
         3,
         0,
         0},
        {"same headword joined in index order, in a row or apart; written otherwise, not",
         {utf8,
          {"a", "A\nA\n"},
          {"a", "a\nnějaký\n"},
          {"a", "a <art>\nneurčitý člen\n"},
          {"b", "b\nbé\n"},
          {"a", "a\nzase\n"}},
         "A¤A\r\na¤nějaký; <art> neurčitý člen; zase\r\nb¤bé\r\n",
         3,
         2,
         0},
        {"a part of speech of blanks and control bytes alone adds no blank in front",
         {utf8, {"house", std::string("house \0\t\0\nd\xC5\xAFm\n", 15)}},
         "house¤dům\r\n",
         1,
         0,
         0},
        {"a joined entry without text adds nothing",
         {utf8, {"x", "x\n"}, {"x", "x\nex\n"}, {"x", "x\n\n"}},
         "x¤ex\r\n",
         1,
         2,
         0},
        {"Latin-1 without the utf8 meta entry",
         {{"caf\xE9", "caf\xE9\nkav\xE1rna, \xE6ther\n"}},
         "café¤kavárna, aether\r\n",
         1,
         0,
         1},
        {"the same bytes as UTF-8 with the meta entry",
         {{"00databaseutf8", "\n"}, {"café", "café\nkavárna, æther\n"}},
         "café¤kavárna, aether\r\n",
         1,
         0,
         1},
        {"UTF-8 bytes without the meta entry are read as Latin-1", {{"caf\xC3\xA9", "x\n"}}, "cafA©¤x\r\n", 1, 0, 1},
        {"headwords that would break the format are skipped (a NUL would end the file's text when it is read)",
         {utf8,
          {"", "x\npomlčka\n"},
          {"a¤b", "x\n"},
          {"c\rd", "x\n"},
          {std::string("e\0f", 3), "x\n"},
          {"ok", "ok\nfine\n"}},
         "ok¤fine\r\n",
         1,
         0,
         0},
        {"also a separator written in Latin-1",
         {{"a\xA4"
           "b",
           "x\n"},
          {"ok", "ok\nfine\n"}},
         "ok¤fine\r\n",
         1,
         0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        const auto summary = ImportEntries(c.entries, out);
        // The comparison is on bytes in the encoding of the file: Cp turns the expected UTF-8 into
        // Windows-1250.
        EXPECT_EQ(out, Cp(c.expected));
        EXPECT_EQ(summary.written, c.written);
        EXPECT_EQ(summary.joined, c.joined);
        EXPECT_EQ(summary.replacedCount, c.replaced);
        // Entries counts each index line of the case, also the meta entries and the skipped ones,
        // not only what was written.
        EXPECT_EQ(summary.entries, c.entries.size());
    }
}

// What the import does to headwords, each rule on a dictionary of its own, with what the summary counts.
TEST(DictdImport, WritesHeadwordsAsTheDictionaryDoesAndCountsEveryChange) {
    const auto utf8 = std::pair{"00-database-utf8"s, "00-database-utf8\n"s};
    struct Counts {
        // The defaults are what a case has without saying so, which lets each case name only the
        // counters it moves. Meta starts at 1, since the cases carry the UTF-8 entry; the last
        // one, with three entries taken as meta, overrides it.
        std::size_t written = 0, joined = 0, fromHeadLine = 0, keysKept = 0, trimmed = 0, duplicates = 0,
                    sameArticle = 0, changed = 0, equal = 0, meta = 1, replaced = 0, twice = 0, comma = 0;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
        std::string expected; // UTF-8 here, Windows-1250 in the file
        Counts counts;
    };
    // One case traced: "skiascopy" comes three times with the same place, so two are duplicates.
    // "retinoscopy" at that place becomes a variant, which gives "Skiascopy, retinoscopy". The
    // last "skiascopy" has another article and stays a line of its own, since headwords are
    // compared whole and "Skiascopy" is not that longer one. With the meta entry that accounts for
    // 2 written, 2 duplicates, 1 same article and 1 meta, six in all.
    const Case cases[] = {
        {"the first line's headword for a search key; what follows it stays in front, after a blank",
         {utf8,
          {"new york city", "New York City <n>\n [jmén] New York (město)\n"},
          {"prague", "Prague <adj>\npražský\n"},
          {"prague", "Prague <n>\n [zem] Praha\n"},
          {"antennenfernsehen", "Antennenfernsehen /ˈantən/\nterrestrial television\n"},
          {"bring die kabel nicht durcheinander", "Bring die Kabel nicht durcheinander! /b/\nDon't jumble\n"},
          {" aber dalli", "… aber dalli! /a/\nhurry up\n"},
          {"dcerka", "dcerka /ttsˈerka/\ndaughter\n"}},
         "New York City¤<n> [jmén] New York (město)\r\nPrague¤<adj> pražský; <n> [zem] Praha\r\n"
         "Antennenfernsehen¤/'anten/ terrestrial television\r\n"
         "Bring die Kabel nicht durcheinander!¤/b/ Don't jumble\r\n… aber dalli!¤/a/ hurry up\r\n"
         "dcerka¤/tts'erka/ daughter\r\n",
         {.written = 6, .joined = 1, .fromHeadLine = 6, .replaced = 3}},
        {"the key where the first line does not repeat it; the line's spelling where the key has capitals or signs",
         {utf8,
          {"a", "Ampere (A) <n>\nampere\n"},
          {"abid", "Abide \\A*bide\"\\, v.\nwait\n"},
          {"Ae", "AE \\[AE]\\ or Ae\nx\n"},
          {"Aard-vark", "aardvark <n>\nearth-pig\n"}},
         "a¤Ampere (A) <n>; ampere\r\nabid¤Abide \\A*bide\"\\, v.; wait\r\nAE¤\\[AE]\\ or Ae x\r\n"
         "aardvark¤<n> earth-pig\r\n",
         {.written = 4, .fromHeadLine = 2, .keysKept = 2}},
        {"headwords trimmed and their blanks collapsed",
         {utf8,
          {"  all     in the world ", "World\nsvět\n"},
          {"a posteriori ", "a posteriori … <adj>\nx\n"},
          {"ok", "ok\ny\n"}},
         "all in the world¤World; svět\r\na posteriori …¤<adj> x\r\nok¤y\r\n",
         {.written = 3, .fromHeadLine = 1, .keysKept = 1, .trimmed = 1}},
        {"an index entry identical to another is left out; the same article under another key is its variant",
         {utf8,
          {"skiascopy", "Skiascopy\ntext\n"},
          {"skiascopy", kSameArticle},
          {"skiascopy", kSameArticle},
          {"retinoscopy", kSameArticle},
          {"skiascopy", "Skiascopy\nmore\n"}},
         "Skiascopy, retinoscopy¤text\r\nSkiascopy¤more\r\n",
         {.written = 2, .fromHeadLine = 2, .duplicates = 2, .sameArticle = 1}},
        {"no-break spaces and C1 controls become blanks and are counted, U+0085 the ellipsis it stands for; a C1 "
         "control hides no headword line",
         {utf8,
          {"fernseh", "Fernseh\u0096 /f/ <adj>\ntelevisual\u00A0set\n"},
          {"kot", "Kot\u0085\nexcrement\u0096s\n"},
          {"a\u00A0b", "c\nd\n"}},
         "Fernseh¤/f/ <adj> televisual set\r\nKot…¤excrement s\r\na b¤c; d\r\n",
         {.written = 3, .fromHeadLine = 2, .keysKept = 1, .changed = 4, .replaced = 1}},
        {"headwords made equal by a replacement or a trim are counted, in a row or apart",
         {utf8,
          {"crepe", "Crepe\nthin pancake\n"},
          {"dům", "dům\nhouse\n"},
          {"crêpe", "Crêpe\npalačinka\n"},
          {"x", "x\n1\n"},
          {"x ", "y\n2\n"},
          {"x", "x\n3\n"}},
         "Crepe¤thin pancake; palačinka\r\ndům¤house\r\nx¤1; y; 2; 3\r\n",
         {.written = 3, .joined = 3, .fromHeadLine = 2, .keysKept = 1, .trimmed = 1, .equal = 2, .replaced = 1}},
        {"an article the source holds twice under one headword, at two places, is given once",
         {utf8,
          {"dereling", "Dereling\na wretch\n"},
          {"dereling", "Dereling\nanother\n"},
          {"dereling", "Dereling\na wretch\n"},
          {"wretch", "Dereling\na wretch\n"}},
         "Dereling¤a wretch; another\r\nwretch¤Dereling; a wretch\r\n",
         {.written = 2, .joined = 1, .fromHeadLine = 3, .keysKept = 1, .twice = 1}},
        {"a key that ends in a comma loses it",
         {utf8, {"Alfa,", "x\n"}, {"Beta , ", "y\n"}},
         "Alfa¤x\r\nBeta¤y\r\n",
         {.written = 2, .keysKept = 2, .trimmed = 1, .comma = 2}},
        {"meta entries, and entries of other names that point at their articles, are not imported",
         {{"00-database-short", "00-database-short\n     Test\n"},
          {"00-gcide-short", kSameArticle},
          utf8,
          {"00-gcide-other", "00-gcide-other\nno meta article\n"}},
         "00-gcide-other¤no meta article\r\n",
         {.written = 1, .meta = 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        // The counters that carry examples are read through their count here. The wording of the
        // summary and its examples are checked in other tests.
        const auto s = ImportEntries(c.entries, out);
        EXPECT_EQ(out, Cp(c.expected));
        EXPECT_EQ(s.written, c.counts.written);
        EXPECT_EQ(s.joined, c.counts.joined);
        EXPECT_EQ(s.fromHeadLine.count, c.counts.fromHeadLine);
        EXPECT_EQ(s.keysKept.count, c.counts.keysKept);
        EXPECT_EQ(s.trimmed.count, c.counts.trimmed);
        EXPECT_EQ(s.duplicates.count, c.counts.duplicates);
        EXPECT_EQ(s.sameArticle.count, c.counts.sameArticle);
        EXPECT_EQ(s.changedCount, c.counts.changed);
        EXPECT_EQ(s.equalHeadwords.count, c.counts.equal);
        EXPECT_EQ(s.metaEntries, c.counts.meta);
        EXPECT_EQ(s.replacedCount, c.counts.replaced);
        EXPECT_EQ(s.sameArticleTwice.count, c.counts.twice);
        EXPECT_EQ(s.trailingComma.count, c.counts.comma);
        // Each index entry ends in exactly one of these groups, so their sum is the number of
        // entries. The remaining counters describe changes made on the way, and an entry can be in
        // several of those. A new way of dropping an entry has to be added to this sum.
        EXPECT_EQ(s.written + s.joined + s.metaEntries + s.duplicates.count + s.sameArticle.count +
                      s.sameArticleTwice.count + s.SkippedCount(),
                  c.entries.size());
    }
}

// An index key may be empty (FreeDict writes some); the summary counts it but gives no example that shows nothing.
TEST(DictdImport, AnEmptyKeyIsCountedButShownInNoExample) {
    std::string out;
    // Two entries have the empty key, and SameAs("") finds the first of them, the article of
    // "Akut-Zeichen". The headwords taken from the first line are then "Akut-Zeichen", "-" and "6
    // AM".
    const auto s = ImportEntries({{"00-database-utf8", "00-database-utf8\n"},
                                  {"", "Akut-Zeichen\nacute\n"},
                                  {"akutzeichen", SameAs("")},
                                  {"", "-\nminus\n"},
                                  {"6 am", "6 AM\nmorning\n"}},
                                 out);
    EXPECT_EQ(s.fromHeadLine.count, 3u);
    // The two changes from an empty key are in the count of 3 but not among the examples, so the
    // only one left is that of "6 am".
    EXPECT_EQ(s.fromHeadLine.examples, std::vector<std::string>{"\"6 am\" -> \"6 AM\""});
    EXPECT_EQ(s.sameArticle.count, 1u);
    // The example shows the headword under which the article is given, since the key that
    // introduced the article is empty and would show nothing.
    EXPECT_EQ(s.sameArticle.examples, std::vector<std::string>{"\"akutzeichen\" -> \"Akut-Zeichen\""});
}

// Dictionaries that list a word under several keys, and articles whose first line writes more than a key: each
// article once, under the headword its first line writes, the keys it does not write as variants; nothing of the
// line lost; equal headwords one line wherever they stand. Each case a small copy of what GCIDE, FOLDOC, Jargon,
// the Devil's Dictionary, FreeDict and the export of our own dictionary hold.
TEST(DictdImport, GivesEachArticleOnceUnderTheHeadwordItsFirstLineWrites) {
    const auto utf8 = std::pair{"00-database-utf8"s, "00-database-utf8\n"s};
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
        std::string expected; // UTF-8 here, Windows-1250 in the file
    };
    // How a headword and its variants arise: the keys "algol" and "algol 60" point at one article
    // whose first line is "ALGOL 60" and whose second is "ALGOL". The whole first line becomes the
    // headword, and the shorter key becomes a variant in the spelling of the second line, giving
    // "ALGOL 60, ALGOL". The second line still stays in the meaning. A key that differs from the
    // headword just in case or signs, such as "aardvark" beside "Aard-vark", adds no variant.
    const Case cases[] = {
        {"keys that differ in case point at one article: given once (GCIDE)",
         {{"Announce", "Announce \\An*nounce\"\\, v. t.\n   To give notice.\n"},
          {"announce", SameAs("Announce")},
          {"announce", SameAs("Announce")},
          {"announced", "Announced \\An*nounced\"\\, a.\n   Told.\n"},
          {"Announced", SameAs("Announce")}},
         "Announce, Announced¤\\An*nounce\"\\, v. t. To give notice.\r\nAnnounced¤\\An*nounced\"\\, a. Told.\r\n"},
        {"keys that differ in signs, the article under the first line's spelling (GCIDE)",
         {{"Aard-vark", "aardvark \\aard\"vark`\\, n.\n   An edentate mammal.\n"},
          {"aardvark", SameAs("Aard-vark")},
          {"bullet-proof", "Bullet-proof \\Bul\"let-proof`\\, a.\n   Proof against bullets.\n"},
          {"bulletproof", SameAs("bullet-proof")}},
         "aardvark¤\\aard\"vark`\\, n. An edentate mammal.\r\n"
         "Bullet-proof¤\\Bul\"let-proof`\\, a. Proof against bullets.\r\n"},
        {"the whole title for keys of its first words; the other keys as the head lines write them (FOLDOC)",
         {{"acorn", "Acorn Computers Ltd.\nacorn\n\n   <company> A UK computer manufacturer.\n"},
          {"acorn archimedes", "Acorn Archimedes\n\n   <computer> A RISC machine.\n"},
          {"acorn computers ltd.", SameAs("acorn")},
          {"algol", "ALGOL 60\nALGOL\n\n   <language> ALGOrithmic Language 1960.\n"},
          {"algol 60", SameAs("algol")},
          {"java 2 platform, enterprise edition", "Java 2 Platform, Enterprise Edition\nJ2EE\n\n   <language>\n"},
          {"j2ee", SameAs("java 2 platform, enterprise edition")}},
         "Acorn Computers Ltd., acorn¤acorn; <company> A UK computer manufacturer.\r\n"
         "Acorn Archimedes¤<computer> A RISC machine.\r\n"
         "ALGOL 60, ALGOL¤ALGOL; <language> ALGOrithmic Language 1960.\r\n"
         "Java 2 Platform, Enterprise Edition, J2EE¤J2EE; <language>\r\n"},
        {"the capitals of the first line where the key holds signs (FOLDOC, Jargon)",
         {utf8,
          {"*lisp", "*LISP\nStarLISP\n\n   <language> A data-parallel Lisp.\n"},
          {"conway's law", "Conway's Law\n prov.\n\n    The rule.\n"},
          {"µcurse", "µCurse\n\n   <library> A curses library.\n"}},
         "*LISP¤StarLISP; <language> A data-parallel Lisp.\r\nConway's Law¤prov.; The rule.\r\n"
         "µCurse¤<library> A curses library.\r\n"},
        {"no separator after the headword; what follows stays in the meaning (Devil's Dictionary, FreeDict)",
         {utf8,
          {"abasement", "ABASEMENT, n.  A decent and customary mental attitude\nof wealth.\n"},
          {"adapter", "adapter, adaptor /a/ <N>\n 1.  adapter\n"},
          {"adaptor", SameAs("adapter")},
          {"abbe", "Abbe; Abbé <n>\nabbot\n"}},
         "ABASEMENT¤n. A decent and customary mental attitude of wealth.\r\n"
         "adapter, adaptor¤/a/ <N> 1. adapter\r\nAbbe¤Abbé <n> abbot\r\n"},
        {"a first line that does not write the key stays whole in front of the meaning",
         {{"abid", "Abide \\A*bide\"\\, v. i.\nwait\n"}, {"a", "Ampere (A) <n>\nampere\n"}},
         "abid¤Abide \\A*bide\"\\, v. i.; wait\r\na¤Ampere (A) <n>; ampere\r\n"},
        {"an empty key beside the headword's is no variant (FreeDict's key for \"§\")",
         {utf8, {"paragraph", "Paragraph /p/ (§) <n>\nsection\n"}, {"", SameAs("paragraph")}},
         "Paragraph¤/p/ (§) <n> section\r\n"},
        {"equal headwords anywhere in the index: one line, meanings in index order (FreeDict, GCIDE)",
         {utf8,
          {"abbau", "Abbau /ˈap/ <n>\ndismantling\n"},
          {"abbauen", "abbauen <v>\nto dismantle\n"},
          {"abbau", "Abbau <n>\nreduction\n"}},
         "Abbau¤/'ap/ <n> dismantling; <n> reduction\r\nabbauen¤<v> to dismantle\r\n"},
        {"the export of our own dictionary: a key for the headword and one for each variant, sorted",
         {utf8,
          {"a-", "a-, an-\npředpona záporu\n"},
          {"a-, an-", SameAs("a-")},
          {"abak", "abak, abakus\npočítadlo\n"},
          {"abak, abakus", SameAs("abak")},
          {"abaka", "abaka\nkonopí\n"},
          {"abakus", SameAs("abak")},
          {"abúzus", "abúzus, Abusus\nzneužívání\n"},
          {"abusus", SameAs("abúzus")},
          {"abúzus, abusus", SameAs("abúzus")},
          {"an-", SameAs("a-")}},
         "a-, an-¤předpona záporu\r\nabak, abakus¤počítadlo\r\nabaka¤konopí\r\nabúzus, Abusus¤zneužívání\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        const auto s = ImportEntries(c.entries, out);
        EXPECT_EQ(out, Cp(c.expected));
        // Reading the result back with the core shows that its lines are ones the dictionary
        // accepts, and that written counts lines and not entries.
        EXPECT_EQ(Dictionary::FromBytes(out).Count(), s.written);
    }
}

TEST(DictdImport, ReadsDictzipAndShowsTheMetaEntriesInTheSummary) {
    Folder dir;
    Dictd d;
    // Makes Write compress the data, so the import has to find and unpack "d.dict.dz" by itself.
    d.compressed = true;
    d.entries = {
        {"00-database-short", "00-database-short\n     Anglicko-\n  český slovník\n"},
        {"00-database-url", "00-database-url\n     http://example.org/d\n"},
        {"00-dict-url", kSameArticle},
        {"00databaseutf8", "\n"},
        {"00databaseinfo", "Lots of words about the dictionary\n"},
        {"čaj", "čaj\ntea\n"},
        {"čaj", "čaj\ntea (the plant)\n"},
        {"čaj", kSameArticle},
        {" ostatní ", "jiné\nother\n"},
        {"pěna", "pěna\nfoam\n"},
        {"new york", "New York\u0096 <n>\nNew York\u00A0City\n"},
        {"ostatní", "ostatní\u00A0 \nothers\n"},
    };
    d.Build();
    const auto index = d.Write(*dir);
    // If the compressed file had not been made, the rest would test the plain data or fail for an
    // unrelated reason.
    ASSERT_TRUE(fs::exists(*dir / "d.dict.dz"));
    std::string out;
    // Goes through the general entry point, which picks the reader by the file's ending, where the
    // other tests call the dictd import directly.
    const auto summary = ImportDictionary(index, out);
    EXPECT_EQ(out, Cp("čaj¤tea; tea (the plant)\r\nostatní¤jiné; other; others\r\npěna¤foam\r\n"
                      "New York¤<n> New York City\r\n"));
    // The short name runs over two lines in its article; its parts are trimmed and joined with one
    // blank.
    EXPECT_EQ(summary.bookname, "Anglicko- český slovník");
    EXPECT_EQ(summary.url, "http://example.org/d");
    EXPECT_EQ(summary.metaEntries, 5u);

    const auto text = SummaryText(summary);
    SCOPED_TRACE(text);
    // Found at position 0, so this sentence must open the summary. The checks after it ask only
    // that their text is somewhere in it.
    EXPECT_EQ(text.find("Imported \"Anglicko- český slovník\": 4 entries written, 0 skipped"), 0u);
    // "00-dict-url" does not look like a meta entry by its name; it counts as one because it
    // points at the article of "00-database-url". The summary reports it apart so that the five
    // can be accounted for.
    EXPECT_NE(text.find("Not imported: 5 entries describing the dictionary (00database..., and 1 other name for "
                        "their articles, e.g. \"00-dict-url\"); its short name is \"Anglicko- český slovník\", its "
                        "URL \"http://example.org/d\"."),
              std::string::npos);
    EXPECT_NE(text.find("Joined 2 entries to an earlier one"), std::string::npos);
    EXPECT_NE(text.find("Took 1 headword as the first line of the article writes them, not as the index has them, "
                        "e.g. \"new york\" -> \"New York\"."),
              std::string::npos);
    EXPECT_NE(text.find("Kept 1 headword as the index has them; the first line of the article does not repeat "
                        "them, e.g. \" ostatní \"."),
              std::string::npos);
    EXPECT_NE(text.find("Left out 1 index entry identical to another one (headword, offset and length), "
                        "e.g. \"čaj\" (line 8)."),
              std::string::npos);
    EXPECT_NE(text.find("Trimmed 1 headword of blanks at their ends or between their words, e.g. \" ostatní \"."),
              std::string::npos);
    EXPECT_NE(text.find("Changed 3 characters to blanks (no-break spaces and control characters):\n"
                        "  2 x \"\u00A0\" (U+00A0) -> \" \", e.g. in \" ostatní \"\n"
                        "  1 x \"\\x96\" (U+0096) -> \" \", e.g. in \"New York\"\n"),
              std::string::npos);
    EXPECT_NE(text.find("1 headword became equal to another one through these changes, e.g. \" ostatní \", "
                        "\"ostatní\" -> \"ostatní\"."),
              std::string::npos);

    const auto dictionary = Dictionary::FromBytes(out);
    ASSERT_EQ(dictionary.Count(), 4u);
    // In the file the two meanings stand joined by "; ", and the display puts each on a line of
    // its own.
    EXPECT_EQ(MeaningForDisplay(EntryMeaning(dictionary[0])), "tea\r\ntea (the plant)");
}

// A dictionary whose articles lie in the .dict in another order than the index names them (FreeDict's): keys
// (index order) name articles by number; the articles are laid out in the order given.
struct Laid {
    std::string index, dict;
};
// The order must name each article exactly once. With articles of 3 and 5 bytes and the order {1,
// 0}, article 1 lies at 0 with length 5 and article 0 at 5 with length 3. The index lines then
// follow the keys, whatever the order was.
Laid LayOut(const std::vector<std::pair<std::string, std::size_t>>& keys, const std::vector<std::string>& articles,
            const std::vector<std::size_t>& order) {
    Laid laid;
    // Places are kept by the article's number, not by its position in the data, so the keys can
    // look theirs up after the laying out. An article left out of the order would keep offset 0
    // and length 0.
    std::vector<std::pair<std::size_t, std::size_t>> place(articles.size());
    for (const std::size_t a : order) {
        place[a] = {laid.dict.size(), articles[a].size()};
        laid.dict += articles[a];
    }
    // Two keys may carry the same number; their lines then show the same offset and length, which
    // is how an index shares an article.
    for (const auto& [key, a] : keys) {
        laid.index += key + '\t' + Base64(place[a].first) + '\t' + Base64(place[a].second) + '\n';
    }
    return laid;
}

// The lexidor.dat and the summary's text; chunkLength: the data as dictzip of chunks that long, 0 for plain.
std::pair<std::string, std::string> ImportLaid(const Laid& laid, std::size_t chunkLength) {
    DictdTextLines index(laid.index);
    // The compressed bytes have a name here so that they outlive the data source built on them,
    // which is read only during the import below.
    const std::string compressed = chunkLength > 0 ? Dictzip(laid.dict, chunkLength) : "";
    const auto data = chunkLength > 0 ? MakeDictData(ByteSourceOf(compressed), true, "d.dict.dz")
                                      : MakeDictData(ByteSourceOf(laid.dict), false, "d.dict");
    std::string out;
    // The same two names are passed for plain and for compressed data. The summaries are compared
    // as whole texts, so a name that differed could make them unequal for no reason of interest.
    const auto summary = ImportDictdData({"d.index", "d.dict"}, index, *data, out);
    return {out, SummaryText(summary)};
}

// The import reads the articles in the order of the data and writes the lines in the order of the index: the
// lines, the articles left out and the examples of the summary are those of the index's order, whatever the
// order of the data.
TEST(DictdImport, GivesTheSameWhateverTheOrderOfTheData) {
    const std::vector<std::string> articles = {
        "00-database-utf8\n",
        "Abbau /ˈap/ <n>\ndismantling\n",
        "abbauen /ˈapbaʊən/ <v>\nto dismantle\n",
        "Abbau <n>\nreduction\n",
        "Abbau /ˈap/ <n>\ndismantling\n", // the first one's text again, at another place
        "Māori <n>\nMaori ɛ\n",
        "Zebra /ˈtseːbʁa/ <n>\nzebra ɛ ʁ\n",
    };
    // The second number is the position in the list of articles, so "māori", fourth in the index,
    // has article 5. "abbau" comes three times: the second gives a new meaning and is joined, the
    // third repeats the text of the first from another place and is left out.
    const std::vector<std::pair<std::string, std::size_t>> keys = {
        {"00-database-utf8", 0}, {"abbau", 1}, {"abbauen", 2}, {"māori", 5}, {"abbau", 3}, {"zebra", 6}, {"abbau", 4},
    };
    const std::string expected = "Abbau¤/'ap/ <n> dismantling; <n> reduction\r\n"
                                 "abbauen¤/'apbauen/ <v> to dismantle\r\n"
                                 "Maori¤<n> Maori e\r\n"
                                 "Zebra¤/'tse:bra/ <n> zebra e r\r\n";
    const std::vector<std::size_t> inIndexOrder = {0, 1, 2, 3, 4, 5, 6};
    // The plain data in index order gives the reference. It is checked against the written
    // expectation first, and the other layouts are then compared with it.
    const auto [out, summary] = ImportLaid(LayOut(keys, articles, inIndexOrder), 0);
    EXPECT_EQ(out, Cp(expected));
    SCOPED_TRACE(summary);
    EXPECT_NE(summary.find("Left out 1 article identical to one already given under the same headword, "
                           "e.g. \"Abbau\"."),
              std::string::npos);
    // "ɛ" and "ʁ" first in the meanings of "Māori" and "Zebra" (which the reversed data gives first); "ā" in a
    // headword, which goes before every meaning.
    for (const char* example :
         {"x \"ɛ\" (U+025B) -> \"e\", e.g. in \"Māori\"", "x \"ʁ\" (U+0281) -> \"r\", e.g. in \"Zebra\"",
          "x \"ā\" (U+0101) -> \"a\", e.g. in \"Māori\"", "x \"ˈ\" (U+02C8) -> \"'\", e.g. in \"Abbau\""}) {
        EXPECT_NE(summary.find(example), std::string::npos) << example;
    }
    // One order is the exact reverse, the other a mixture in which neither neighbours nor the ends
    // stay in place.
    const std::vector<std::vector<std::size_t>> orders = {{6, 5, 4, 3, 2, 1, 0}, {4, 6, 0, 2, 5, 3, 1}};
    for (const auto& order : orders) {
        // Chunks of 16 bytes are shorter than any of these articles, the shortest having 17, so
        // each article has to be put together from at least two chunks.
        for (const std::size_t chunkLength : {0, 16}) { // plain, and dictzip with articles across chunks
            SCOPED_TRACE(chunkLength);
            // Compares the lines and the whole summary, examples included. An example chosen when
            // an article is read, and not by its place in the index, would differ here.
            EXPECT_EQ(ImportLaid(LayOut(keys, articles, order), chunkLength), std::pair(out, summary));
        }
    }
}

// A dictionary larger than the meanings the import holds at once (it sets them aside in a scratch file and takes
// them back a part at a time): the same lines whatever the order of the data.
TEST(DictdImport, GivesTheSameForALargeDictionaryInAnyOrder) {
    std::vector<std::string> articles = {"00-database-utf8\n"};
    std::vector<std::pair<std::string, std::size_t>> keys = {{"00-database-utf8", 0}};
    std::string expected;
    // Long enough that 60000 articles pass the size asserted below; the meaning of the text does
    // not matter.
    const std::string filler(200, 'x');
    for (int n = 0; n < 60000; ++n) {
        const std::string word = "wort" + std::to_string(n);
        articles.push_back(word + " /vɔʁt/\n" + std::to_string(n) + " " + filler + "\n");
        // The number of the article just appended. The index thus follows the order of creation,
        // and only the data is shuffled.
        keys.emplace_back(word, articles.size() - 1);
        expected += word + "¤/vort/ " + std::to_string(n) + " " + filler;
        // True for 0, 1000 and so on up to 59000, which makes 60 second articles, the number the
        // summary must report as joined. The expected line gets its addition before its line end,
        // because both articles belong to one headword.
        if (n % 1000 == 0) { // a second article of the same headword, far from the first in the data
            articles.push_back(word + "\nnoch " + std::to_string(n) + "\n");
            keys.emplace_back(word, articles.size() - 1);
            expected += "; noch " + std::to_string(n);
        }
        expected += "\r\n";
    }
    // Guards the purpose of the test: with fewer articles or a shorter filler the meanings might
    // all fit in memory, and the test would still pass without showing anything about the part set
    // aside.
    ASSERT_GT(expected.size(), std::size_t{12} << 20);
    std::vector<std::size_t> order(articles.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Walks through the articles in steps of 7919, starting again from the front past the end.
        // With 60061 articles the order begins 0, 7919, 15838, and the ninth is 63352 - 60061 =
        // 3291. Neighbours in the index thus lie far apart in the data.
        order[i] = (i * 7919) % order.size(); // 7919 is a prime that does not divide the count
    }
    // A set as large as the list proves that no article is named twice, and so that none is
    // missing. This fails if a changed count ever shares a factor with the step.
    ASSERT_EQ(std::set<std::size_t>(order.begin(), order.end()).size(), order.size());
    const auto [out, summary] = ImportLaid(LayOut(keys, articles, order), 4096);
    // Compared as a truth value on purpose: on a mismatch EXPECT_EQ would print both texts of many
    // megabytes.
    EXPECT_TRUE(out == Cp(expected)) << "the lines differ";
    EXPECT_NE(summary.find("Joined 60 entries to an earlier one"), std::string::npos) << summary;
}

// dictd passes over empty lines and lines of blanks in an index; so does the import, counting them in the line
// numbers of its messages.
TEST(DictdImport, PassesOverBlankIndexLines) {
    Folder dir;
    Dictd d;
    d.entries = {{"00databaseutf8", "\n"}, {"one", "one\njedna\n"}, {"two", "two\ndvě\n"}};
    d.Build();
    const auto first = d.index.find('\n') + 1;
    // Puts three blank lines behind the first entry: an empty one, one of a blank and a tab, and
    // one with only a carriage return before its line end. This comes after Build, which would
    // clear it.
    d.index.insert(first, "\n \t\r\n\r\n");
    d.index += "\n\n";
    std::string out;
    const auto summary = ImportDictd(d.Write(*dir), out);
    EXPECT_EQ(out, Cp("one¤jedna\r\ntwo¤dvě\r\n"));
    // Blank lines are no entries, though they count in the line numbers.
    EXPECT_EQ(summary.entries, 3u);
}

// The data file is read only as far as the index asks: a compressed tail that no entry reaches is never
// inflated, however large or broken it is, and zero padding after the gzip stream is accepted as gzip -d does.
TEST(DictdImport, ReadsTheDataOnlyAsFarAsTheIndexAsks) {
    Dictd d;
    d.entries = {{"00databaseutf8", "\n"}, {"one", "one\njedna\n"}, {"two", "two\ndvě\n"}};
    d.Build();
    // Four megabytes behind the last article, to be compressed together with it. The index was
    // built before, so its offsets stay right for both forms.
    const std::string tail(4 << 20, '\0'); // no entry points into it
    const auto withTail = Gzip(d.dict + tail);
    auto dictzipTail = Dictzip(d.dict + tail, 1024);
    // A gzip stream ends in eight bytes of checksum and size, so the ninth from the end is the
    // last byte of compressed data. Damage in the trailer would test something else.
    dictzipTail[dictzipTail.size() - 9] ^= 0x55; // inside the last chunk
    const std::pair<const char*, std::string> files[] = {
        {"gzip with zero padding", Gzip(d.dict) + std::string(512, '\0')},
        {"dictzip", Dictzip(d.dict, 8)},
        {"gzip of a large tail, cut off", withTail.substr(0, withTail.size() / 2)},
        {"dictzip of a large tail, its last chunk broken", dictzipTail},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        Folder dir;
        d.Write(*dir);
        // Write has put down the plain data too. It has to go, or the import could read that and
        // the compressed bytes would not be tested.
        fs::remove(*dir / "d.dict");
        WriteBytes(*dir / "d.dict.dz", bytes);
        std::string out;
        EXPECT_NO_THROW(ImportDictd(*dir / "d.index", out));
        EXPECT_EQ(out, Cp("one¤jedna\r\ntwo¤dvě\r\n"));
    }
}

// A fault gives one line naming the file and what is wrong with it.
TEST(DictdImport, RefusesCorruptDictionaries) {
    struct Case {
        const char* name;
        std::function<void(Dictd&)> damage; // on the built bytes
        std::string file;                   // the file the message names
        std::string fault;
    };
    // The numbers sit on the borders. Q is 16, and followed by ten digits it is 16 * 2^60 = 2^64,
    // one more than 64 bits hold. P is 15, and with ten slashes behind it gives 2^64 - 1; added to
    // the offset 1 that wraps to 0, which would pass a check of the sum alone. An offset of 21 in
    // a file of 20 bytes is refused even for length 0, and "long" reaches byte 21 from offset 1.
    const Case cases[] = {
        {"line without tabs", [](Dictd& d) { d.index.insert(0, "broken line\n"); }, "d.index",
         "line 1: not \"headword<TAB>offset<TAB>length\""},
        {"four fields", [](Dictd& d) { d.index.insert(0, "a\tA\tB\tC\n"); }, "d.index", "line 1: not"},
        {"blank lines count", [](Dictd& d) { d.index += "\n \t\r\nbroken\n"; }, "d.index", "line 6: not"},
        {"bad digit", [](Dictd& d) { d.index += "x\tA-\tB\n"; }, "d.index",
         "line 4: the offset \"A-\" is no base-64 number of at most 64 bits"},
        {"empty length", [](Dictd& d) { d.index += "x\tA\t\n"; }, "d.index", "line 4: the length \"\" is no"},
        {"beyond 64 bits", [](Dictd& d) { d.index += "x\tQAAAAAAAAAA\tB\n"; }, "d.index",
         "line 4: the offset \"QAAAAAAAAAA\" is no"},
        {"offset past the end", [](Dictd& d) { d.index += "far\t" + Base64(d.dict.size() + 1) + "\tA\n"; }, "d.dict",
         "the entry of line 4 \"far\" lies beyond the end of the file (offset 21, length 0, file size 20)"},
        {"length past the end", [](Dictd& d) { d.index += "long\tB\t" + Base64(d.dict.size()) + "\n"; }, "d.dict",
         "the entry of line 4 \"long\" lies beyond the end"},
        {"offset + length wraps", [](Dictd& d) { d.index += "wrap\tB\tP//////////\n"; }, "d.dict",
         "length 18446744073709551615, file size 20"},
        {"broken gzip",
         [](Dictd& d) {
             d.compressed = true;
             d.dict = "not gzip at all";
         },
         "d.dict.dz", "broken gzip stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder dir;
        Dictd d;
        d.entries = {{"00databaseutf8", "\n"}, {"one", "one\njedna\n"}, {"two", "two\ndvě\n"}};
        d.Build();
        c.damage(d);
        const auto index = d.Write(*dir);
        // Write would turn the broken text into a proper gzip file. Overwriting it with the raw
        // bytes is what makes the stream invalid.
        if (c.file == "d.dict.dz") { // the writer compressed it; put the damaged bytes in its place
            WriteBytes(*dir / "d.dict.dz", d.dict);
        }
        std::string out;
        try {
            ImportDictd(index, out);
            // Reached only when the import accepted the damage. An exception of another type is
            // not caught here and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            const std::string text = e.what();
            // The text must begin with the full path and a colon: searching backwards from
            // position 0 can match only at the start. This also tells a fault of the index from
            // one of the data.
            EXPECT_EQ(text.rfind((*dir / c.file).string() + ": ", 0), 0u) << text;
            EXPECT_NE(text.find(c.fault), std::string::npos) << text;
            EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        }
    }

    // An index without a data file beside it. Its line is well formed, so the missing file is the
    // only thing to complain about.
    Folder dir;
    WriteBytes(*dir / "lonely.index", "a\tA\tA\n");
    std::string unused;
    EXPECT_THROW(ImportDictionary(*dir / "lonely.index", unused), InputError);
    try {
        std::string out;
        // The ending ".idx" belongs to a StarDict part that is not the one to name. The message
        // must tell the user which files to give instead.
        ImportDictionary(*dir / "d.idx", out);
        ADD_FAILURE() << "no error";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("named by its .ifo (StarDict) or .index (dictd) file"), std::string::npos);
    }
}

// Double-escaped StarDict data: the markup is decoded once, then what is left as "&#N;" too, in headwords and
// markup fields; plain text fields keep their text.
TEST(NumericReferences, AreDecodedInStarDictHeadwordsAndMarkupAndCounted) {
    Folder dir;
    // Without a fixed type sequence in the .ifo, each StarDict article starts with a letter for
    // its type: g and x are markup, m is plain text. In the first one "&amp;#8211;" is decoded as
    // markup to "&#8211;" and then as a number to the dash. The second headword decodes to "a¤b",
    // which holds the separator and must be skipped. The third keeps its "&#8211;" because it is
    // plain text.
    const std::pair<std::string, std::string> entries[] = {
        {"Alláh&#8217;u", "g<b>víra</b> &amp;#8211; bahá&amp;#39;í"},
        {"a&#164;b", "gx"},
        {"plain", "mbez &#8211; změny"},
    };
    std::string idx, dict;
    for (const auto& [word, article] : entries) {
        const std::uint32_t offset = static_cast<std::uint32_t>(dict.size());
        // One more than the text, because the NUL that ends a text field belongs to the article.
        const std::uint32_t size = static_cast<std::uint32_t>(article.size() + 1);
        idx += word + '\0';
        for (std::uint32_t v : {offset, size}) {
            // StarDict writes both numbers as 32 bits with the high byte first, so the shifts go
            // 24, 16, 8, 0 whatever the byte order of the machine.
            for (int shift = 24; shift >= 0; shift -= 8) {
                idx += static_cast<char>((v >> shift) & 0xFF);
            }
        }
        dict += article + '\0';
    }
    // The count of words and the size of the index have to fit the bytes written below, so the
    // size is taken from the finished index. A fourth entry needs the word count changed by hand.
    WriteBytes(*dir / "d.ifo", "StarDict's dict ifo file\nversion=2.4.2\nbookname=T\nwordcount=3\nidxfilesize=" +
                                   std::to_string(idx.size()) + "\n");
    WriteBytes(*dir / "d.idx", idx);
    WriteBytes(*dir / "d.dict", dict);
    std::string out;
    const auto summary = ImportDictionary(*dir / "d.ifo", out);
    EXPECT_EQ(out, Cp("Alláh’u¤víra – bahá'í\r\nplain¤bez &#8211; změny\r\n"));
    EXPECT_EQ(summary.numericReferences, 4u); // ’ in the headword, – and ' in the meaning, ¤ in the skipped one
    EXPECT_EQ(summary.SkippedCount(), 1u);
    EXPECT_NE(SummaryText(summary).find("Decoded 4 numeric character references"), std::string::npos);
}

// The build's lexidor.dat, imported from the Debian StarDict dictionary, shows no character reference.
const char* const kEnglishCzech = "/usr/share/dictd/freedict-eng-ces.index";
// Both paths belong to packages that a machine need not have; the tests that use them skip
// themselves when the file is missing.
const char* const kCzechEnglish = "/usr/share/dictd/freedict-ces-eng.index";

// Searches by the start of the word and then takes the line whose headword is equal byte for byte
// in Windows-1250. The search alone may also give longer words. A missing word gives a text that
// no meaning has, so the failure message says what happened.
std::string MeaningOf(const Dictionary& d, std::string_view wordUtf8) {
    const auto found = test::Found(d, Cp(wordUtf8), smWordStarts);
    for (auto line : found) {
        if (EntryWord(d[line]) == Cp(wordUtf8)) {
            return std::string(EntryMeaning(d[line]));
        }
    }
    return "<missing>";
}

TEST(DictdDebianDictionaries, EnglishCzech) {
    // A skip and not a failure, so that the suite passes on a machine without the dictionary.
    if (!fs::exists(kEnglishCzech)) {
        GTEST_SKIP() << "dict-freedict-eng-ces is not installed";
    }
    std::string out;
    const auto summary = ImportDictd(kEnglishCzech, out);
    // These figures describe the dictionary whose name is checked below. Another release of it
    // would need new ones.
    EXPECT_EQ(summary.entries, 150010u);
    EXPECT_EQ(summary.metaEntries, 6u);
    EXPECT_EQ(summary.bookname, "English-Czech dicts.info/FreeDict Dictionary ver. 0.1.3");
    EXPECT_EQ(summary.url, "unknown");
    EXPECT_EQ(summary.SkippedCount(), 0u);
    // The same balance as in the tests on small dictionaries, here on real data: each entry of the
    // index is written, joined, meta, skipped or left out for a counted reason.
    EXPECT_EQ(summary.written + summary.joined + summary.metaEntries + summary.SkippedCount() +
                  summary.duplicates.count + summary.sameArticle.count + summary.sameArticleTwice.count,
              summary.entries);

    const auto d = Dictionary::FromBytes(out);
    EXPECT_EQ(d.Count(), summary.written);
    // "house" has many entries under one key. The order of the parts shows that they were joined
    // in index order, each with its own part of speech in front.
    EXPECT_EQ(MeaningOf(d, "house"), Cp("<v> ubytovat; <n> firma; <adj> domovní; domácnost; <n> stavení; sněmovna; "
                                        "[hud] house (styl hudby); dům; <n> domácnost"));
    EXPECT_EQ(MeaningOf(d, "10th"), Cp("<num> desátý; <adj> desátý"));
    // The meta entries must not become headwords; the search would find any that starts with this
    // prefix.
    EXPECT_EQ(test::Found(d, "00DATABASE", smWordStarts).size(), 0u);
    // The index's keys are lower case; the headwords are as the articles write them.
    EXPECT_EQ(MeaningOf(d, "New York City"), Cp("<n> [jmén] New York (město) (město v USA)"));
    EXPECT_EQ(MeaningOf(d, "Czech Republic"), Cp("<n> [zem] Česká republika"));
    EXPECT_TRUE(MeaningOf(d, "Prague").starts_with(Cp("<adj> pražský; <n> [zem] Praha"))) << MeaningOf(d, "Prague");
    // The spelling of the index must be gone, not stand beside the one of the article. MeaningOf
    // compares case too, so it tells them apart.
    EXPECT_EQ(MeaningOf(d, "new york city"), "<missing>");
    EXPECT_EQ(MeaningOf(d, "-"), Cp("<n> pomlčka; -")); // the key of "-" is empty
}

TEST(DictdDebianDictionaries, CzechEnglish) {
    if (!fs::exists(kCzechEnglish)) {
        GTEST_SKIP() << "dict-freedict-ces-eng is not installed";
    }
    std::string out;
    const auto summary = ImportDictd(kCzechEnglish, out);
    EXPECT_EQ(summary.bookname, "Czech-English FreeDict Dictionary ver. 0.2.3");
    EXPECT_EQ(summary.url, "http://freedict.org/");
    EXPECT_EQ(summary.SkippedCount(), 0u);
    const auto d = Dictionary::FromBytes(out);
    EXPECT_EQ(d.Count(), summary.written);
    // A loose lower bound, where the other dictionary has exact figures: it catches an import that
    // stops early without tying the test to the exact number of words.
    EXPECT_GT(d.Count(), 400u);
    // Czech headwords arrive in Windows-1250; the pronunciation after the headword stays at the front.
    const auto tea = MeaningOf(d, "čaj");
    // Only the two ends are checked. The signs of the pronunciation between them depend on what
    // replaces those that Windows-1250 lacks.
    EXPECT_TRUE(tea.starts_with("/t") && tea.ends_with("/ tea")) << tea;
}

} // namespace
