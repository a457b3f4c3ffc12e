"""Writes a dictd dictionary for the scripts that make large ones (the import's fuzz inputs, its benchmark).

write(entries, index, data): entries are (headword, article) pairs of str; index is a text file, data a binary one.
The articles go one after another into data as UTF-8, each with its line "headword<TAB>offset<TAB>length" in index,
numbers in dictd's base-64 digits.
"""

DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"


def number(value):
    text = ""
    while True:
        text = DIGITS[value % 64] + text
        value //= 64
        if value == 0:
            return text


def write(entries, index, data):
    offset = 0
    for headword, article in entries:
        body = article.encode("utf-8")
        index.write("%s\t%s\t%s\n" % (headword, number(offset), number(len(body))))
        data.write(body)
        offset += len(body)
