/*
 * Sets up the new products tab as a ProductListScreen filled by YenilerVer2.
 */
#include "catalogue/newproducts.h"

#include "catalogue/newproductscolumns.h"
#include "link/servermethodsclient.h"

namespace velkor {

// The loader ignores the customer type it is given; only the customer number reaches YenilerVer2.
NewProductsScreen::NewProductsScreen(Session &session, QWidget *parent)
    : ProductListScreen(
          session, QStringLiteral("syeniler"), QStringLiteral("YENILER"), QStringLiteral("cxGrid6"),
          YeniStoklarKolonlari(), QStringLiteral("Yeni Stoklar"), QStringLiteral("cxGridDBColumn1"),
          [](TServerMethods1Client &c, int carino, int, LocalTable &t) { c.YenilerVer2(carino, t); }, parent)
{}

} // namespace velkor
