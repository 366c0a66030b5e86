#pragma once
// "Excel Kaydet" of the account windows: asks for a file name and writes the grid as it is shown
// (its columns in their order, every row) to a workbook.

#include <QString>

namespace velkor {

class GridView;

// Shows the save dialog (filter "Excel|*.xls*"); a cancelled dialog does nothing. The workbook is
// written under the chosen name with the extension ".xlsx". A file that cannot be written is
// reported in the error box. Returns the written path, empty when nothing was written.
QString GridExcelKaydet(const GridView &grid);

} // namespace velkor
