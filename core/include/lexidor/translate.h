// Core's and the formats' messages in the user's language, without a catalog of their own: a program that has one
// (the tools, through tools::UseTranslation) sets the translator, and until then, as in the window, every text stays
// English. A text to translate is marked with Tr() (or TrNoop()), a text with a count TrPlural(), which xgettext
// takes as keywords (po/CMakeLists.txt).
//   Format(Tr("no %s or %s file beside it"), {".idx", ".idx.gz"}) -> "vedle něj není soubor .idx ani .idx.gz"
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace lexidor {

using Translator = const char* (*)(const char* text);
using PluralTranslator = const char* (*)(const char* singular, const char* plural, unsigned long n);
// The translators every Tr() and TrPlural() go through from now on; nullptr: none (English).
void SetTranslator(Translator translator, PluralTranslator plural = nullptr) noexcept;
// text in the chosen language, or text itself when there is no translator or no translation.
const char* Tr(const char* text) noexcept;
// The form for n in the chosen language; without a translator singular for 1, plural otherwise.
//   ("%s entry", "%s entries", 2) -> "%s entries"
const char* TrPlural(const char* singular, const char* plural, unsigned long n) noexcept;
// Only marks text for the catalog (a table's entry, say), to go through Tr() where it is used.
constexpr const char* TrNoop(const char* text) noexcept {
    return text;
}

// format with each %s replaced by the next of args, each %N$s by the Nth (a translation may reorder them) and
// %% by %; anything else is kept as it is. A placeholder past the arguments becomes nothing.
//   ("%s: line %s", {"a.dat", "3"}) -> "a.dat: line 3"; ("%2$s, %1$s", {"a", "b"}) -> "b, a"
std::string Format(std::string_view format, std::initializer_list<std::string_view> args);

} // namespace lexidor
