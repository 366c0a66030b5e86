/*
 * Writes a GridView to an .xlsx workbook through a loaded libxlsxwriter function table. It also
 * turns a chosen file name into the .xlsx path and a picture pattern into a spreadsheet number
 * format. exportGridToXlsx walks the proxy's rows in shown order and maps each one back to its
 * table row. It reads values from the LocalTable rather than the shown text, so numbers, dates and
 * booleans keep their types. Columns come from the header in visual order, and hidden ones are
 * skipped.
 */
#include "ui/gridexport.h"

#include "common/localtable.h"
#include "common/messages.h"
#include "common/services.h"
#include "ui/gridproxymodel.h"
#include "ui/gridtablemodel.h"
#include "ui/gridview.h"
#include "ui/statusicons.h"
#include "ui/xlsxwriterlibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>

namespace velkor {

namespace {

constexpr int kMaxCellText = 32767; // a spreadsheet cell's text limit
constexpr int kMaxRows = 1048576;   // rows of a worksheet

// An invalid date or time leaves its fields at zero, so a Time cell gets an all-zero date part and
// a Date cell gets midnight.
lxw_datetime toLxw(const QDate &d, const QTime &t)
{
    lxw_datetime out{};
    if (d.isValid()) {
        out.year = d.year();
        out.month = d.month();
        out.day = d.day();
    }
    if (t.isValid()) {
        out.hour = t.hour();
        out.min = t.minute();
        // Milliseconds become fractional seconds, e.g. 12:30:05.250 gives sec 5.25.
        out.sec = t.second() + t.msec() / 1000.0;
    }
    return out;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

QString xlsxFileName(const QString &chosen)
{
    if (chosen.isEmpty())
        return {};
    const QFileInfo fi(chosen);
    const QString dir = fi.path();
    // A name without a suffix keeps its whole name as the base; otherwise only the last suffix
    // goes, e.g. "rapor.v1.xls" becomes "rapor.v1.xlsx".
    const QString base = fi.suffix().isEmpty() ? fi.fileName() : fi.completeBaseName();
    const QString name = base + QStringLiteral(".xlsx");
    // QFileInfo reports "." as the path of a bare name, so "liste" gives "liste.xlsx", while
    // "./liste" keeps its prefix as "./liste.xlsx".
    return dir == QLatin1String(".") && !chosen.startsWith(QLatin1String("./")) ? name : dir + QLatin1Char('/') + name;
}

QString confirmedXlsxPath(const QString &chosen)
{
    const QString path = xlsxFileName(chosen);
    // No question is asked when nothing was chosen, when the .xlsx name is the chosen file itself
    // (the dialog asked about it already), or when no file of that name exists.
    if (path.isEmpty() || QFileInfo(path) == QFileInfo(chosen) || !QFileInfo::exists(path))
        return path;
    const int answer =
        MesajGoster(QStringLiteral("%1 zaten var.\nÜzerine yazılsın mı?").arg(QDir::toNativeSeparators(path)),
                    Msg::Question, Msg::set(Msg::Yes) | Msg::set(Msg::No), Msg::No);
    // Any answer but Yes gives an empty path, so nothing is written.
    return answer == Msg::ResultYes ? path : QString();
}

QString excelNumberFormat(const QString &pattern)
{
    if (pattern.isEmpty())
        return {};
    // Only the first dot splits the pattern; everything after it is copied unchanged as the
    // decimal part.
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString decPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    // A comma anywhere in the integer part turns on thousands grouping.
    const bool grouping = intPart.contains(QLatin1Char(','));
    int zeros = 0;
    for (QChar ch : intPart)
        if (ch == QLatin1Char('0'))
            ++zeros;
    QString out;
    // Example: "#,###,##0.00" has the integer part "#,###,##0" with one zero and a comma, which
    // gives "#,##0"; adding ".00" gives "#,##0.00". A zero count over 15 is capped at 15.
    if (zeros == 0)
        out = grouping ? QStringLiteral("#,###") : QStringLiteral("#");
    else if (grouping)
        out = zeros == 1 ? QStringLiteral("#,##0")
                         : QStringLiteral("#,#") + QString(std::min(zeros, 15), QLatin1Char('0'));
    else
        out = QString(std::min(zeros, 15), QLatin1Char('0'));
    if (!decPart.isEmpty())
        out += QLatin1Char('.') + decPart;
    return out;
}

bool exportGridToXlsx(const GridView &view, const QString &path, QString *error)
{
    // The rows as the view shows them (sorted, filtered), each read from its table row.
    const GridProxyModel *model = view.gridModel();
    const GridTableModel *source = model->tableModel();
    const LocalTable *table = source->table();
    if (path.isEmpty()) {
        setError(error, QStringLiteral("Dosya adı boş."));
        return false;
    }
    // The +1 counts the header row, so 1048576 data rows would need 1048577 sheet rows and are
    // refused.
    if (model->rowCount() + 1 > kMaxRows) {
        setError(error, QStringLiteral("Satır sayısı Excel sınırını aşıyor."));
        return false;
    }

    // Shown columns in on-screen order.
    const QHeaderView *header = view.horizontalHeader();
    QList<int> columns;
    // v is the visual position and logicalIndex maps it to the model column, so columns holds
    // model columns in on-screen order.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (logical >= 0 && !header->isSectionHidden(logical))
            columns.append(logical);
    }

    QString loadError;
    const XlsxWriterLibrary *x = xlsxWriterLibrary(&loadError);
    if (!x) {
        // A library that cannot be loaded passes its own message on as the error.
        setError(error, loadError);
        return false;
    }

    const QByteArray file = QFile::encodeName(path);
    // Rows go out in order, so the workbook can stream them to disk instead of holding a large
    // grid's every cell in memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // Zip64 lets the archive grow past the classic zip size limits for very large grids.
    options.use_zip64 = LXW_TRUE;
    lxw_workbook *wb = x->workbook_new_opt(file.constData(), &options);
    if (!wb) {
        setError(error, QStringLiteral("Excel dosyası oluşturulamadı: %1").arg(path));
        return false;
    }
    lxw_worksheet *ws = x->workbook_add_worksheet(wb, nullptr);
    lxw_format *bold = x->workbook_add_format(wb);
    x->format_set_bold(bold);
    lxw_format *dateFmt = x->workbook_add_format(wb);
    x->format_set_num_format(dateFmt, "dd.mm.yyyy");
    lxw_format *timeFmt = x->workbook_add_format(wb);
    x->format_set_num_format(timeFmt, "hh:mm:ss");
    lxw_format *dateTimeFmt = x->workbook_add_format(wb);
    x->format_set_num_format(dateTimeFmt, "dd.mm.yyyy hh:mm:ss");
    QHash<QString, lxw_format *> numberFormats;
    // Returns null for a pattern that converts to nothing, leaving the default format. Formats are
    // keyed by the converted string, so patterns that convert alike share one workbook format.
    auto numberFormat = [&](const QString &pattern) -> lxw_format * {
        const QString f = excelNumberFormat(pattern);
        if (f.isEmpty())
            return nullptr;
        auto it = numberFormats.constFind(f);
        if (it != numberFormats.constEnd())
            return *it;
        lxw_format *fmt = x->workbook_add_format(wb);
        x->format_set_num_format(fmt, f.toUtf8().constData());
        numberFormats.insert(f, fmt);
        return fmt;
    };
    auto writeText = [&](int row, int col, const QString &text, lxw_format *fmt) {
        if (text.isEmpty())
            return;
        // Text past the cell limit is cut to 32767 UTF-16 units before the UTF-8 conversion; empty
        // text writes no cell at all.
        const QByteArray utf8 = text.left(kMaxCellText).toUtf8();
        x->worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col), utf8.constData(), fmt);
    };

    for (int k = 0; k < columns.size(); ++k) {
        const GridColumn &c = source->column(columns.at(k));
        writeText(0, k, c.headerText(), bold);
        // Uses about 7 px per character, kept between 6 and 80 characters, e.g. a 140 px column
        // gets 20 and a 20 px column gets 6.
        const double chars = std::clamp(view.columnWidth(columns.at(k)) / 7.0, 6.0, 80.0);
        x->worksheet_set_column(ws, lxw_col_t(k), lxw_col_t(k), chars, nullptr);
    }

    const int rows = model->rowCount();
    for (int r = 0; r < rows; ++r) {
        // Maps each shown row back through the proxy to its table row, so the view's sorting and
        // filter decide the order and the rows written.
        const int tr = model->mapToSource(model->index(r, 0)).row();
        const int outRow = r + 1;
        for (int k = 0; k < columns.size(); ++k) {
            const int col = columns.at(k);
            const GridColumn &c = source->column(col);
            const int field = source->fieldColumn(col);
            // Columns without a field, a missing table and null values all leave the cell empty.
            if (field < 0 || !table || table->isNull(tr, field))
                continue;
            switch (c.kind) {
            case ColumnKind::StatusIcon:
                // Status icons are written as their descriptions and check boxes as 1 or 0;
                // pictures and buttons are skipped before the storage switch.
                writeText(outRow, k, statusDescription(c.iconSet, table->value(tr, field)), nullptr);
                continue;
            case ColumnKind::CheckBox:
                x->worksheet_write_number(ws, lxw_row_t(outRow), lxw_col_t(k), table->boolValue(tr, field) ? 1 : 0,
                                          nullptr);
                continue;
            case ColumnKind::Picture:
            case ColumnKind::Button:
                continue;
            default:
                break;
            }
            // Other kinds are written by the field's storage type rather than its shown text, so a
            // number keeps its value and its displayFormat pattern.
            switch (table->storage(field)) {
            case StorageKind::Int:
            case StorageKind::Real:
                x->worksheet_write_number(ws, lxw_row_t(outRow), lxw_col_t(k), table->realValue(tr, field),
                                          numberFormat(table->field(field).displayFormat));
                break;
            case StorageKind::Date: {
                lxw_datetime dt = toLxw(table->value(tr, field).toDate(), QTime());
                x->worksheet_write_datetime(ws, lxw_row_t(outRow), lxw_col_t(k), &dt, dateFmt);
                break;
            }
            case StorageKind::Time: {
                lxw_datetime dt = toLxw(QDate(), table->value(tr, field).toTime());
                x->worksheet_write_datetime(ws, lxw_row_t(outRow), lxw_col_t(k), &dt, timeFmt);
                break;
            }
            case StorageKind::DateTime: {
                const QDateTime v = table->value(tr, field).toDateTime();
                lxw_datetime dt = toLxw(v.date(), v.time());
                x->worksheet_write_datetime(ws, lxw_row_t(outRow), lxw_col_t(k), &dt, dateTimeFmt);
                break;
            }
            case StorageKind::Bool:
                x->worksheet_write_boolean(ws, lxw_row_t(outRow), lxw_col_t(k), table->boolValue(tr, field), nullptr);
                break;
            case StorageKind::Bytes:
                break;
            case StorageKind::Text:
                writeText(outRow, k, table->textValue(tr, field), nullptr);
                break;
            }
        }
    }

    // workbook_close writes the file and frees the workbook, so wb is not used after it; on
    // failure the library's message is added after the path.
    const lxw_error err = x->workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        setError(
            error,
            QStringLiteral("Excel dosyası yazılamadı: %1 (%2)").arg(path, QString::fromUtf8(x->lxw_strerror(err))));
        return false;
    }
    return true;
}

} // namespace velkor
