#pragma once
// The campaign products tab "Kampanyalı Stoklar" (`skampanyali`): the products on campaign with
// their campaign price and the list price before it (KampanyaliVer2, asked with the customer
// number and the customer type), loaded again each time the tab is shown; the caption becomes
// "N=Kampanyalı". The widths follow a resize only while the grid is enabled (not during a load).
// Customers of type 4 never see this tab (the main window hides it).

#include "catalogue/productlistscreen.h"

namespace velkor {

class CampaignProductsScreen : public ProductListScreen
{
    Q_OBJECT
public:
    explicit CampaignProductsScreen(Session &session, QWidget *parent = nullptr);

    // Handlers and steps, by their names.
    void skampanyaliShow() { listeyiYukle(); }
    void KampanyalilariAl() { listeyiYukle(); }
    void KampanyaliGridDuzenle() { gridDuzenle(); }

protected:
    bool layoutOnResize() const override;
};

} // namespace velkor
