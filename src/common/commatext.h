#pragma once
// The comma-separated text the distributor's server expects for a list of lines (a mail's
// message travels this way): the lines in order joined by ",", a line holding a blank, a control
// character, a double quote or a comma written inside double quotes with each double quote in it
// doubled. Letters of any script never cause quoting; an empty line stays empty.

#include <QString>
#include <QStringList>

namespace velkor {

QString CommaText(const QStringList &lines);

// The lines of a multi-line edit's text as the edit counts them: split at every line break
// (CR LF, LF or CR); one empty line after a final line break is not a line of its own.
QStringList memoLines(const QString &text);

} // namespace velkor
