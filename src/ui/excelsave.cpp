/*
 * Chains the save dialog, the check of the .xlsx path and the grid's own export; an empty result
 * at any step ends the call with an empty return.
 */
#include "ui/excelsave.h"

#include "common/messages.h"
#include "common/services.h"
#include "ui/gridexport.h"
#include "ui/gridview.h"

namespace velkor {

QString saveGridAsExcel(const GridView &grid)
{
    const QString chosen =
        services().saveFileName(QStringLiteral("Excel Kaydet"), QString(), QStringLiteral("Excel|*.xls*"));
    if (chosen.isEmpty())
        return {};
    const QString path = confirmedXlsxPath(chosen);
    if (path.isEmpty())
        return {};
    QString error;
    if (!grid.exportToExcel(path, &error)) {
        // An export that failed without a message of its own still gets one, naming the path.
        HataMesaji(error.isEmpty() ? QStringLiteral("Excel dosyası yazılamadı: %1").arg(path) : error);
        return {};
    }
    return path;
}

} // namespace velkor
