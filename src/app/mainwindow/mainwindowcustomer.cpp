// The main window's customer switch for representatives ("Başka Cari Seç").

#include "app/mainwindow/mainwindow.h"

#include "account/customerchoice.h"
#include "account/previousorders.h"
#include "account/statement.h"
#include "basket/basket.h"
#include "catalogue/stocklist.h"
#include "ui/counttabwidget.h"

#include <QLineEdit>

namespace velkor {

void TForm1::musteritusClick()
{
    BaskaCariSec();
}

void TForm1::BaskaCariSec()
{
    if (const std::optional<SecilenCari> secilen = cariSec(session.bagc, session.record(), this))
        session.setCustomer(*secilen);
    // The header shows the (possibly new) customer, and that customer's basket.
    AnaBilgiAl();
    ssepet->SepetAl();
    // The stock list, the previous orders and the statement belonged to the previous customer.
    sstoklistesi->clearRows();
    sonceki->clearRows();
    sccariekstre->clearRows();
    sPageControl1->setTabCaption(sstoklistesi, QStringLiteral("0=Stok Listesi"));
    sPageControl1->setCurrentWidget(sstoklistesi);
    araedit->selectAll();
    araedit->setFocus();
}

} // namespace velkor
