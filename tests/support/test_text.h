// Readable test fixtures: dictionary bytes written as UTF-8 text in the test and turned into Windows-1250 here.
#pragma once

#include <string>
#include <string_view>

#include "lexidor/cp1250.h"

namespace lexidor::test {

// "čaj¤nápoj" (UTF-8 in the source) -> "\xE8" "aj\xA4n\xE1poj". A fixture with a character the code page cannot
// hold is a mistake in the test, so it fails loudly (std::bad_optional_access).
inline std::string Cp(std::string_view utf8) {
    return Utf8ToCp1250(utf8).value();
}

} // namespace lexidor::test
