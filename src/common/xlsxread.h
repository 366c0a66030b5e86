#pragma once
// Reading the cells of an Excel workbook (.xlsx): the first sheet's rows as text, the way the
// sheet shows them without number formats. Strings come from the shared string table or the
// cell itself; numbers print without a trailing ".0" ("3", "2.5"); booleans as "1"/"0"; formulas
// give their last computed value. Rows and columns the sheet skips come back as empty cells, so
// a row's second cell is always column B.
//
// A workbook is a zip of XML parts and may come from anyone: a few kilobytes can inflate to
// gigabytes, name a cell at the last column of every row, or hold millions of strings. The parts
// are inflated and parsed as a stream, never whole; the caller's limits say how many rows and
// columns are kept, and only the shared strings those cells use are kept.

#include <QList>
#include <QString>
#include <QStringList>

namespace velkor {

struct XlsxLimits
{
    int maxColumns = 16384;    // cells right of this many columns are skipped
    int maxRows = 1048576;     // a value below this many rows ends the read (`truncated`)
    int maxTextLength = 32767; // characters kept of one cell's text
    // Inflated bytes of one part read at most. The XML reader holds one whole text or blank run at
    // a time, so this bounds what one hostile cell can cost too.
    qint64 maxPartBytes = 32 * 1024 * 1024;
};

struct XlsxSheet
{
    QList<QStringList> rows;
    // The sheet goes on with values below maxRows; they were not read.
    bool truncated = false;
    // What the read took: bytes inflated (every part), cells kept, shared strings read past and kept.
    qint64 inflatedBytes = 0;
    qint64 cellsKept = 0;
    qint64 sharedStringsRead = 0;
    qint64 sharedStringsKept = 0;
};

// False with a short Turkish message when the file is not a workbook that can be read, or a part
// of it is larger than the limit.
bool readXlsxFirstSheet(const QString &path, XlsxSheet &sheet, QString &error, const XlsxLimits &limits = {});

} // namespace velkor
