#pragma once
// The workbook writer's functions the grid export uses, from libxlsxwriter opened on the first
// export (the program does not load it at start).

#include <xlsxwriter.h>

#include <QString>

namespace velkor {

struct XlsxWriterLibrary
{
    decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::format_set_bold) format_set_bold = nullptr;
    decltype(&::format_set_num_format) format_set_num_format = nullptr;
    decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    decltype(&::worksheet_write_boolean) worksheet_write_boolean = nullptr;
    decltype(&::worksheet_write_datetime) worksheet_write_datetime = nullptr;
    decltype(&::lxw_strerror) lxw_strerror = nullptr;
};

// The library with every function found, or null with `error` saying why not. Opened once per
// process; safe from any thread.
const XlsxWriterLibrary *xlsxWriterLibrary(QString *error);

} // namespace velkor
