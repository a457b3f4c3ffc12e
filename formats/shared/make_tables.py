#!/usr/bin/env python3
"""Writes the tables of lexidor-import; they are committed, so the build needs no Python. Run: python3 make_tables.py

entity_table.inc: the HTML 4 named character entities (&eacute; -> U+00E9), for HTML, Pango and XDXF fields.

stand_in_table.inc: what the tool puts in place of a character that Windows-1250 cannot hold. The rules, in order:
  1. the hand-made entries in MANUAL (letters without a decomposition, typographic signs, spaces);
  2. a Latin letter with other diacritics: the same letter with as many of its marks as the code page keeps
     ("ǘ" -> "ü", "ā" -> "a");
  3. Cyrillic by ISO 9 (1995) and Greek by ISO 843 (ELOT 743), each letter of the transliteration mapped by these
     rules again where the code page lacks it ("щ" -> "ŝ" -> "s", "ж" -> "ž", "θ" -> "th", "ά" -> "á");
  4. box drawing as ASCII: a horizontal line "-", a vertical one "|", a corner, tee or cross "+";
  5. a compatibility character (ligature, fraction, superscript, wide space): its compatibility form, each part
     mapped by these rules again ("ﬁ" -> "fi", "⅓" -> "1/3").
No sign ever becomes "," (the headword's variant separator) nor "¤" (the line's separator).
Anything else becomes "?" in the tool. COMPOSE lists base letter + combining mark pairs, so that text in
decomposed form ("e" U+0301) is written as the composed letter when the code page has it.
"""
import html.entities
import os
import sys
import unicodedata

MANUAL = {
    "æ": "ae", "Æ": "AE", "œ": "oe", "Œ": "OE", "ø": "o", "Ø": "O", "ð": "d", "Ð": "D", "þ": "th", "Þ": "Th",
    "ħ": "h", "Ħ": "H", "ı": "i", "ĸ": "k", "ŋ": "n", "Ŋ": "N", "ŧ": "t", "Ŧ": "T", "ƒ": "f", "ǝ": "e", "Ǝ": "E",
    # IPA letters: the nearest letter the code page has.
    "ɐ": "a", "ə": "e", "ɛ": "e", "ɪ": "i", "ɔ": "o", "ʊ": "u", "ʃ": "š", "ʒ": "ž", "ʌ": "a", "ɑ": "a", "ɒ": "o",
    "ɜ": "e", "ɞ": "e", "ɘ": "e", "ɚ": "er", "ɝ": "er", "ɡ": "g", "ɢ": "G", "ɣ": "g", "ɾ": "r", "ɹ": "r", "ɻ": "r",
    "ɽ": "r", "ʁ": "r", "ʀ": "R", "ɲ": "ň", "ɳ": "n", "ɴ": "N", "ʎ": "ľ", "ɫ": "l", "ɬ": "l", "ɭ": "l", "ʟ": "L",
    "ɨ": "i", "ʉ": "u", "ɯ": "u", "ɵ": "o", "ɤ": "o", "ʏ": "y", "ʋ": "v", "ɦ": "h", "ɥ": "h", "ʜ": "H", "ɕ": "š",
    "ʑ": "ž", "ʂ": "š", "ʐ": "ž", "ɟ": "ď", "ɓ": "b", "ɗ": "d", "ɖ": "d", "ʈ": "t", "ɱ": "m", "ʍ": "w", "ɰ": "w",
    "ʤ": "dž", "ʧ": "č", "ʦ": "c", "ʣ": "dz", "ʔ": "'", "ʕ": "'", "ʡ": "'", "ʢ": "'", "ɸ": "f", "ʙ": "B",
    "ɶ": "oe", "ɧ": "š", "ʘ": "o", "ǀ": "|", "ǁ": "||", "ǂ": "#", "ǃ": "!",
    # Length and stress: the secondary stress is X-SAMPA's "%", never the variant separator ",".
    "ː": ":", "ˑ": ".", "ˈ": "'", "ˌ": "%", "ʼ": "'", "ʻ": "'", "ʹ": "'", "ʺ": "\"",
    # A C1 control in a dictionary is most often a Windows-1252 "…" read as Latin-1.
    "\u0085": "…",
    "‐": "-", "‑": "-", "‒": "–", "―": "—", "−": "-", "⁃": "-", "⁄": "/",
    "‛": "'", "‟": "\"", "′": "'", "″": "\"", "‵": "'", "‶": "\"",
    "¡": "!", "¿": "?", "№": "No.", "½": "1/2", "¼": "1/4", "¾": "3/4",
    "←": "<-", "→": "->", "↔": "<->", "⇐": "<=", "⇒": "=>", "⇔": "<=>",
    "≤": "<=", "≥": ">=", "≠": "!=", "≈": "~", "∼": "~", "∗": "*", "∙": "·", "⋅": "·",
    # Line and paragraph separators stay blanks: a replacement must never end a line of the file.
    "\u2028": " ", "\u2029": " ", "\u202f": " ", "\u205f": " ", "\u3000": " ",
    "\u200b": "", "\u200c": "", "\u200d": "", "\u2060": "", "\ufeff": "", "\u200e": "", "\u200f": "",
}

RANGES = [(0x0085, 0x0085), (0x00A0, 0x02FF), (0x0300, 0x036F), (0x0370, 0x03FF), (0x0400, 0x04FF),
          (0x1E00, 0x1EFF), (0x1F00, 0x1FFF), (0x2000, 0x22FF), (0x2500, 0x257F), (0x3000, 0x3000),
          (0xFB00, 0xFB06), (0xFEFF, 0xFEFF)]

# ISO 9 (1995): one Latin letter for each Cyrillic one, lower case; the capitals are their capitals.
ISO9 = {
    "а": "a", "б": "b", "в": "v", "г": "g", "д": "d", "е": "e", "ё": "ë", "ж": "ž", "з": "z", "и": "i", "й": "j",
    "к": "k", "л": "l", "м": "m", "н": "n", "о": "o", "п": "p", "р": "r", "с": "s", "т": "t", "у": "u", "ф": "f",
    "х": "h", "ц": "c", "ч": "č", "ш": "š", "щ": "ŝ", "ъ": "\u02BA", "ы": "y", "ь": "\u02B9", "э": "è", "ю": "û",
    "я": "â", "є": "ê", "і": "ì", "ї": "ï", "ґ": "g\u0300", "ў": "ŭ", "ђ": "đ", "ѓ": "ǵ", "ѕ": "ẑ", "ј": "ǰ",
    "љ": "l\u0302", "њ": "n\u0302", "ћ": "ć", "ќ": "ḱ", "џ": "d\u0302", "ѐ": "è", "ѝ": "ì",
}

# ISO 843 (ELOT 743), its transliteration (type 1) without the marks the code page lacks.
ISO843 = {
    "α": "a", "β": "v", "γ": "g", "δ": "d", "ε": "e", "ζ": "z", "η": "i", "θ": "th", "ι": "i", "κ": "k", "λ": "l",
    "μ": "m", "ν": "n", "ξ": "x", "ο": "o", "π": "p", "ρ": "r", "σ": "s", "ς": "s", "τ": "t", "υ": "y", "φ": "f",
    "χ": "ch", "ψ": "ps", "ω": "o", "ϐ": "v", "ϑ": "th", "ϕ": "f", "ϖ": "p", "ϰ": "k", "ϱ": "r", "ϲ": "s",
}


def transliterate(ch):
    """Cyrillic or Greek letter -> Latin text the code page may lack, or None."""
    lower = ch.lower()
    if lower in ISO9:
        latin = ISO9[lower]
    else:
        nfd = unicodedata.normalize("NFD", lower)
        if not nfd or nfd[0] not in ISO843:
            return None
        latin = ISO843[nfd[0]]
        # The tonos is an acute on the first letter, the dialytika a diaeresis.
        for mark in nfd[1:]:
            if mark in "\u0301\u0308":
                latin = unicodedata.normalize("NFC", latin[0] + mark) + latin[1:]
    if ch != lower:
        latin = latin[0].upper() + latin[1:]  # "Щ" -> "Ŝ", "Θ" -> "Th"
    return latin


def box_drawing(ch):
    name = unicodedata.name(ch, "")
    if not name.startswith("BOX DRAWINGS"):
        return None
    words = name.split()
    if "HORIZONTAL" in words and "VERTICAL" not in words and "AND" not in words:
        return "-"
    if "VERTICAL" in words and "HORIZONTAL" not in words and "AND" not in words:
        return "|"
    if ("LEFT" in words or "RIGHT" in words) and not ("UP" in words or "DOWN" in words or "VERTICAL" in words):
        return "-"
    if ("UP" in words or "DOWN" in words) and not ("LEFT" in words or "RIGHT" in words or "HORIZONTAL" in words):
        return "|"
    if "DIAGONAL" in words:
        return {"\u2571": "/", "\u2572": "\\", "\u2573": "X"}.get(ch, "+")
    return "+"
LATIN = [(0x00C0, 0x024F), (0x1E00, 0x1EFF)]


def encodable(text):
    try:
        text.encode("cp1250")
        return True
    except UnicodeEncodeError:
        return False


def fold(ch, depth=0):
    if encodable(ch):
        return ch
    if ch in MANUAL:
        return MANUAL[ch]
    if 0x0300 <= ord(ch) <= 0x036F:
        return ""  # a mark that found no letter to sit on
    latin = transliterate(ch)
    if latin is not None:
        latin = unicodedata.normalize("NFC", latin)
        parts = [fold(c, depth + 1) for c in latin]
        return "".join(p for p in parts if p is not None)
    drawn = box_drawing(ch)
    if drawn is not None:
        return drawn
    nfd = unicodedata.normalize("NFD", ch)
    if len(nfd) > 1 and "LATIN" in unicodedata.name(ch, ""):
        base, marks = nfd[0], nfd[1:]
        for keep in range(len(marks) - 1, -1, -1):
            candidate = unicodedata.normalize("NFC", base + marks[:keep])
            if encodable(candidate):
                return candidate
    nfkd = unicodedata.normalize("NFKD", ch)
    if nfkd != ch and depth < 3 and not (nfkd[0] == " " and len(nfkd) > 1 and unicodedata.combining(nfkd[1])):
        parts = [fold(c, depth + 1) for c in nfkd]
        if all(p is not None for p in parts):
            return "".join(parts)
    return None


def literal(text):
    return 'U"' + "".join(c if c.isascii() and c.isprintable() and c not in '"\\' else "\\U%08X" % ord(c)
                          for c in text) + '"'


def write_entities():
    print("// Generated by make_tables.py from the HTML 4 entity list; sorted by name.")
    print("constexpr EntityEntry kEntityTable[] = {")
    for name, cp in sorted(html.entities.name2codepoint.items()):
        print('    {"%s", 0x%04X},' % (name, cp))
    print("};")


def write_stand_ins():
    print("// Generated by make_tables.py; edit the rules there and run it again.")
    print("// Characters without a Windows-1250 form and what is written in their place.")
    print("constexpr StandInEntry kStandInTable[] = {")
    for first, last in RANGES:
        for cp in range(first, last + 1):
            ch = chr(cp)
            if encodable(ch):
                continue
            folded = fold(ch)
            if folded is None:
                continue
            print("    {0x%04X, %s}, // %s" % (cp, literal(folded), unicodedata.name(ch, "?")))
    print("};")
    print()
    print("// Base letter + combining mark -> the composed letter (canonical compositions of Latin letters).")
    print("constexpr ComposeEntry kComposeTable[] = {")
    pairs = []
    for first, last in LATIN:
        for cp in range(first, last + 1):
            ch = chr(cp)
            decomposition = unicodedata.decomposition(ch)
            if not decomposition or decomposition.startswith("<"):
                continue
            parts = [int(p, 16) for p in decomposition.split()]
            if len(parts) == 2 and 0x0300 <= parts[1] <= 0x036F and unicodedata.normalize("NFC", ch) == ch:
                pairs.append((parts[0], parts[1], cp))
    for base, mark, cp in sorted(pairs):
        print("    {0x%04X, 0x%04X, 0x%04X}," % (base, mark, cp))
    print("};")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, writer in (("entity_table.inc", write_entities), ("stand_in_table.inc", write_stand_ins)):
        with open(os.path.join(here, name), "w", encoding="utf-8", newline="\n") as out:
            sys.stdout = out
            writer()
    sys.stdout = sys.__stdout__


main()
