// Which catalogs a program looks for, by the rule of GNU gettext, where the system has no gettext to apply it
// (Windows): the LANGUAGE list first, then the locale of messages, each as ll_CC and then ll.
#pragma once

#include <string>
#include <vector>

namespace lexidor::tools {

// The variables that choose the language, as set ("" when unset).
struct LocaleEnvironment {
    std::string language; // LANGUAGE: a list such as "cs:sk"
    std::string all;      // LC_ALL
    std::string messages; // LC_MESSAGES
    std::string lang;     // LANG
};

// The catalog folders to try, in order. The locale of messages is the first of LC_ALL, LC_MESSAGES and LANG that
// is set, else systemLocale (the user's interface language); in the locale C (or POSIX) every text stays English
// and LANGUAGE is not read, as GNU gettext does.
//   {LANG "cs_CZ.UTF-8"}                 -> cs_CZ, cs
//   {LANGUAGE "sk:cs", LANG "de_DE"}      -> sk, cs, de_DE, de
//   {LANGUAGE "cs", LC_ALL "C"}           -> (none)
//   {} with systemLocale "cs_CZ"          -> cs_CZ, cs
std::vector<std::string> CatalogLanguages(const LocaleEnvironment& environment, const std::string& systemLocale);

} // namespace lexidor::tools
