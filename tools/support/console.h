// Text out to a terminal or a file as every tool writes it: bytes as they are, except to a Windows console,
// which gets whole characters.
#pragma once

#include <cstdio>
#include <string_view>

namespace lexidor::tools {

// Writes utf8 to file as fwrite would; false when the write fails. On Windows, when file is a console, the text
// goes to it as UTF-16 through WriteConsoleW: a console that is given UTF-8 a byte at a time shows each byte of
// "režim" as a character of its own ("re��im"). A character cut at the end of utf8 waits for the next call;
// bytes that are not UTF-8 show as U+FFFD. Piped and redirected output stays bytes.
bool WriteText(std::FILE* file, std::string_view utf8);

} // namespace lexidor::tools
