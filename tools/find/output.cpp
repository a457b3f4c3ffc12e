#include "output.h"

#include <charconv>

namespace lexidor::find {

void AppendNumber(std::string& out, std::size_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// A line as people number it, from 1 as grep, compilers and editors do: the dictionary's first line (index 0) is 1.
char* WriteLineNumber(char* at, std::size_t index) {
    return std::to_chars(at, at + kMostDigits, index + 1).ptr;
}

void AppendLineNumber(std::string& out, std::size_t index) {
    char digits[kMostDigits];
    out.append(digits, WriteLineNumber(digits, index));
}

} // namespace lexidor::find
