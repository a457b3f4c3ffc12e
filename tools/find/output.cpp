#include "output.h"

#include <charconv>

namespace lexidor::find {

void AppendNumber(std::string& out, std::size_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// A line as people number it, from 1 as grep, compilers and editors do: the dictionary's first line (index 0) is 1.
void AppendLineNumber(std::string& out, std::size_t index) {
    AppendNumber(out, index + 1);
}

} // namespace lexidor::find
