/*
 * Helpers run after a table load: formatting float columns as money, and checking whether rows
 * exist or any row is ticked.
 */
#include "common/tablehelpers.h"

#include "common/numbers.h"

namespace velkor {

void SayiAlanlariniBicimle(LocalTable &table)
{
    table.disableControls();
    for (int c = 0; c < table.columnCount(); ++c)
        if (table.field(c).type == FieldType::Float)
            table.setDisplayFormat(c, QString::fromLatin1(kMoneyPattern));
    table.enableControls();
}

bool KayitVarmi(const LocalTable &table)
{
    return table.isOpen() && table.rowCount() > 0;
}

bool SeciliVarmi(LocalTable &table)
{
    if (!KayitVarmi(table))
        return false;
    const int sec = table.fieldIndex(QStringLiteral("SEC"));
    table.first();
    while (!table.eof()) {
        // Without a SEC column the walk still runs to the end, leaving the cursor past the last
        // row, and answers false.
        if (sec >= 0) {
            bool ok = false;
            const double v = table.value(table.currentRow(), sec).toDouble(&ok);
            if (ok && v == 1.0)
                return true;
        }
        table.next();
    }
    return false;
}

} // namespace velkor
