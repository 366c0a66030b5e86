/*
 * Gives tests pointers to the main window's controls and screens, found among the window's
 * children by type and object name. partOf does one lookup; when nothing matches, it records a
 * test failure that does not stop the test and returns null. MainWindowParts keeps a reference to
 * the window and fills one pointer member per control when it is built. Each member's name is also
 * the object name it searches for. The window must outlive the struct, and hizliSiparis looks up
 * its window anew on every call.
 */
#pragma once
// The main window's controls and screens as tests reach them: by their object names (the window
// keeps them to itself).

#include "account/accountwarning.h"
#include "account/cardpayment.h"
#include "account/previousorders.h"
#include "account/statement.h"
#include "app/mainwindow/mainwindow.h"
#include "basket/basket.h"
#include "basket/basketlines.h"
#include "catalogue/campaignproducts.h"
#include "catalogue/newproducts.h"
#include "catalogue/quickorder.h"
#include "catalogue/stocklist.h"
#include "notices/announcements.h"
#include "notices/documents.h"
#include "notices/gifresim.h"
#include "notices/marquee.h"
#include "ui/busyindicator.h"
#include "ui/counttabwidget.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace velkor::test {

// The window's child of that type and object name; a failure of the test when there is none.
template <class T>
T *partOf(const QObject &window, const char *name)
{
    // A match needs both the type T and exactly this object name; findChild searches all
    // descendants, not only direct children.
    T *part = window.findChild<T *>(QLatin1String(name));
    // ADD_FAILURE lets the test go on, so the caller gets null back and fails later, when it uses
    // the part.
    if (!part)
        ADD_FAILURE() << "the main window has no " << name;
    return part;
}

struct MainWindowParts
{
    // window is declared before every VELKOR_PART member, so it is already bound when their
    // initialisers run in declaration order.
    explicit MainWindowParts(const TForm1 &w)
        : window(w)
    {}

    // The quick order window, once it has been opened.
    QuickOrderWindow *hizliSiparis() const { return window.findChild<QuickOrderWindow *>(); }

    const TForm1 &window;
// #name turns the member's name into the object name it searches for, so renaming a member changes
// which control it finds.
#define VELKOR_PART(Type, name) Type *name = partOf<Type>(window, #name)
    // These initialisers run only once, when the struct is built, so a control the window adds
    // later stays null in that instance.
    VELKOR_PART(QFrame, Panel1);
    VELKOR_PART(QLabel, kullanicilbl);
    VELKOR_PART(QLabel, cariadilbl);
    VELKOR_PART(QLabel, saticilbl);
    VELKOR_PART(TGifResim, GifResim1);
    VELKOR_PART(QToolButton, Button3);
    VELKOR_PART(QMenu, Genelmenu);
    VELKOR_PART(QAction, HizliSiparis1);
    VELKOR_PART(QAction, M1);
    VELKOR_PART(QAction, N4);
    VELKOR_PART(QAction, websiteMenuItem);
    VELKOR_PART(QAction, G1);
    VELKOR_PART(QAction, R1);
    VELKOR_PART(QLineEdit, araedit);
    VELKOR_PART(QToolButton, SpeedButton2);
    VELKOR_PART(QToolButton, SpeedButton1);
    VELKOR_PART(QPushButton, musteritus);
    VELKOR_PART(QLabel, Label9);
    VELKOR_PART(QComboBox, comdepartman);
    VELKOR_PART(BusyIndicator, gifstokara);
    VELKOR_PART(BusyIndicator, gifyeniler);
    VELKOR_PART(BusyIndicator, gifkampanyali);
    VELKOR_PART(BusyIndicator, gifduyuru);
    VELKOR_PART(BusyIndicator, gifoncekiler);
    VELKOR_PART(BusyIndicator, gifdosyalar);
    VELKOR_PART(BusyIndicator, gifekstre);
    VELKOR_PART(CountTabWidget, sPageControl1);
    VELKOR_PART(StockListScreen, sstoklistesi);
    VELKOR_PART(BasketScreen, ssepet);
    VELKOR_PART(PreviousOrdersScreen, sonceki);
    VELKOR_PART(StatementScreen, sccariekstre);
    VELKOR_PART(NewProductsScreen, syeniler);
    VELKOR_PART(CampaignProductsScreen, skampanyali);
    VELKOR_PART(AnnouncementsScreen, sTabSheetduyuru);
    // Looked up as a plain QWidget, since only its place in the page control is used, through
    // indexOf and tabCount.
    VELKOR_PART(QWidget, sTabbakiyeler);
    VELKOR_PART(CardPaymentScreen, ss);
    VELKOR_PART(DocumentsScreen, tabdosya);
    VELKOR_PART(SepetSatirlari, sepetSatirlari);
    VELKOR_PART(CariBakiyeUyarisi, cariBakiyeUyarisi);
    VELKOR_PART(QFrame, Panel3);
    VELKOR_PART(TMarquee, kayanyazi);
    VELKOR_PART(TMarquee, RealTimeMarquee1);
#undef VELKOR_PART
};

} // namespace velkor::test
