#include "dictd/dictd.h"

#include <algorithm>
#include <system_error>

#include "lexidor/cp1250.h"
#include "lexidor/platform.h"
#include "lexidor/text.h"
#include "lexidor/translate.h"

namespace lexidor::formats {
namespace fs = std::filesystem;

namespace {

constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of a digit of kDigits; -1 for any other character.
int DictdDigit(char c) noexcept {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

// Letters and digits, which a search form keeps. Outside ASCII everything from U+00C0 on is taken for a letter
// except the signs among them: × ÷, the punctuation, symbol and arrow blocks (U+2000-U+2BFF, U+2E00-U+2E7F,
// U+3000-U+303F) and U+FFFD. The Latin-1 signs (U+00A1-U+00BF) are no letters.
bool IsWordCharacter(char32_t c) noexcept {
    if (c < 0x80) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }
    return c >= 0xC0 && c != 0xD7 && c != 0xF7 && !(c >= 0x2000 && c <= 0x2BFF) && !(c >= 0x2E00 && c <= 0x2E7F) &&
           !(c >= 0x3000 && c <= 0x303F) && c != 0xFFFD;
}

// Blanks, no-break spaces and control characters (C0, DEL, C1) all part words, in a key as in an article, where
// they become blanks too: "Fernseh\u0096 /fˈɛɾnzeː/" is the headword "Fernseh" and its pronunciation. U+0085
// is the "…" of Windows-1252 read as Latin-1, which the import writes as "…": "Kot\u0085" is the headword "Kot…".
bool IsFormBlank(char32_t c) noexcept {
    return c <= 0x20 || (c >= 0x7F && c <= 0xA0 && c != 0x85);
}

// A character a search form may hold as it is: a blank, a digit or a letter in lower case.
bool IsSearchFormCharacter(char32_t c) noexcept {
    return IsFormBlank(c) || (IsWordCharacter(c) && DictdLowerCase(c) == c);
}

// Makes a search form a character at a time, handing each character of the form to emit:
// "a ball-park" -> 'a', ' ', 'b', 'a', 'l', 'l', 'p', 'a', 'r', 'k'.
class SearchFormMaker {
public:
    template <class Emit> void Add(char32_t c, Emit&& emit) {
        if (c > ' ' && c < 0x7F) { // the common case first
            const bool upper = c >= 'A' && c <= 'Z';
            if (upper || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
                if (blank_) {
                    emit(U' ');
                    blank_ = false;
                }
                started_ = true;
                emit(upper ? c + ('a' - 'A') : c);
            }
            return;
        }
        if (IsFormBlank(c)) {
            blank_ = started_;
        } else if (IsWordCharacter(c)) {
            if (blank_) {
                emit(U' ');
                blank_ = false;
            }
            started_ = true;
            emit(DictdLowerCase(c));
        }
    }

private:
    bool started_ = false;
    bool blank_ = false;
};

std::string_view Trim(std::string_view text) noexcept {
    while (!text.empty() && (IsBlank(text.front()) || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

DictdPaths FindDictdFiles(const fs::path& index) {
    const auto name = PathToUtf8(index);
    constexpr std::string_view kIndex = ".index";
    if (!name.ends_with(kIndex)) {
        throw InputError(index, Tr("a dictd dictionary is named by its .index file"));
    }
    CheckReadable(index);
    const auto base = name.substr(0, name.size() - kIndex.size());
    DictdPaths files;
    files.index = index;
    std::error_code ec;
    for (const char* suffix : {".dict", ".dict.dz"}) {
        const auto candidate = PathFromUtf8(base + suffix);
        if (fs::is_regular_file(candidate, ec)) {
            files.dict = candidate;
            return files;
        }
    }
    throw InputError(index, Tr("no .dict or .dict.dz file beside it"));
}

char32_t DictdLowerCase(char32_t c) noexcept {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return c + 0x20;
    }
    const bool evenUpper = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((evenUpper && c % 2 == 0) || (oddUpper && c % 2 == 1)) {
        return c + 1;
    }
    if (c == 0x178) {
        return 0xFF;
    }
    if ((c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) {
        return c + 0x20;
    }
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    return c;
}

std::string EncodeDictdNumber(std::uint64_t value) {
    std::string digits;
    do {
        digits += kDigits[value & 63];
        value >>= 6;
    } while (value != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

bool DecodeDictdNumber(std::string_view digits, std::uint64_t& value) noexcept {
    if (digits.empty()) {
        return false;
    }
    value = 0;
    for (char c : digits) {
        const int digit = DictdDigit(c);
        if (digit < 0 || value > (UINT64_MAX >> 6)) {
            return false;
        }
        value = (value << 6) | static_cast<std::uint64_t>(digit);
    }
    return true;
}

DictdEntry ParseDictdLine(std::string_view line, std::size_t number, const fs::path& file) {
    // Made only for a message: an index of a million lines would translate "line %s: " a million times.
    const auto where = [&] { return Format(Tr("line %s: "), {std::to_string(number)}); };
    const auto tab1 = line.find('\t');
    const auto tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos || line.find('\t', tab2 + 1) != std::string_view::npos) {
        throw InputError(file, where() + Tr("not \"headword<TAB>offset<TAB>length\""));
    }
    DictdEntry entry;
    entry.word = line.substr(0, tab1);
    entry.line = number;
    const auto decode = [&](std::string_view digits, const char* what, std::uint64_t& value) {
        if (!DecodeDictdNumber(digits, value)) {
            throw InputError(file, where() + Format(Tr(what), {std::string(digits)}));
        }
    };
    decode(line.substr(tab1 + 1, tab2 - tab1 - 1), TrNoop("the offset \"%s\" is no base-64 number of at most 64 bits"),
           entry.offset);
    decode(line.substr(tab2 + 1), TrNoop("the length \"%s\" is no base-64 number of at most 64 bits"), entry.length);
    return entry;
}

namespace {

// The line at text[pos] without its LF (and a CR before it), pos moved past it. False when no line starts there,
// or, unless the text is whole, when its LF is not in the text yet.
bool CutLine(std::string_view text, std::size_t& pos, std::size_t end, bool whole, std::string_view& line) {
    if (pos >= text.size() || (end == std::string_view::npos && !whole)) {
        return false;
    }
    if (end == std::string_view::npos) {
        end = text.size();
    }
    line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    return true;
}

bool IsBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

bool DictdTextLines::Next(std::string_view& line) {
    return CutLine(text_, pos_, pos_ < text_.size() ? text_.find('\n', pos_) : std::string_view::npos, true, line);
}

DictdFileLines::DictdFileLines(const fs::path& file) : source_(OpenByteSource(file)) {}

DictdFileLines::~DictdFileLines() = default;

void DictdFileLines::Rewind() {
    buffer_.clear();
    pos_ = searched_ = 0;
    read_ = 0;
    end_ = false;
}

bool DictdFileLines::Next(std::string_view& line) {
    constexpr std::size_t kPiece = 1 << 16;
    for (;;) {
        // Only the bytes not searched yet are searched: a long line read in many pieces costs each byte once.
        const auto lf = buffer_.find('\n', std::max(pos_, searched_));
        if (CutLine(buffer_, pos_, lf, end_, line)) {
            return true;
        }
        if (end_) {
            return false;
        }
        buffer_.erase(0, pos_);
        searched_ = buffer_.size();
        pos_ = 0;
        buffer_.resize(searched_ + kPiece);
        const auto got = source_->ReadAt(read_, buffer_.data() + searched_, kPiece);
        buffer_.resize(searched_ + got);
        read_ += got;
        end_ = got == 0;
    }
}

bool DictdIndex::Next(DictdEntry& entry) {
    std::string_view line;
    do {
        if (!lines_.Next(line)) {
            return false;
        }
        ++number_;
    } while (IsBlankLine(line));
    entry = ParseDictdLine(line, number_, file_);
    return true;
}

bool IsDictdMetaEntry(std::string_view word) noexcept {
    return word.starts_with("00database") || word.starts_with("00-database-");
}

std::string DictdMetaName(std::string_view word) {
    for (std::string_view prefix : {"00-database-", "00database"}) {
        if (word.starts_with(prefix)) {
            word.remove_prefix(prefix.size());
            break;
        }
    }
    std::string name;
    for (char c : word) {
        if (c != '-') {
            name += c;
        }
    }
    return name;
}

std::string DictdSearchForm(std::string_view utf8) {
    std::string form;
    MakeDictdSearchForm(utf8, form);
    return form;
}

bool IsDictdSearchForm(std::string_view utf8) noexcept {
    for (std::size_t pos = 0; pos < utf8.size();) {
        if (!IsSearchFormCharacter(DecodeUtf8(utf8, pos))) {
            return false;
        }
    }
    return true;
}

bool MakeDictdSearchForm(std::string_view utf8, std::string& form) {
    form.clear();
    bool isForm = true;
    SearchFormMaker maker;
    const auto emit = [&](char32_t c) {
        if (c < 0x80) {
            form += static_cast<char>(c);
        } else {
            AppendUtf8(form, c);
        }
    };
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = DecodeUtf8(utf8, pos);
        isForm = isForm && IsSearchFormCharacter(c);
        maker.Add(c, emit);
    }
    return isForm;
}

DictdArticle SplitDictdArticle(std::string_view article, std::string_view key) {
    return SplitDictdArticleByForm(article, DictdSearchForm(key));
}

DictdArticle SplitDictdArticleByForm(std::string_view article, std::string_view wanted) {
    return SplitDictdArticleByForms(article, {std::string(wanted)});
}

DictdArticle SplitDictdArticleByForms(std::string_view article, const std::vector<std::string>& forms) {
    const auto end = article.find('\n');
    auto first = article.substr(0, end);
    if (first.ends_with('\r')) {
        first.remove_suffix(1);
    }
    const auto body = end == std::string_view::npos ? std::string_view() : article.substr(end + 1);

    // The line's search form is made a character at a time, for the whole start and for the part after its last
    // comma; at each end of a word either may be a key's. No headword is longer than all the keys together.
    std::size_t longest = 0;
    for (const auto& form : forms) {
        longest += form.size() + 1;
    }
    const auto isKey = [&](const std::string& form) {
        return std::find(forms.begin(), forms.end(), form) != forms.end();
    };
    SearchFormMaker wholeMaker, partMaker;
    std::string whole, part;
    const auto appendTo = [](std::string& form) {
        return [&form](char32_t c) {
            if (c < 0x80) {
                form += static_cast<char>(c);
            } else {
                AppendUtf8(form, c);
            }
        };
    };
    bool partsAreKeys = true; // every part before the last comma has a key's form
    std::size_t headEnd = std::string_view::npos;
    for (std::size_t pos = 0; pos < first.size();) {
        const char32_t c = DecodeUtf8(first, pos);
        wholeMaker.Add(c, appendTo(whole));
        if (c == ',') {
            partsAreKeys = partsAreKeys && isKey(part);
            part.clear();
            partMaker = {};
        } else {
            partMaker.Add(c, appendTo(part));
        }
        if (whole.size() > longest) {
            break;
        }
        std::size_t next = pos;
        const bool wordEnd = !IsFormBlank(c) && (pos == first.size() || IsFormBlank(DecodeUtf8(first, next)));
        if (wordEnd && (isKey(whole) || (partsAreKeys && (c == ',' || isKey(part))))) {
            headEnd = pos;
        }
    }
    if (headEnd == std::string_view::npos) {
        return {false, {}, {}, article};
    }
    // "ABASEMENT, n." is the headword "ABASEMENT" and the rest "n.": the sign only parts them. A sign that ends the
    // line parts nothing and stays.
    auto headword = Trim(first.substr(0, headEnd));
    const auto rest = Trim(first.substr(headEnd));
    while (!rest.empty() && !headword.empty() &&
           (headword.back() == ',' || headword.back() == ';' || headword.back() == ':')) {
        headword = Trim(headword.substr(0, headword.size() - 1));
    }
    if (headword.empty()) {
        return {false, {}, {}, article};
    }
    return {true, headword, rest, body};
}

} // namespace lexidor::formats
