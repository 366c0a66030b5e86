#pragma once
// The campaign products tab ("Kampanyalı Stoklar").

#include "ui/tablescreen.h"

namespace velkor {

class CampaignProductsScreen : public TableScreen
{
    Q_OBJECT
public:
    explicit CampaignProductsScreen(QWidget *parent = nullptr);
};

} // namespace velkor
