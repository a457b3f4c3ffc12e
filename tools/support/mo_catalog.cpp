/*
 * Holds a compiled message catalog in one string and looks texts up in it. Parse checks the header
 * and both tables of length and offset pairs once, so the lookups read them later without further
 * bounds checks. A lookup is a binary search over the originals that yields the whole translation,
 * its forms joined by NUL: Find takes the first form, FindPlural steps forward to the index that a
 * small expression evaluator computes. The views handed out point into the catalog's own bytes and
 * must not outlive it.
 */
#include "mo_catalog.h"

#include <cstdint>

namespace lexidor::tools {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::size_t kHeaderSize = 28;

// Takes the most significant byte first: for little-endian input the index runs 3, 2, 1, 0, so the
// bytes de 12 04 95 give 0x950412de. The cast through unsigned char keeps bytes above 0x7f from
// being sign-extended. The caller sees to it that four bytes follow at.
std::uint32_t Read32(std::string_view bytes, std::size_t at, bool bigEndian) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + (bigEndian ? i : 3 - i)]));
        value = value << 8 | byte;
    }
    return value;
}

// The part of a text before its first NUL: the singular of an entry with plural forms, the first form of its
// translation.
std::string_view First(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

// A recursive descent over the expression, evaluated as it is read; every operator of C with its precedence.
class PluralParser {
public:
    PluralParser(std::string_view text, unsigned long n) : text_(text), n_(n) {}

    // The whole text has to be used up: "n 1" stops after the n and gives nothing, although a
    // value was read. A parser serves one evaluation, as pos_ and failed_ are not reset.
    std::optional<unsigned long> Evaluate() {
        const unsigned long value = Conditional();
        Skip();
        if (failed_ || pos_ != text_.size()) {
            return std::nullopt;
        }
        return value;
    }

private:
    void Skip() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n')) {
            ++pos_;
        }
    }
    // Takes op when it comes next (and is not the start of a longer one, such as "<" of "<=").
    bool Take(std::string_view op) {
        Skip();
        if (text_.substr(pos_, op.size()) != op) {
            return false;
        }
        const char next = pos_ + op.size() < text_.size() ? text_[pos_ + op.size()] : '\0';
        if ((op == "<" || op == ">" || op == "!") && next == '=') {
            return false;
        }
        pos_ += op.size();
        return true;
    }

    // Both branches are read whichever is chosen, since reading is what moves the position. The
    // last branch is again a conditional, so chains group to the right: in "(n==1) ? 0 : (n>=2 &&
    // n<=4) ? 1 : 2" with n = 3 the first test is 0 and the nested one gives 1.
    unsigned long Conditional() {
        const unsigned long condition = Or();
        if (!Take("?")) {
            return condition;
        }
        const unsigned long yes = Conditional();
        if (!Take(":")) {
            failed_ = true;
            return 0;
        }
        const unsigned long no = Conditional();
        return condition != 0 ? yes : no;
    }
    unsigned long Or() {
        unsigned long value = And();
        while (Take("||")) {
            // Read into a variable of its own before the test: inside the || a true left side
            // would skip the call and leave the right operand unread. And() does the same for &&.
            const unsigned long right = And();
            value = (value != 0 || right != 0) ? 1 : 0;
        }
        return value;
    }
    unsigned long And() {
        unsigned long value = Equality();
        while (Take("&&")) {
            const unsigned long right = Equality();
            value = (value != 0 && right != 0) ? 1 : 0;
        }
        return value;
    }
    unsigned long Equality() {
        unsigned long value = Relation();
        for (;;) {
            if (Take("==")) {
                value = value == Relation() ? 1 : 0;
            } else if (Take("!=")) {
                value = value != Relation() ? 1 : 0;
            } else {
                return value;
            }
        }
    }
    unsigned long Relation() {
        unsigned long value = Sum();
        for (;;) {
            if (Take("<=")) {
                value = value <= Sum() ? 1 : 0;
            } else if (Take(">=")) {
                value = value >= Sum() ? 1 : 0;
            } else if (Take("<")) {
                value = value < Sum() ? 1 : 0;
            } else if (Take(">")) {
                value = value > Sum() ? 1 : 0;
            } else {
                return value;
            }
        }
    }
    unsigned long Sum() {
        unsigned long value = Product();
        for (;;) {
            if (Take("+")) {
                value += Product();
            } else if (Take("-")) {
                // Unsigned arithmetic wraps: "n - 2" with n = 1 gives the greatest unsigned long,
                // an index past the forms, which FindPlural answers with the first one.
                value -= Product();
            } else {
                return value;
            }
        }
    }
    unsigned long Product() {
        unsigned long value = Unary();
        for (;;) {
            // Each test depends on the earlier ones having failed, so that one round takes a
            // single operator and then its one right operand.
            const bool times = Take("*");
            const bool divide = !times && Take("/");
            const bool remainder = !times && !divide && Take("%");
            if (!times && !divide && !remainder) {
                return value;
            }
            const unsigned long right = Unary();
            if (times) {
                value *= right;
            } else if (right == 0) {
                // Once set, failed_ stays set; the callers may go on reading with the 0, but
                // Evaluate throws their result away.
                failed_ = true;
                return 0;
            } else {
                value = divide ? value / right : value % right;
            }
        }
    }
    // Calls itself after "!", so "!!n" works, and binds tighter than the binary operators: "!n %
    // 2" negates n first.
    unsigned long Unary() {
        if (Take("!")) {
            return Unary() == 0 ? 1 : 0;
        }
        return Primary();
    }
    unsigned long Primary() {
        Skip();
        if (Take("(")) {
            const unsigned long value = Conditional();
            if (!Take(")")) {
                failed_ = true;
            }
            return value;
        }
        // Takes a single letter: in "nplurals" the rest stays unread, and Evaluate then refuses
        // the expression.
        if (Take("n")) {
            return n_;
        }
        if (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            unsigned long value = 0;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
                value = value * 10 + static_cast<unsigned long>(text_[pos_] - '0');
                ++pos_;
            }
            return value;
        }
        failed_ = true;
        return 0;
    }

    std::string_view text_;
    unsigned long n_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

} // namespace

unsigned long PluralIndex(std::string_view expression, unsigned long n) {
    return PluralParser(expression, n).Evaluate().value_or(0);
}

std::optional<MoCatalog> MoCatalog::Parse(std::string bytes) {
    // The fixed fields read below end at byte 20, so this test covers them all.
    if (bytes.size() < kHeaderSize) {
        return std::nullopt;
    }
    MoCatalog catalog;
    // The magic number is tried in both byte orders; the one that fits is used for every other
    // number in the catalog.
    catalog.bigEndian_ = Read32(bytes, 0, true) == kMagic;
    if (!catalog.bigEndian_ && Read32(bytes, 0, false) != kMagic) {
        return std::nullopt;
    }
    const std::uint32_t revision = Read32(bytes, 4, catalog.bigEndian_);
    if (revision >> 16 > 1) {
        return std::nullopt; // a later major revision may lay the tables out otherwise
    }
    catalog.count_ = Read32(bytes, 8, catalog.bigEndian_);
    catalog.originals_ = Read32(bytes, 12, catalog.bigEndian_);
    catalog.translations_ = Read32(bytes, 16, catalog.bigEndian_);
    // Moved only after the header fields are read; from here on the bytes are reached through the
    // catalog.
    catalog.bytes_ = std::move(bytes);
    const std::size_t size = catalog.bytes_.size();
    for (const std::size_t table : {catalog.originals_, catalog.translations_}) {
        // Dividing the room left, instead of multiplying the count, cannot overflow, and the first
        // test keeps the subtraction from wrapping. With 100 bytes and a table at 28, at most (100
        // - 28) / 8 = 9 entries fit.
        if (table > size || catalog.count_ > (size - table) / 8) {
            return std::nullopt;
        }
        for (std::size_t i = 0; i < catalog.count_; ++i) {
            // The length must stay below the room after the offset, as the closing NUL needs a
            // byte too: with 100 bytes and offset 90 it is at most 9, which puts the NUL at index
            // 99. StringAt relies on these checks.
            const std::size_t length = Read32(catalog.bytes_, table + 8 * i, catalog.bigEndian_);
            const std::size_t offset = Read32(catalog.bytes_, table + 8 * i + 4, catalog.bigEndian_);
            // Each text ends in a NUL that its length leaves out.
            if (offset >= size || length >= size - offset || catalog.bytes_[offset + length] != '\0') {
                return std::nullopt;
            }
        }
    }
    // The header is the translation of the empty text. Forms can be called only now, when both
    // tables have been checked.
    if (const std::optional<std::string_view> header = catalog.Forms("")) {
        const std::size_t forms = header->find("Plural-Forms:");
        // The search does not stop at "nplurals=", where an s stands before the equals sign. From
        // "nplurals=2; plural=n != 1;" the expression kept is "n != 1".
        const std::size_t plural = header->find("plural=", forms == std::string_view::npos ? 0 : forms);
        if (forms != std::string_view::npos && plural != std::string_view::npos) {
            const std::string_view rest = header->substr(plural + 7);
            catalog.plural_ = std::string(rest.substr(0, rest.find_first_of(";\n")));
        }
    }
    return catalog;
}

// i must be below count_; it is not checked here.
std::string_view MoCatalog::StringAt(std::size_t table, std::size_t i) const {
    const std::size_t length = Read32(bytes_, table + 8 * i, bigEndian_);
    const std::size_t offset = Read32(bytes_, table + 8 * i + 4, bigEndian_);
    return std::string_view(bytes_).substr(offset, length);
}

std::pair<std::string_view, std::string_view> MoCatalog::Entry(std::size_t i) const {
    return {StringAt(originals_, i), StringAt(translations_, i)};
}

// Narrows the half-open range from low to high until it is empty. This needs the originals in byte
// order, and string_view compares chars as unsigned bytes, so letters beyond ASCII fall in the
// same order. Comparing just the part before the NUL lets a singular find its plural entry.
std::optional<std::string_view> MoCatalog::Forms(std::string_view text) const {
    // msgfmt sorts the texts by their bytes (an entry with plural forms by its singular, which ends at the NUL).
    std::size_t low = 0;
    std::size_t high = count_;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const std::string_view original = First(StringAt(originals_, middle));
        if (original == text) {
            return StringAt(translations_, middle);
        }
        if (original < text) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> MoCatalog::Find(std::string_view text) const {
    const std::optional<std::string_view> forms = Forms(text);
    return forms ? std::optional(First(*forms)) : std::nullopt;
}

std::optional<std::string_view> MoCatalog::FindPlural(std::string_view singular, unsigned long n) const {
    const std::optional<std::string_view> forms = Forms(singular);
    if (!forms) {
        return std::nullopt;
    }
    // Without an expression the English rule holds: 1 takes form 0, every other number, 0
    // included, form 1.
    unsigned long index = plural_.empty() ? (n == 1 ? 0 : 1) : PluralIndex(plural_, n);
    std::string_view form = *forms;
    // Each step drops one form and its NUL: index 2 in "a NUL b NUL c" leaves "b NUL c", then "c".
    // The First after the loop cuts off whatever forms still follow.
    for (; index > 0; --index) {
        const std::size_t end = form.find('\0');
        if (end == std::string_view::npos) {
            return First(*forms); // an index past the forms: the first, as GNU gettext gives
        }
        form = form.substr(end + 1);
    }
    return First(form);
}

} // namespace lexidor::tools
