// JSON strings, written straight into an output block: the tools stream their JSON as they find what goes in
// it, so no document is ever held whole.
#pragma once

#include <string>
#include <string_view>

namespace lexidor::tools {

// "a\"b" -> "\"a\\\"b\"" (with the quotes around it). utf8 must be valid UTF-8, as the code-page conversion
// gives; quote, backslash and the controls below 0x20 are escaped, every other byte is written as it is.
void AppendJsonString(std::string& out, std::string_view utf8);
// Bytes that may not be UTF-8 (a query, a line of a file) as a JSON string: JSON holds Unicode only, so each
// broken byte is written as U+FFFD. scratch keeps its storage from one call to the next.
void AppendJsonText(std::string& out, std::string_view bytes, std::string& scratch);
// A Windows-1250 field as a JSON string: "čaj" -> "\"čaj\"" in UTF-8. scratch as above.
void AppendJsonField(std::string& out, std::string_view cp1250, std::string& scratch);

} // namespace lexidor::tools
