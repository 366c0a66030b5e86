/*
 * Loads the xlsxwriter library on the first call and binds its functions by name into one
 * XlsxWriterLibrary table that lives for the rest of the process. The load is attempted once:
 * later calls read the cached result, and after a failed load each call returns null with the
 * library's error.
 */
#include "ui/xlsxwriterlibrary.h"

#include "common/lazylibrary.h"

#include <memory>

namespace velkor {

const XlsxWriterLibrary *xlsxWriterLibrary(QString *error)
{
    // The LazyLibrary sits behind a unique_ptr so that returning l from the lambda moves only the
    // pointer and the library object keeps its address.
    struct Loaded
    {
        std::unique_ptr<LazyLibrary> library;
        XlsxWriterLibrary api;
    };
    // Static initialisation runs the lambda once, even when several threads call at the same time.
    static const Loaded loaded = [] {
        Loaded l;
        l.library = std::make_unique<LazyLibrary>(QStringLiteral("xlsxwriter"), 4,
                                                  QStringList{QStringLiteral("libxlsxwriter")});
        LazyLibrary &lib = *l.library;
        XlsxWriterLibrary &a = l.api;
        lib.bind(a.workbook_new_opt, "workbook_new_opt");
        lib.bind(a.workbook_add_worksheet, "workbook_add_worksheet");
        lib.bind(a.workbook_add_format, "workbook_add_format");
        lib.bind(a.workbook_close, "workbook_close");
        lib.bind(a.format_set_bold, "format_set_bold");
        lib.bind(a.format_set_num_format, "format_set_num_format");
        lib.bind(a.worksheet_set_column, "worksheet_set_column");
        lib.bind(a.worksheet_write_string, "worksheet_write_string");
        lib.bind(a.worksheet_write_number, "worksheet_write_number");
        lib.bind(a.worksheet_write_boolean, "worksheet_write_boolean");
        lib.bind(a.worksheet_write_datetime, "worksheet_write_datetime");
        lib.bind(a.lxw_strerror, "lxw_strerror");
        return l;
    }();
    if (!loaded.library->ok()) {
        if (error)
            *error = loaded.library->error();
        return nullptr;
    }
    return &loaded.api;
}

} // namespace velkor
