/*
 * Sets up the campaign tab as a ProductListScreen filled by KampanyaliVer2, and keeps the widths
 * fixed on resize while its grid is disabled.
 */
#include "catalogue/campaignproducts.h"

#include "catalogue/campaigncolumns.h"
#include "link/servermethodsclient.h"
#include "ui/gridview.h"

namespace velkor {

CampaignProductsScreen::CampaignProductsScreen(Session &session, QWidget *parent)
    : ProductListScreen(
          session, QStringLiteral("skampanyali"), QStringLiteral("kampstok"), QStringLiteral("cxkampanyali"),
          KampanyaliStoklarKolonlari(), QStringLiteral("Kampanyalı"), QStringLiteral("cxGridDBColumn25"),
          [](TServerMethods1Client &c, int carino, int musteriTipi, LocalTable &t) {
              // Unlike the new products tab, the campaign list is also asked with the customer
              // type.
              c.KampanyaliVer2(carino, musteriTipi, t);
          },
          parent)
{}

bool CampaignProductsScreen::layoutOnResize() const
{
    return grid()->isEnabled();
}

} // namespace velkor
