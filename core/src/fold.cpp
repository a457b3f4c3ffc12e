#include "lexidor/fold.h"
#include "search_parts.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "lexidor/search.h"
#include "lexidor/text.h"
#include "needle.h"

namespace lexidor {

namespace {

struct LetterRow {
    unsigned char character;
    char base;
};

// Every Latin letter of Windows-1250 with a diacritic, and its base letter. The first 30 rows are the Czech
// accented letters, capital and small: the initial-letter fold uses those alone, the forgiving fold all rows.
// The letters without a base letter of their own (ß, and µ, which is Greek) are left out.
constexpr std::size_t kCzechRows = 30;
constexpr std::array<LetterRow, 80> kLetterRows{{
    // Á á Č č Ď ď É é Ě ě Í í Ň ň Ó ó Ř ř Š š Ť ť Ú ú Ů ů Ý ý Ž ž
    {0xC1, 'A'},
    {0xE1, 'A'},
    {0xC8, 'C'},
    {0xE8, 'C'},
    {0xCF, 'D'},
    {0xEF, 'D'},
    {0xC9, 'E'},
    {0xE9, 'E'},
    {0xCC, 'E'},
    {0xEC, 'E'},
    {0xCD, 'I'},
    {0xED, 'I'},
    {0xD2, 'N'},
    {0xF2, 'N'},
    {0xD3, 'O'},
    {0xF3, 'O'},
    {0xD8, 'R'},
    {0xF8, 'R'},
    {0x8A, 'S'},
    {0x9A, 'S'},
    {0x8D, 'T'},
    {0x9D, 'T'},
    {0xDA, 'U'},
    {0xFA, 'U'},
    {0xD9, 'U'},
    {0xF9, 'U'},
    {0xDD, 'Y'},
    {0xFD, 'Y'},
    {0x8E, 'Z'},
    {0x9E, 'Z'},
    // Ś ś Ź ź Ł ł Ą ą Ş ş Ż ż Ľ ľ Ŕ ŕ Â â Ă ă Ä ä Ĺ ĺ Ć ć Ç ç
    {0x8C, 'S'},
    {0x9C, 'S'},
    {0x8F, 'Z'},
    {0x9F, 'Z'},
    {0xA3, 'L'},
    {0xB3, 'L'},
    {0xA5, 'A'},
    {0xB9, 'A'},
    {0xAA, 'S'},
    {0xBA, 'S'},
    {0xAF, 'Z'},
    {0xBF, 'Z'},
    {0xBC, 'L'},
    {0xBE, 'L'},
    {0xC0, 'R'},
    {0xE0, 'R'},
    {0xC2, 'A'},
    {0xE2, 'A'},
    {0xC3, 'A'},
    {0xE3, 'A'},
    {0xC4, 'A'},
    {0xE4, 'A'},
    {0xC5, 'L'},
    {0xE5, 'L'},
    {0xC6, 'C'},
    {0xE6, 'C'},
    {0xC7, 'C'},
    {0xE7, 'C'},
    // Ę ę Ë ë Î î Đ đ Ń ń Ô ô Ő ő Ö ö Ű ű Ü ü Ţ ţ
    {0xCA, 'E'},
    {0xEA, 'E'},
    {0xCB, 'E'},
    {0xEB, 'E'},
    {0xCE, 'I'},
    {0xEE, 'I'},
    {0xD0, 'D'},
    {0xF0, 'D'},
    {0xD1, 'N'},
    {0xF1, 'N'},
    {0xD4, 'O'},
    {0xF4, 'O'},
    {0xD5, 'O'},
    {0xF5, 'O'},
    {0xD6, 'O'},
    {0xF6, 'O'},
    {0xDB, 'U'},
    {0xFB, 'U'},
    {0xDC, 'U'},
    {0xFC, 'U'},
    {0xDE, 'T'},
    {0xFE, 'T'},
}};

// a..z upper-cased, then the first `rows` letter rows applied; every other byte maps to itself.
constexpr std::array<unsigned char, 256> MakeFold(std::size_t rows) {
    std::array<unsigned char, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        table[i] = UpperAsciiByte(static_cast<unsigned char>(i));
    }
    for (std::size_t r = 0; r < rows; ++r) {
        table[kLetterRows[r].character] = static_cast<unsigned char>(kLetterRows[r].base);
    }
    return table;
}

constexpr std::array<unsigned char, 256> kBaseLetters = MakeFold(kCzechRows);
constexpr std::array<unsigned char, 256> kFoldBytes = MakeFold(kLetterRows.size());

constexpr bool EachByteInOneRow() {
    std::array<bool, 256> seen{};
    for (const LetterRow& row : kLetterRows) {
        if (seen[row.character] || row.character < 0x80) {
            return false;
        }
        seen[row.character] = true;
    }
    return true;
}
static_assert(EachByteInOneRow(), "a letter row twice, or an ASCII byte among the rows");
static_assert(kFoldBytes['\r'] == '\r' && kFoldBytes['\n'] == '\n' && kFoldBytes[0] == 0 &&
              kFoldBytes[static_cast<unsigned char>(kSeparator)] == static_cast<unsigned char>(kSeparator));

} // namespace

unsigned char FoldByte(unsigned char byte) noexcept {
    return kFoldBytes[byte];
}

const unsigned char* FoldTable() noexcept {
    return kFoldBytes.data();
}

void FoldText(std::string_view text, char* out) noexcept {
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    auto* to = reinterpret_cast<unsigned char*>(out);
    std::size_t i = detail::FoldInBlocks(in, to, text.size()); // the blocks on the vector path in force
    for (; i < text.size(); ++i) {
        to[i] = kFoldBytes[in[i]];
    }
}

std::string FoldText(std::string_view text) {
    std::string folded(text.size(), '\0');
    FoldText(text, folded.data());
    return folded;
}

FoldedSearch::FoldedSearch(std::string_view query, SearchMode mode)
    : query_(mode == smInitialLetter ? std::string(query) : FoldText(query)), mode_(mode), exact_(query_, mode) {
    if ((mode == smWordStarts || mode == smWordContains || mode == smMeaningContains) && !query_.empty()) {
        auto needle = std::make_shared<const detail::FoldedTextNeedle>(query_);
        if (needle->Usable()) {
            needle_ = std::move(needle);
        }
    }
}

void FoldedSearch::Search(const LineBlock& block, FoundList& found) {
    if (mode_ == smInitialLetter) {
        SearchLines(block, exact_, found);
        return;
    }
    folded_.resize(block.text.size());
    FoldText(block.text, folded_.data());
    SearchLines(LineBlock{folded_, block.spans, block.firstLine}, exact_, found);
}

void FoldedSearch::SearchText(std::string_view text, std::size_t firstLine, std::vector<TextMatch>& matches) {
    if (mode_ == smInitialLetter) {
        lexidor::SearchText(text, firstLine, exact_, matches);
        return;
    }
    // The scan tests the text's bytes against the sets that fold to the query's ends, so no folded copy is needed.
    if (needle_) {
        detail::SearchFoldedText(text, firstLine, *needle_, query_, mode_, matches);
        return;
    }
    folded_.resize(text.size());
    FoldText(text, folded_.data());
    lexidor::SearchText(folded_, firstLine, exact_, matches);
}

void FoldedSearch::SearchTextToNul(std::string_view text, std::size_t firstLine, std::vector<TextMatch>& matches,
                                   std::size_t& lineEnds, std::size_t& nul) {
    if (mode_ != smInitialLetter && needle_) {
        detail::SearchFoldedTextToNul(text, firstLine, *needle_, query_, mode_, matches, lineEnds, nul);
        return;
    }
    lineEnds = CountLineEnds(text.data(), text.size(), &nul);
    SearchText(text.substr(0, nul), firstLine, matches);
}

void FoldedSearch::SearchFoldedBlock(const LineBlock& folded, FoundList& found) const {
    SearchLines(folded, exact_, found);
}

FoundList SearchFolded(const Dictionary& dictionary, std::string_view query, SearchMode mode) {
    // A block small enough to stay in the cache from the fold to the scan.
    constexpr std::size_t kBlock = std::size_t{1} << 17;
    const LineBlock whole = dictionary.Lines();
    FoldedSearch search(query, mode);
    FoundList found;
    std::vector<Dictionary::Span> spans; // the block's spans, counted from its own first byte
    for (std::size_t first = 0; first < whole.spans.size();) {
        const std::size_t begin = whole.spans[first].offset;
        const auto after =
            std::partition_point(whole.spans.begin() + static_cast<std::ptrdiff_t>(first) + 1, whole.spans.end(),
                                 [&](const Dictionary::Span& s) { return s.offset - begin < kBlock; });
        const auto next = static_cast<std::size_t>(after - whole.spans.begin());
        // The block ends where the next line begins.
        const std::size_t end = next < whole.spans.size() ? whole.spans[next].offset : whole.text.size();
        spans.clear();
        for (std::size_t i = first; i < next; ++i) {
            spans.push_back({whole.spans[i].offset - begin, whole.spans[i].length});
        }
        search.Search(LineBlock{whole.text.substr(begin, end - begin), spans, first}, found);
        first = next;
    }
    return found;
}

std::optional<char> ListedLetter(std::string_view query) noexcept {
    if (query.size() != 1) {
        return std::nullopt;
    }
    const unsigned char letter = kBaseLetters[static_cast<unsigned char>(query.front())];
    if (letter < 'A' || letter > 'Z') {
        return std::nullopt;
    }
    return static_cast<char>(letter);
}

char BaseLetter(std::string_view line) {
    if (line.empty()) {
        throw std::invalid_argument("BaseLetter of an empty line");
    }
    return static_cast<char>(kBaseLetters[static_cast<unsigned char>(line.front())]);
}

} // namespace lexidor
