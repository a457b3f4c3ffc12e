// The text the popup looks up: the word given, or the one the user has selected, cut down to the word or phrase.
#pragma once

#include <QString>

namespace lexidor::popup {

// The longest word or phrase looked up, in characters: far beyond any headword, far below a page of text.
inline constexpr qsizetype kLongestLookup = 100;

struct SelectedWord {
    enum Problem { kNone, kEmpty, kTooLong, kNotText };
    Problem problem = kNone;
    QString word;             // with no problem: the word or phrase
    qsizetype characters = 0; // with kTooLong: how long the text was once trimmed
};

// The word or phrase of a selection: blanks and line breaks at either end go, and so do the punctuation marks,
// dashes and quotes a word is selected with from a sentence (not "-", which begins headwords such as "-ismus");
// a closing bracket stays when its opening one does; blanks inside become one space. Control characters other than
// blanks, or bytes that were no text (U+FFFD), make it no text at all.
//   "  „abeceda“, " -> "abeceda";  "a\n  priori" -> "a priori";  "(cizí slovo)." -> "cizí slovo"
//   "a. Chr. (n.)" -> itself;  "-ismus" -> "-ismus";  "slovo –" -> "slovo";  " \n" -> kEmpty;  "ab\x01c" -> kNotText
SelectedWord TrimSelection(const QString& text);

// The primary selection where the platform has one and it holds text (X11, and Wayland where the compositor
// offers it), otherwise the clipboard.
QString ReadSelection();

} // namespace lexidor::popup
