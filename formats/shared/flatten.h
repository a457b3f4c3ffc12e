// From StarDict article fields to the text of a lexidor.dat meaning; cp1250_writer.h writes it in Windows-1250.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lexidor::formats {

// Field types whose content becomes meaning text: plain text m, phonetics t, y, Pango markup g, HTML h, XDXF x.
// Every other type (sounds, pictures, resource lists, unknown types) is left out.
bool IsTextField(char type) noexcept;
// The text types written in markup: Pango markup g, HTML h, XDXF x.
bool IsMarkupField(char type) noexcept;

// The text of a field with its markup taken away, as UTF-8 with '\n' at line breaks. Tags are removed and
// character entities decoded for g, h and x; plain types are returned as they are.
// 'g': "<b>a &amp; b</b>\n<i>c</i>" -> "a & b\nc"
// 'h': "x<br>y\nz<script>q</script>" -> "x\ny z"  (in HTML a newline is a blank; br, p, div, li ... break lines)
std::string FlattenField(char type, std::string_view utf8);

// Decodes the numeric character references left in a text after its markup was decoded once, as in
// double-escaped data: "Alláh&#8217;u" -> "Alláh’u", "&#x2013;" -> "–". A reference to no character ("&#0;",
// "&#xD800;", "&#1114112;") and anything else stay as they are. Returns the number decoded.
std::size_t DecodeNumericReferences(std::string& utf8);

} // namespace lexidor::formats
