/*
 * Settles one locale first, because it decides whether the LANGUAGE list counts at all. The
 * entries of that list, then the locale itself, go through one helper that cuts the encoding and
 * modifier and appends the names. Names are appended as they come, so a repeated one stands in the
 * result twice.
 */
#include "locale_names.h"

#include <string_view>

namespace lexidor::tools {

namespace {

// "cs_CZ.UTF-8@euro" -> cs_CZ, cs; "cs" -> cs
void AddNames(std::string_view locale, std::vector<std::string>& names) {
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    if (name.empty()) {
        return;
    }
    names.emplace_back(name);
    const std::size_t territory = name.find('_');
    if (territory != std::string_view::npos && territory > 0) {
        names.emplace_back(name.substr(0, territory));
    }
}

} // namespace

std::vector<std::string> CatalogLanguages(const LocaleEnvironment& environment, const std::string& systemLocale) {
    const std::string& locale = !environment.all.empty()        ? environment.all
                                : !environment.messages.empty() ? environment.messages
                                : !environment.lang.empty()     ? environment.lang
                                                                : systemLocale;
    std::vector<std::string> names;
    if (locale == "C" || locale == "POSIX") {
        return names;
    }
    std::string_view list = environment.language;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        AddNames(list.substr(0, colon), names);
        // The last entry has no colon after it; npos + 1 would wrap to 0 and take the same entry
        // again without end.
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    AddNames(locale, names);
    return names;
}

} // namespace lexidor::tools
