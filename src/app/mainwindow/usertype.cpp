#include "app/mainwindow/usertype.h"

#include "basket/basketcolumns.h"
#include "catalogue/campaigncolumns.h"
#include "catalogue/newproductscolumns.h"
#include "catalogue/stocklistcolumns.h"
#include "ui/counttabwidget.h"
#include "ui/gridview.h"

#include <QAction>
#include <QWidget>

namespace velkor {

QString mainGridObjectName(MainGrid grid)
{
    switch (grid) {
    case MainGrid::Stok:
        return QStringLiteral("cxGrid1");
    case MainGrid::Sepet:
        return QStringLiteral("cxGrid2");
    case MainGrid::Yeniler:
        return QStringLiteral("cxGrid6");
    case MainGrid::Kampanyali:
        return QStringLiteral("cxkampanyali");
    }
    return {};
}

GridColumns mainGridColumns(MainGrid grid)
{
    switch (grid) {
    case MainGrid::Stok:
        return StokListesiKolonlari();
    case MainGrid::Sepet:
        return SepetKolonlari();
    case MainGrid::Yeniler:
        return YeniStoklarKolonlari();
    case MainGrid::Kampanyali:
        return KampanyaliStoklarKolonlari();
    }
    return {};
}

UserTypeAdjustment userTypeAdjustment(int musteriTipi)
{
    UserTypeAdjustment a;
    switch (musteriTipi) {
    case 1:
    case 2:
        a.otherCustomerButtonVisible = true;
        a.reportsVisible = true;
        for (MainGrid g : {MainGrid::Stok, MainGrid::Sepet, MainGrid::Yeniler, MainGrid::Kampanyali})
            a.columns.append({g, QStringLiteral("KALAN"), true, true});
        for (MainGrid g : {MainGrid::Stok, MainGrid::Yeniler, MainGrid::Kampanyali}) {
            a.columns.append({g, QStringLiteral("ALINANSIPARIS"), true, true});
            a.columns.append({g, QStringLiteral("VERILENSIPARIS"), true, true});
        }
        break;
    case 3:
        a.reportsVisible = false;
        a.columns.append({MainGrid::Sepet, QStringLiteral("DURUM"), false, false});
        break;
    case 4:
        a.reportsVisible = false;
        a.hideCampaignTab = true;
        for (MainGrid g : {MainGrid::Stok, MainGrid::Yeniler}) {
            a.columns.append({g, QStringLiteral("KAMPFIYAT"), false, false});
            a.columns.append({g, QStringLiteral("K"), false, false});
        }
        break;
    default:
        break;
    }
    return a;
}

void applyUserType(int musteriTipi, const UserTypeControls &c)
{
    const UserTypeAdjustment a = userTypeAdjustment(musteriTipi);
    if (a.otherCustomerButtonVisible && c.musteritus)
        c.musteritus->setVisible(*a.otherCustomerButtonVisible);
    if (a.reportsVisible && c.raporlar)
        c.raporlar->setVisible(*a.reportsVisible);
    if (a.hideCampaignTab && c.pages && c.campaignTab)
        c.pages->setPageVisible(c.campaignTab, false);
    for (const ColumnChange &change : a.columns) {
        GridView *grid = nullptr;
        switch (change.grid) {
        case MainGrid::Stok:
            grid = c.stok;
            break;
        case MainGrid::Sepet:
            grid = c.sepet;
            break;
        case MainGrid::Yeniler:
            grid = c.yeniler;
            break;
        case MainGrid::Kampanyali:
            grid = c.kampanyali;
            break;
        }
        if (!grid)
            continue;
        grid->setColumnShown(change.field, change.shown);
        grid->setColumnOffered(change.field, change.offered);
    }
}

} // namespace velkor
