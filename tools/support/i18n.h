// What the tools say, in the user's language: GNU gettext's catalog of the domain "lexidor" (po/cs.po, built into
// locale/cs/LC_MESSAGES/lexidor.mo beside the programs), Czech under a Czech locale and English otherwise. Only
// the words a person reads go through it; JSON keys, the FILE:LINE: of a report, exit statuses and the
// dictionary's own text stay as they are in every locale.
//
// A text to translate is marked where it is written, so that xgettext finds it:
//   _("not enough memory")                       translated where it stands
//   N_("duplicate")                              only marked (a table's entry), translated where it is used by _()
//   NGettext("%s problem", "%s problems", n)     the form for n: 1 problém, 2 problémy, 5 problémů
//   Format(_("cannot open %s: %s"), {name, why}) the words filled in, in the order the translation puts them
#pragma once

#include "lexidor/translate.h"

namespace lexidor::tools {

// Chooses the language by the locale and opens its catalog, once, at the start of a program (ToolMain). Until
// then, and where there is no catalog for the language, every text stays English. Linux: glibc's gettext with
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG; only LC_MESSAGES is taken from the environment, so numbers, the
// character classes and the sort order stay C's. Windows: the same variables when set, else the user's
// interface language.
void UseTranslation();

// The text in the chosen language, or the text itself when the catalog has none.
//   "not enough memory" -> "nedostatek paměti"
const char* Translate(const char* text);
// The form of a text with plural forms for n, in the chosen language; English: singular for 1, plural otherwise.
const char* NGettext(const char* singular, const char* plural, unsigned long n);

// The one format of a message, core's (lexidor/translate.h), which core's and the formats' texts use too.
using lexidor::Format;

} // namespace lexidor::tools

// The gettext markers xgettext looks for (po/CMakeLists.txt gives them to it, with NGettext).
#define _(text) ::lexidor::tools::Translate(text)
#define N_(text) text
