#include "i18n.h"

#include <clocale>
#include <vector>

#include "lexidor/platform.h"
#include "lexidor/translate.h"
#include "locale_names.h"

#ifdef _WIN32
#include <fstream>
#include <iterator>
#include <optional>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "mo_catalog.h"
#else
#include <libintl.h>
#endif

namespace lexidor::tools {

namespace {

constexpr const char* kDomain = "lexidor";

// The catalogs sit in locale/ beside the programs; the packages for Linux link that folder to share/locale.
std::filesystem::path CatalogFolder() {
    return ExecutableDir() / "locale";
}

#ifdef _WIN32
std::optional<MoCatalog>& Catalog() {
    static std::optional<MoCatalog> catalog;
    return catalog;
}
#endif

} // namespace

#ifdef _WIN32

void UseTranslation() {
    SetTranslator(&Translate, &NGettext);
    const auto variable = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value != nullptr ? value : "";
    };
    const LocaleEnvironment environment{variable("LANGUAGE"), variable("LC_ALL"), variable("LC_MESSAGES"),
                                        variable("LANG")};
    const bool czechInterface = PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_CZECH;
    for (const std::string& language : CatalogLanguages(environment, czechInterface ? "cs_CZ" : "en")) {
        std::ifstream file(CatalogFolder() / language / "LC_MESSAGES" / (std::string(kDomain) + ".mo"),
                           std::ios::binary);
        if (!file) {
            continue;
        }
        std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if ((Catalog() = MoCatalog::Parse(std::move(bytes)))) {
            return;
        }
    }
}

const char* Translate(const char* text) {
    if (Catalog()) {
        // The catalog's texts end in a NUL of their own.
        if (const std::optional<std::string_view> found = Catalog()->Find(text)) {
            return found->data();
        }
    }
    return text;
}

const char* NGettext(const char* singular, const char* plural, unsigned long n) {
    if (Catalog()) {
        if (const std::optional<std::string_view> found = Catalog()->FindPlural(singular, n)) {
            return found->data();
        }
    }
    return n == 1 ? singular : plural;
}

#else

void UseTranslation() {
    SetTranslator(&Translate, &NGettext);
    std::setlocale(LC_MESSAGES, "");
    bindtextdomain(kDomain, CatalogFolder().c_str());
    // The tools write UTF-8 whatever the locale's character set; so do the system's reasons (strerror), which glibc
    // would otherwise turn into the C locale's ASCII, every Czech letter a "?".
    bind_textdomain_codeset(kDomain, "UTF-8");
    bind_textdomain_codeset("libc", "UTF-8");
}

const char* Translate(const char* text) {
    return dgettext(kDomain, text);
}

const char* NGettext(const char* singular, const char* plural, unsigned long n) {
    return dngettext(kDomain, singular, plural, n);
}

#endif

} // namespace lexidor::tools
