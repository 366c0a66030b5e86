#pragma once
// The new products tab "Yeni Stoklar" (`syeniler`): the products the distributor marks as new,
// with the customer's prices (YenilerVer2), loaded again each time the tab is shown; the caption
// becomes "N=Yeni Stoklar". A double-click opens the product (its basket line when it is in the
// basket), through the main window's list entry.

#include "catalogue/productlistscreen.h"

namespace velkor {

class NewProductsScreen : public ProductListScreen
{
    Q_OBJECT
public:
    explicit NewProductsScreen(Session &session, QWidget *parent = nullptr);

    // Handlers and steps, by their names.
    void syenilerShow() { listeyiYukle(); }
    void YenileriAl() { listeyiYukle(); }
    void YenilerGridDuzenle() { gridDuzenle(); }
};

} // namespace velkor
