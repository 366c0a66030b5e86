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
    return {};
}

QList<FrameColumn> mainGridColumns(MainGrid grid)
{
    // name, field, caption, shown, offered, weight
    switch (grid) {
    case MainGrid::Stok:
        return {
            {"cxGrid1DBTableView1DURUM", "DURUM", "Durum", true, true, 1},
            {"cxGrid1DBTableView1KALAN", "KALAN", "", false, false, 1},
            {"cxGrid1DBTableView1ALINANSIPARIS", "ALINANSIPARIS", "", false, false, 1},
            {"cxGrid1DBTableView1VERILENSIPARIS", "VERILENSIPARIS", "", false, false, 1},
            {"cxGrid1DBTableView1KAMPFIYAT", "KAMPFIYAT", "Kampanyalı Fiyat", true, true, 2},
            {"cxGrid1DBTableView1K", "K", "Kampanyalı", true, true, 1},
        };
    case MainGrid::Sepet:
        return {
            {"cxGridDBTableView1DURUM", "DURUM", "Durum", true, true, 1},
            {"cxGridDBTableView1KALAN", "KALAN", "Kalan", false, false, 1},
        };
    case MainGrid::Yeniler:
        return {
            {"cxGridDBColumn19", "KALAN", "", false, false, 1},
            {"cxGridDBColumn22", "ALINANSIPARIS", "", false, false, 1},
            {"cxGridDBColumn23", "VERILENSIPARIS", "", false, false, 1},
            {"cxGridDBTableView5K", "K", "Kampanyalı", true, true, 1},
            {"cxGridDBTableView5KAMPFIYAT", "KAMPFIYAT", "Kampanyalı Fiyatı", true, true, 2},
        };
    case MainGrid::Kampanyali:
        return {
            {"cxGridDBColumnKALAN", "KALAN", "", false, false, 1},
            {"cxGridDBColumn49", "ALINANSIPARIS", "", false, false, 1},
            {"cxGridDBColumn50", "VERILENSIPARIS", "", false, false, 1},
            {"cxGridDBColumn53", "K", "Kampanyalı", true, true, 1},
            {"cxGridDBColumn57", "DURUM", "Durum", true, true, 1},
        };
    }
    return {};
}

} // namespace velkor
