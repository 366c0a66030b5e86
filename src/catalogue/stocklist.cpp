#include "catalogue/stocklist.h"

#include "catalogue/stocklistcolumns.h"

namespace velkor {

StockListScreen::StockListScreen(QWidget *parent)
    : TableScreen(QStringLiteral("sstoklistesi"), QStringLiteral("stok"), QStringLiteral("cxGrid1"), StokListesiKolonlari(), QStringLiteral("Stok Listesi"), parent)
{
}

} // namespace velkor
