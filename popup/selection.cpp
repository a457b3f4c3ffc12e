#include "selection.h"

#include <QClipboard>
#include <QGuiApplication>

namespace lexidor::popup {
namespace {

// What a word is selected with from a sentence and what is no part of it: blanks, punctuation, dashes, quotes.
bool Around(QChar c) {
    if (c == u'-') {
        return false;
    }
    switch (c.category()) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return true;
    default:
        return c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
    }
}

} // namespace

SelectedWord TrimSelection(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && Around(text[first])) {
        ++first;
    }
    // A closing bracket whose opening one stays is part of the word: "a. Chr. (n.)" is a headword.
    const auto opened = [&](QChar c) {
        const QChar open = c == u')' ? u'(' : c == u']' ? u'[' : c == u'}' ? u'{' : QChar();
        return !open.isNull() && QStringView(text).sliced(first, last - first).contains(open);
    };
    while (last > first && Around(text[last - 1]) && !opened(text[last - 1])) {
        --last;
    }
    SelectedWord selected;
    if (first == last) {
        selected.problem = SelectedWord::kEmpty;
        return selected;
    }
    // Long text is refused before it is looked through: a selection of megabytes must not cost a pass per rule.
    if (last - first > kLongestLookup) {
        selected.problem = SelectedWord::kTooLong;
        selected.characters = last - first;
        return selected;
    }
    bool blank = false;
    for (qsizetype i = first; i < last; ++i) {
        const QChar c = text[i];
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter ||
            c.category() == QChar::Other_NotAssigned) {
            selected.problem = SelectedWord::kNotText;
            selected.word.clear();
            return selected;
        }
        if (blank) {
            selected.word += u' ';
            blank = false;
        }
        selected.word += c;
    }
    return selected;
}

QString ReadSelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection()) {
        QString selection = clipboard->text(QClipboard::Selection);
        if (!selection.trimmed().isEmpty()) {
            return selection;
        }
    }
    return clipboard->text(QClipboard::Clipboard);
}

} // namespace lexidor::popup
