#pragma once
// "Excel Kaydet" of every window with a grid: asks for a file name and writes the grid as it is
// shown (its columns in their order, the rows that pass its filter) to a workbook.

#include <QString>

namespace velkor {

class GridView;

// Shows the save dialog through the services seam (filter "Excel|*.xls*"); a cancelled dialog
// does nothing. The workbook is written under the chosen name with the extension ".xlsx" (an
// existing other file only after the user agrees to replace it). A file that cannot be written is
// reported in the error box. Returns the written path, empty when nothing was written.
QString saveGridAsExcel(const GridView &grid);

} // namespace velkor
