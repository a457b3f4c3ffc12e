// Every text the popup shows or says, in Czech as the window's are, kept here so that a translation reaches
// them all in one place.
#pragma once

#include <QString>
#include <QStringList>

namespace lexidor::popup {

// "abeceda" -> "abeceda – Lexidor cizích slov"; without a word, the title alone.
QString PopupTitle(const QString& word);
// "xyz" -> "Slovo „xyz“ nebylo nalezeno."
QString NothingFoundText(const QString& word);
// ("abstrakcemi", {"abstrakce"}) -> "„abstrakcemi“ je tvar slova „abstrakce“."
// ("státu", {"stát", "stat"}) -> "„státu“ je tvar slova „stát“ nebo „stat“."
QString FormOfText(const QString& word, const QStringList& headwords);
// {"abeceda", "abecední"} -> "Podobná slova: abeceda, abecední"
QString NearWordsText(const QStringList& words);
// The dictionary an entry comes from, shown when several are asked: "lexidor" -> "slovník lexidor"
QString FromDictionaryText(const QString& name);
// ("nový.dat", "Permission denied") -> "Slovník „nový.dat“ nelze přečíst: Permission denied"
QString UnreadableDictionaryText(const QString& name, const QString& reason);

QString EmptySelectionText();
// 120 -> "Označený text je příliš dlouhý (120 znaků): označte jen slovo nebo krátké spojení, nejvýše 100 znaků."
QString TooLongSelectionText(qsizetype characters, qsizetype most);
QString NotTextSelectionText();

} // namespace lexidor::popup
