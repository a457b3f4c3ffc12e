// JSON strings, written straight into an output block: the tools stream their JSON as they find what goes in
// it, so no document is ever held whole.
#pragma once

#include <array>
#include <cstddef>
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

// One JSON value written into out as its parts come, objects and arrays nested up to kDepth levels; the writer
// puts the commas, the colons and the line breaks. The containers of the first spread levels give each member a
// line of its own, indented by indent spaces a level (and a blank after each key); deeper ones are written
// without a break.
//   spread 1, indent 0:          [\n{"line":1,"word":"a"},\n{"line":2,"word":"b"}\n]
//   spread kDepth, indent 2:     {\n  "file": "x",\n  "problems": []\n}
//   spread 0:                    {"query":"a","entries":[]}
class JsonWriter {
public:
    static constexpr int kDepth = 8;
    JsonWriter(std::string& out, int spread, int indent) : out_(out), spread_(spread), indent_(indent) {}

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    // A member's name, ASCII without anything to escape ("line").
    void Key(std::string_view name);
    void Number(std::size_t value);
    void Bool(bool value);
    // Strings as AppendJsonString, AppendJsonText and AppendJsonField write them.
    void String(std::string_view utf8);
    void Text(std::string_view bytes);
    void Field(std::string_view cp1250);

private:
    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);
    void Break(int depth);

    std::string& out_;
    int spread_;
    int indent_;
    int depth_ = 0;
    bool afterKey_ = false;
    std::array<bool, kDepth> empty_{}; // whether the container of each level has no member yet
    std::string scratch_;
};

} // namespace lexidor::tools
