#include "catalogue/campaignproducts.h"

#include "catalogue/campaigncolumns.h"

namespace velkor {

CampaignProductsScreen::CampaignProductsScreen(QWidget *parent)
    : TableScreen(QStringLiteral("skampanyali"), QStringLiteral("kampstok"), QStringLiteral("cxkampanyali"), KampanyaliStoklarKolonlari(), QStringLiteral("Kampanyalı"), parent)
{
}

} // namespace velkor
