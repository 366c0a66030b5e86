#pragma once
// Search text folding: upper case with the Turkish letters reduced to their plain Latin forms, the
// way the client's search box sends them ("şı" arrives as "SI"), so stored names and typed text meet.

#include <QString>
#include <QStringList>

namespace velkor::appserver {

QString foldForSearch(const QString &text);
// The folded words of a search text; blanks separate words, empty words are dropped.
QStringList searchWords(const QString &text);

} // namespace velkor::appserver
