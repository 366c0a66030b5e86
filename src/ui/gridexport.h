#pragma once
// Export of a grid to an Excel workbook (.xlsx, written with libxlsxwriter): the shown columns in
// their on-screen order with their header texts, then the rows that pass the grid's filter.
// Numbers stay numbers (with the column's number pattern), dates stay dates, check boxes are 1/0,
// status icons are written as their descriptions ("Var", "Yolda"...); pictures and buttons stay
// empty.

#include <QString>

namespace velkor {

class GridView;

bool exportGridToXlsx(const GridView &view, const QString &path, QString *error = nullptr);

// The file name the export writes for a name the user chose: its extension replaced by ".xlsx"
// (a name without one gets ".xlsx" appended).
QString xlsxFileName(const QString &chosen);

// The file an export may write for the name the user chose in the save dialog (which asked about
// that name only): xlsxFileName's, and when that is another file that exists already, only after
// the user says "Evet" to replacing it. Empty: write nothing.
QString confirmedXlsxPath(const QString &chosen);

// The spreadsheet number format for a picture pattern ("#,###,##0.00" -> "#,##0.00").
QString excelNumberFormat(const QString &pattern);

} // namespace velkor
