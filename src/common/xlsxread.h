#pragma once
// Reading the cells of an Excel workbook (.xlsx): the first sheet's rows as text, the way the
// sheet shows them without number formats. Strings come from the shared string table or the
// cell itself; numbers print without a trailing ".0" ("3", "2.5"); booleans as "1"/"0"; formulas
// give their last computed value. Rows and columns the sheet skips come back as empty cells, so
// a row's second cell is always column B.

#include <QList>
#include <QString>
#include <QStringList>

namespace velkor {

// False with a short Turkish message when the file is not a workbook that can be read.
bool readXlsxFirstSheet(const QString &path, QList<QStringList> &rows, QString &error);

} // namespace velkor
