/*
 * Folds text into a Turkish case-free key, then scans a model's rows from a start row, wrapping
 * round, for the first cell whose key begins with the typed key.
 */
#include "ui/incrementalsearch.h"

#include "ui/gridtablemodel.h"

namespace velkor {

QString searchKey(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        switch (ch.unicode()) {
        case 0x0069: // i
        case 0x0131: // ı
        case 0x0130: // İ
            out.append(QLatin1Char('I'));
            break;
        default:
            out.append(ch.toUpper());
            break;
        }
    }
    return out;
}

int findIncremental(const QAbstractItemModel &model, int column, int fromRow, const QString &typed)
{
    const int rows = model.rowCount();
    if (typed.isEmpty() || rows == 0 || column < 0 || column >= model.columnCount())
        return -1;
    const QString key = searchKey(typed);
    const int start = fromRow < 0 || fromRow >= rows ? 0 : fromRow;
    const int kind = model.index(start, column).data(GridTableModel::KindRole).toInt();
    // The role is chosen once, from the start row's kind, and used for every row scanned.
    const int role = kind == int(ColumnKind::Text) ? int(Qt::DisplayRole) : int(GridTableModel::FilterKeyRole);
    for (int i = 0; i < rows; ++i) {
        // Example: with five rows and a start at row 3, the rows are visited as 3, 4, 0, 1, 2.
        const int r = (start + i) % rows;
        const QString cell = model.index(r, column).data(role).toString();
        if (searchKey(cell).startsWith(key))
            return r;
    }
    return -1;
}

} // namespace velkor
