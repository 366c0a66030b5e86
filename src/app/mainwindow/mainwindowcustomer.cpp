// The main window's customer switch for representatives ("Başka Cari Seç").

#include "app/mainwindow/mainwindow.h"

#include "account/accountwarning.h"
#include "account/customerchoice.h"
#include "account/previousorders.h"
#include "account/statement.h"
#include "basket/basket.h"
#include "catalogue/campaignproducts.h"
#include "catalogue/newproducts.h"
#include "catalogue/stocklist.h"
#include "notices/noticestartloads.h"
#include "ui/counttabwidget.h"

#include <QLineEdit>

namespace velkor {

void TForm1::musteritusClick()
{
    BaskaCariSec();
}

void TForm1::BaskaCariSec()
{
    if (const std::optional<SecilenCari> secilen = cariSec(bagc, sbilgi, this))
        m_session.setCustomer(*secilen);
    // The header shows the (possibly new) customer, and that customer's basket.
    AnaBilgiAl();
    ssepet->SepetAl();
    // The lists with the previous customer's rows and prices, and its overdue warning, go; loads
    // of the previous customer still on their way are dropped when they arrive.
    sstoklistesi->clearRows();
    sonceki->clearRows();
    sccariekstre->clearRows();
    syeniler->clearRows();
    skampanyali->clearRows();
    m_accountWarning->cariDegisti();
    // The counts in the tab corners are the new customer's.
    m_notices->reloadBalloons();
    sPageControl1->setTabCaption(sstoklistesi, QStringLiteral("0=Stok Listesi"));
    sPageControl1->setCurrentWidget(sstoklistesi);
    araedit->selectAll();
    araedit->setFocus();
}

} // namespace velkor
