#include "catalogue/newproducts.h"

#include "catalogue/newproductscolumns.h"

namespace velkor {

NewProductsScreen::NewProductsScreen(QWidget *parent)
    : TableScreen(QStringLiteral("syeniler"), QStringLiteral("YENILER"), QStringLiteral("cxGrid6"), YeniStoklarKolonlari(), QStringLiteral("Yeni Stoklar"), parent)
{
}

} // namespace velkor
