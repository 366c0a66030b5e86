#pragma once
// How the main window adapts to the kind of user after the login: representatives (types 1 and 2)
// see stock quantities, open orders and the reports; customers of type 3 lose the basket's stock
// status; customers of type 4 never see campaigns. Other types change nothing.

#include "ui/gridcolumn.h"

#include <QList>
#include <QString>
#include <optional>

class QAction;
class QWidget;

namespace velkor {

class CountTabWidget;
class GridView;

// The grids of the main window whose columns depend on the user type.
enum class MainGrid { StockList, Basket, NewProducts, CampaignProducts };

QString mainGridObjectName(MainGrid grid);
// The grid's column declaration, as its screen makes it.
GridColumns mainGridColumns(MainGrid grid);

struct ColumnChange
{
    MainGrid grid;
    QString field;
    bool shown = false;
    bool offered = false; // in the column chooser

    bool operator==(const ColumnChange &) const = default;
};

struct UserTypeAdjustment
{
    std::optional<bool> otherCustomerButtonVisible; // "Başka Cari Seç"
    std::optional<bool> reportsVisible;             // "Raporlar" of the general menu
    bool hideCampaignTab = false;
    QList<ColumnChange> columns;

    bool isEmpty() const
    {
        return !otherCustomerButtonVisible && !reportsVisible && !hideCampaignTab && columns.isEmpty();
    }
};

// The changes for user type `musteriTipi`.
UserTypeAdjustment userTypeAdjustment(int musteriTipi);

// The controls of the main window the adjustment touches.
struct UserTypeControls
{
    QWidget *musteritus = nullptr; // "Başka Cari Seç"
    QAction *reports = nullptr;    // "Raporlar" of the general menu
    CountTabWidget *pages = nullptr;
    QWidget *campaignTab = nullptr;
    GridView *stockList = nullptr;
    GridView *basket = nullptr;
    GridView *newProducts = nullptr;
    GridView *campaignProducts = nullptr;
};

// Applies the adjustment of `musteriTipi` to the controls. Null controls are skipped.
void applyUserType(int musteriTipi, const UserTypeControls &controls);

} // namespace velkor
