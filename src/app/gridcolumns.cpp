/*
 * Maps each main-window grid to the object name its view is found by and to the columns the frame
 * itself declares for it. Both functions switch over all four MainGrid values. Each column list is
 * a braced GridColumn record passed through one of two lambdas: one sets a text alignment, the
 * other turns the record into a centred status-icon column with a given icon set.
 */
#include "app/gridcolumns.h"

namespace velkor {

QString mainGridObjectName(MainGrid grid)
{
    switch (grid) {
    case MainGrid::Stok: return QStringLiteral("cxGrid1");
    case MainGrid::Sepet: return QStringLiteral("cxGrid2");
    case MainGrid::Yeniler: return QStringLiteral("cxGrid6");
    case MainGrid::Kampanyali: return QStringLiteral("cxkampanyali");
    }
    // Reached only for a value outside the enum (for example one cast from an integer); the caller
    // then gets an empty name.
    return {};
}

GridColumns mainGridColumns(MainGrid grid)
{
    // name, field, caption, shown, offered, weight (alignment and kind where they matter)
    const Qt::Alignment number = Qt::AlignRight | Qt::AlignVCenter;
    // Takes the record by value so the braced literal can be adjusted and returned; an icon column
    // is always centred, whatever alignment it had before.
    const auto icon = [](GridColumn c, StatusIconSet set) {
        c.kind = ColumnKind::StatusIcon;
        c.iconSet = set;
        c.alignment = Qt::AlignCenter;
        return c;
    };
    const auto aligned = [](GridColumn c, Qt::Alignment a) {
        c.alignment = a;
        return c;
    };
    switch (grid) {
    case MainGrid::Stok:
        // In every list here a column with an empty caption is hidden and not offered, so the
        // chooser never lists a captionless column. The price column has weight 2 and all others
        // have 1.
        return {
            icon({"cxGrid1DBTableView1DURUM", "DURUM", "Durum", true, true, 1}, StatusIconSet::StockStatus),
            aligned({"cxGrid1DBTableView1KALAN", "KALAN", "", false, false, 1}, number),
            aligned({"cxGrid1DBTableView1ALINANSIPARIS", "ALINANSIPARIS", "", false, false, 1}, number),
            aligned({"cxGrid1DBTableView1VERILENSIPARIS", "VERILENSIPARIS", "", false, false, 1}, number),
            aligned({"cxGrid1DBTableView1KAMPFIYAT", "KAMPFIYAT", "Kampanyalı Fiyat", true, true, 2}, number),
            icon({"cxGrid1DBTableView1K", "K", "Kampanyalı", true, true, 1}, StatusIconSet::Campaign),
        };
    case MainGrid::Sepet:
        return {
            icon({"cxGridDBTableView1DURUM", "DURUM", "Durum", true, true, 1}, StatusIconSet::StockStatus),
            aligned({"cxGridDBTableView1KALAN", "KALAN", "Kalan", false, false, 1}, number),
        };
    case MainGrid::Yeniler:
        return {
            aligned({"cxGridDBColumn19", "KALAN", "", false, false, 1}, number),
            aligned({"cxGridDBColumn22", "ALINANSIPARIS", "", false, false, 1}, number),
            aligned({"cxGridDBColumn23", "VERILENSIPARIS", "", false, false, 1}, number),
            icon({"cxGridDBTableView5K", "K", "Kampanyalı", true, true, 1}, StatusIconSet::CampaignOnly),
            aligned({"cxGridDBTableView5KAMPFIYAT", "KAMPFIYAT", "Kampanyalı Fiyatı", true, true, 2}, number),
        };
    case MainGrid::Kampanyali:
        return {
            aligned({"cxGridDBColumnKALAN", "KALAN", "", false, false, 1}, number),
            aligned({"cxGridDBColumn49", "ALINANSIPARIS", "", false, false, 1}, number),
            aligned({"cxGridDBColumn50", "VERILENSIPARIS", "", false, false, 1}, number),
            icon({"cxGridDBColumn53", "K", "Kampanyalı", true, true, 1}, StatusIconSet::Campaign),
            icon({"cxGridDBColumn57", "DURUM", "Durum", true, true, 1}, StatusIconSet::StockStatus),
        };
    }
    // As with the object name, an out-of-range value gives an empty list.
    return {};
}

} // namespace velkor
