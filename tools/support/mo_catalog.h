// A GNU gettext message catalog (.mo, as msgfmt writes it) read into memory: the lookup that Windows, which has
// no gettext of its own, uses for the same catalog that glibc reads on Linux.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace lexidor::tools {

class MoCatalog {
public:
    // The catalog in bytes; nothing when they are not one (a wrong magic number, a table or a text outside them).
    static std::optional<MoCatalog> Parse(std::string bytes);

    // The translation of text, or nothing when the catalog has none.
    //   "nothing found" -> "nic nenalezeno"
    std::optional<std::string_view> Find(std::string_view text) const;
    // The form for n of a text with plural forms (looked up by its singular), chosen by the catalog's
    // Plural-Forms; nothing when the catalog has none.
    //   ("%s problem", 1) -> "%s problém"; ("%s problem", 3) -> "%s problémy"; ("%s problem", 5) -> "%s problémů"
    std::optional<std::string_view> FindPlural(std::string_view singular, unsigned long n) const;

    // The entries as msgfmt wrote them, sorted by their texts, the header ("") first: the text (singular NUL
    // plural for an entry with plural forms) and its translation (the forms joined by NUL).
    std::size_t Size() const { return count_; }
    std::pair<std::string_view, std::string_view> Entry(std::size_t i) const;

private:
    MoCatalog() = default;
    std::string_view StringAt(std::size_t table, std::size_t i) const;
    // The whole translation of the entry whose text (or singular) is text, its forms joined by NUL.
    std::optional<std::string_view> Forms(std::string_view text) const;

    std::string bytes_;
    std::size_t count_ = 0;
    std::size_t originals_ = 0;
    std::size_t translations_ = 0;
    bool bigEndian_ = false;
    std::string plural_; // the header's plural= expression; empty: English, "n != 1"
};

// The index of the plural form for n by a C expression of Plural-Forms (only n, numbers, ! * / % + - < <= > >=
// == != && || ?: and parentheses); 0 when it cannot be read or divides by zero.
//   ("(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2", 3) -> 1
unsigned long PluralIndex(std::string_view expression, unsigned long n);

} // namespace lexidor::tools
