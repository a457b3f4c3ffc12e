/*
 * Builds the popup's Czech sentences from words, names and numbers. The results are plain text,
 * not HTML: the same sentence may go to the error stream as it is, while the page builders escape
 * it before adding markup.
 */
#include "popup_texts.h"

#include "widgets/messages.h"

namespace lexidor::popup {

QString PopupTitle(const QString& word) {
    return word.isEmpty() ? ui::ApplicationTitle() : word + QStringLiteral(" – ") + ui::ApplicationTitle();
}

QString NothingFoundText(const QString& word) {
    return QStringLiteral("Slovo „%1“ nebylo nalezeno.").arg(word);
}

// Expects at least one headword; with an empty list the sentence would end without its object.
// PopupHtml asks for it only when there is one.
QString FormOfText(const QString& word, const QStringList& headwords) {
    QStringList quoted;
    for (const QString& headword : headwords) {
        quoted << QStringLiteral("„") + headword + QStringLiteral("“");
    }
    // Both values go in by one arg call, which does not look for markers in what it has inserted:
    // a word containing "%2" stays as typed.
    return QStringLiteral("„%1“ je tvar slova %2.").arg(word, quoted.join(QStringLiteral(" nebo ")));
}

QString NearWordsText(const QStringList& words) {
    return QStringLiteral("Podobná slova: ") + words.join(QStringLiteral(", "));
}

QString FromDictionaryText(const QString& name) {
    return QStringLiteral("slovník ") + name;
}

QString UnreadableDictionaryText(const QString& name, const QString& reason) {
    return QStringLiteral("Slovník „%1“ nelze přečíst: %2").arg(name, reason);
}

QString EmptySelectionText() {
    return QStringLiteral("Není označeno žádné slovo: označte ho a spusťte vyhledání znovu.");
}

QString TooLongSelectionText(qsizetype characters, qsizetype most) {
    return QStringLiteral("Označený text je příliš dlouhý (%1 znaků): označte jen slovo nebo krátké spojení, "
                          "nejvýše %2 znaků.")
        .arg(characters)
        .arg(most);
}

QString NotTextSelectionText() {
    return QStringLiteral("Označený text obsahuje znaky, které nejsou text (binární data): označte slovo.");
}

} // namespace lexidor::popup
