/*
 * Looks up messages through two replaceable function pointers and fills in their placeholders.
 * SetTranslator stores the pointers; Tr and TrPlural read them at each call and fall back to the
 * given text while they are null. Format does not use the translators: it takes a finished message
 * and puts the arguments in place of %s and %1$s.
 */
#include "lexidor/translate.h"

#include <algorithm>
#include <atomic>

namespace lexidor {

namespace {

std::atomic<Translator> g_translator{nullptr};
std::atomic<PluralTranslator> g_plural{nullptr};

} // namespace

void SetTranslator(Translator translator, PluralTranslator plural) noexcept {
    g_translator = translator;
    g_plural = plural;
}

const char* Tr(const char* text) noexcept {
    // Loaded once, so that the test and the call use the same pointer even if SetTranslator runs
    // between them.
    const Translator translator = g_translator;
    return translator != nullptr ? translator(text) : text;
}

const char* TrPlural(const char* singular, const char* plural, unsigned long n) noexcept {
    const PluralTranslator translator = g_plural;
    if (translator != nullptr) {
        return translator(singular, plural, n);
    }
    return n == 1 ? singular : plural;
}

std::string Format(std::string_view format, std::initializer_list<std::string_view> args) {
    std::size_t size = format.size();
    for (const std::string_view arg : args) {
        size += arg.size();
    }
    std::string text;
    text.reserve(size);
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // The words between placeholders are copied as one piece: a check tells a message for each of a million
        // lines.
        const std::size_t percent = std::min(format.find('%', i), format.size());
        text.append(format, i, percent - i);
        i = percent;
        if (i + 1 >= format.size()) {
            text.append(format.substr(i)); // a % at the end, or nothing
            continue;
        }
        if (format[i + 1] == '%') {
            text += '%';
            ++i;
            continue;
        }
        // A numbered placeholder leaves next alone: "%2$s %s" with {a, b} gives "b a".
        std::size_t argument = next;
        std::size_t end = i + 1;
        if (format[end] >= '1' && format[end] <= '9') {
            std::size_t number = 0;
            while (end < format.size() && format[end] >= '0' && format[end] <= '9') {
                number = number * 10 + static_cast<std::size_t>(format[end] - '0');
                ++end;
            }
            if (format.substr(end, 2) != "$s") {
                // Only the % is written and the loop goes on right after it, so "%5d" comes out
                // unchanged.
                text += format[i];
                continue;
            }
            argument = number - 1;
            end += 1;
        } else if (format[end] != 's') {
            text += format[i];
            continue;
        } else {
            ++next;
        }
        // A placeholder without an argument yields nothing: "%3$s" with two arguments asks for
        // index 2 and is dropped.
        if (argument < args.size()) {
            text += std::data(args)[argument];
        }
        i = end;
    }
    return text;
}

} // namespace lexidor
