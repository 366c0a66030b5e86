/*
 * Turns a user type number into a plain list of changes and then applies that list to the main
 * window's controls. userTypeAdjustment only builds data: two optional visibility flags, a
 * campaign-tab flag and per-grid column changes, so no widgets are involved until then.
 * applyUserType maps each change's MainGrid onto the matching GridView of UserTypeControls and
 * skips any control that is null. mainGridObjectName and mainGridColumns give the object name and
 * the column declaration of each grid.
 */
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
    case MainGrid::StockList:
        return QStringLiteral("cxGrid1");
    case MainGrid::Basket:
        return QStringLiteral("cxGrid2");
    case MainGrid::NewProducts:
        return QStringLiteral("cxGrid6");
    case MainGrid::CampaignProducts:
        return QStringLiteral("cxkampanyali");
    }
    // Reached only for a value outside the four enumerators, which gives an empty name.
    return {};
}

GridColumns mainGridColumns(MainGrid grid)
{
    switch (grid) {
    case MainGrid::StockList:
        return StokListesiKolonlari();
    case MainGrid::Basket:
        return SepetKolonlari();
    case MainGrid::NewProducts:
        return YeniStoklarKolonlari();
    case MainGrid::CampaignProducts:
        return KampanyaliStoklarKolonlari();
    }
    return {};
}

UserTypeAdjustment userTypeAdjustment(int musteriTipi)
{
    // Fields left unset stay nullopt or false, so applyUserType leaves those controls as they are;
    // a type outside 1..4 gives an empty adjustment.
    UserTypeAdjustment a;
    switch (musteriTipi) {
    case 1:
    case 2:
        a.otherCustomerButtonVisible = true;
        a.reportsVisible = true;
        // KALAN goes into all four grids, while the two order columns skip the basket: for type 1
        // or 2 this gives 4 + 3 × 2 = 10 column changes, each shown and offered.
        for (MainGrid g : {MainGrid::StockList, MainGrid::Basket, MainGrid::NewProducts, MainGrid::CampaignProducts})
            a.columns.append({g, QStringLiteral("KALAN"), true, true});
        for (MainGrid g : {MainGrid::StockList, MainGrid::NewProducts, MainGrid::CampaignProducts}) {
            a.columns.append({g, QStringLiteral("ALINANSIPARIS"), true, true});
            a.columns.append({g, QStringLiteral("VERILENSIPARIS"), true, true});
        }
        break;
    case 3:
        a.reportsVisible = false;
        a.columns.append({MainGrid::Basket, QStringLiteral("DURUM"), false, false});
        break;
    case 4:
        a.reportsVisible = false;
        // Type 4 also drops KAMPFIYAT and K from the stock list and the new products, neither
        // shown nor offered; the campaign grid is left alone because its tab is hidden.
        a.hideCampaignTab = true;
        for (MainGrid g : {MainGrid::StockList, MainGrid::NewProducts}) {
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
    // The optional is tested for presence, not for its value, so a set false still reaches the
    // control and hides it.
    if (a.otherCustomerButtonVisible && c.musteritus)
        c.musteritus->setVisible(*a.otherCustomerButtonVisible);
    if (a.reportsVisible && c.reports)
        c.reports->setVisible(*a.reportsVisible);
    if (a.hideCampaignTab && c.pages && c.campaignTab)
        c.pages->setPageVisible(c.campaignTab, false);
    for (const ColumnChange &change : a.columns) {
        GridView *grid = nullptr;
        switch (change.grid) {
        case MainGrid::StockList:
            grid = c.stockList;
            break;
        case MainGrid::Basket:
            grid = c.basket;
            break;
        case MainGrid::NewProducts:
            grid = c.newProducts;
            break;
        case MainGrid::CampaignProducts:
            grid = c.campaignProducts;
            break;
        }
        // A grid the window does not pass in leaves its changes unapplied rather than failing.
        if (!grid)
            continue;
        grid->setColumnShown(change.field, change.shown);
        grid->setColumnOffered(change.field, change.offered);
    }
}

} // namespace velkor
