// The main window's customer switch for representatives ("Başka Cari Seç") and the basket
// reload it ends with.

#include "app/mainwindow.h"

#include "account/customerchoice.h"
#include "server/callshapes.h"
#include "ui/counttabwidget.h"
#include "ui/gridview.h"
#include "ui/tabload.h"

#include <QLineEdit>

namespace velkor {

void TForm1::musteritusClick()
{
    BaskaCariSec();
}

void TForm1::BaskaCariSec()
{
    {
        Tseccari window(bagc, sbilgi, this);
        window.SepetSayisiYaz();
        window.TusSonuclari();
        window.exec(); // the result does not matter: the record holds whoever is chosen now
    }
    // The header shows the (possibly new) customer.
    AnaBilgiAl();
    // That customer's basket.
    if (SepetAl)
        SepetAl(*this);
    // The stock list belonged to the previous customer.
    if (stok.isOpen())
        stok.clearRows();
    sPageControl1->setTabCaption(sstoklistesi, QStringLiteral("0=Stok Listesi"));
    sPageControl1->setCurrentWidget(sstoklistesi);
    araedit->selectAll();
    araedit->setFocus();
}

void sepetiYukle(TForm1 &w)
{
    // The basket's load in the background; the basket screen refines it (totals, columns).
    if (!w.sepetYukleme) {
        w.sepetYukleme = new TabLoad(TabLoad::forGrid(w.cxGrid2, nullptr),
                                     [&w](LocalTable &table) {
                                         return !ClonedCall(w.bagc, LinkMessage::Quiet,
                                                            [&](TServerMethods1Client &c) {
                                                                c.SepetVer2(w.sbilgi.CARINO(), table);
                                                            });
                                     },
                                     &w);
        w.sepetYukleme->setCaptionTitle(QStringLiteral("Sepet"));
        w.sepetYukleme->setCaption = [&w](const QString &caption) { w.sPageControl1->setTabCaption(w.ssepet, caption); };
    }
    w.sepetYukleme->start();
}

} // namespace velkor
