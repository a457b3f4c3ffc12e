// Random dictionary text for the tests that compare a fast path with a reference on many inputs.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace lexidor::test {

// Up to maxLength bytes drawn from alphabet; an alphabet rich in separators, line breaks, both cases and Czech
// letters makes every rule of the line cutter and the search meet often.
inline std::string RandomText(std::mt19937& random, std::string_view alphabet, std::size_t maxLength) {
    std::string out(random() % (maxLength + 1), ' ');
    for (char& ch : out) {
        ch = alphabet[random() % alphabet.size()];
    }
    return out;
}

} // namespace lexidor::test
