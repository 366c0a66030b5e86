/*
 * The previous orders tab is a TableScreen whose host reloads the session customer's orders on
 * each show. A context menu and double-click open the focused order's detail through a separate
 * BackgroundLoad, which joins the host's busy group and shares its link pause. The reorder
 * callback is optional: setTekrarSiparis both shows the menu action and is passed on to each
 * detail window.
 */
#include "account/previousorders.h"

#include "account/allorders.h"
#include "account/balances.h"
#include "account/orderdetail.h"
#include "account/previousorderscolumns.h"

#include "common/localtable.h"
#include "link/backgroundload.h"
#include "link/servermethodsclient.h"
#include "link/session.h"
#include "ui/gridview.h"

#include <QAction>
#include <QMenu>

namespace velkor {

PreviousOrdersScreen::PreviousOrdersScreen(Session &session, QWidget *parent)
    // No title: a load leaves the tab's caption as it is.
    : TableScreen(QStringLiteral("sonceki"), QStringLiteral("ONCEKILER"), QStringLiteral("cxGrid3"),
                  OncekiSiparisKolonlari(), QString(), parent)
    , m_session(session)
    , m_ayrintiYukleme(new BackgroundLoad(this))
{
    // The columns are fitted to their content after each load (tableShown).
    GridView *g = grid();
    g->setFooterShown(true);
    g->setContextMenuPolicy(Qt::CustomContextMenu);

    poponceki = new QMenu(this);
    poponceki->setObjectName(QStringLiteral("poponceki"));
    S1 = poponceki->addAction(QStringLiteral("Siparişi İncele"));
    S1->setObjectName(QStringLiteral("S1"));
    m_ayrac1 = poponceki->addSeparator();
    SipariBakiyeleriniz1 = poponceki->addAction(QStringLiteral("Sipariş Bakiyeleriniz"));
    SipariBakiyeleriniz1->setObjectName(QStringLiteral("SipariBakiyeleriniz1"));
    m_ayrac2 = poponceki->addSeparator();
    T1 = poponceki->addAction(QStringLiteral("Tüm Siparişler"));
    T1->setObjectName(QStringLiteral("T1"));
    TekrarSiparis1 = poponceki->addAction(QStringLiteral("Tekrar Sipariş Ver"));
    TekrarSiparis1->setObjectName(QStringLiteral("TekrarSiparis1"));
    // The reorder action is moved above the first separator, so it follows "Siparişi İncele".
    poponceki->insertAction(m_ayrac1, TekrarSiparis1);
    TekrarSiparis1->setVisible(false); // until the quick order window is installed (setTekrarSiparis)
    connect(TekrarSiparis1, &QAction::triggered, this, &PreviousOrdersScreen::TekrarSiparis1Click);

    // The menu opens at the click point, mapped to global coordinates through the grid's viewport.
    connect(g, &QWidget::customContextMenuRequested, this,
            [this, g](const QPoint &pos) { poponceki->popup(g->viewport()->mapToGlobal(pos)); });
    connect(S1, &QAction::triggered, this, &PreviousOrdersScreen::S1Click);
    connect(SipariBakiyeleriniz1, &QAction::triggered, this, &PreviousOrdersScreen::SipariBakiyeleriniz1Click);
    connect(T1, &QAction::triggered, this, &PreviousOrdersScreen::T1Click);
    connect(g, &GridView::rowDoubleClicked, this, &PreviousOrdersScreen::cxGridDBTableView2DblClick);
    // An order's detail being fetched shows on the tab as the list's load does.
    host().addToBusyGroup(m_ayrintiYukleme);
}

void PreviousOrdersScreen::setLinkPause(Pause pause)
{
    // The pause is stored and given to both the detail loader and the list loader, so detail and
    // list loads wait alike.
    m_pause = pause;
    m_ayrintiYukleme->setLinkPause(pause);
    host().loader().setLinkPause(std::move(pause));
}

void PreviousOrdersScreen::shown()
{
    soncekiShow();
}

void PreviousOrdersScreen::soncekiShow()
{
    // The customer number is captured when the load is asked for. The filter below compares it
    // again once the rows arrive.
    const int carino = m_session.record().CARINO();
    host().load(
        m_session.bagc, [carino](TServerMethods1Client &c, LocalTable &t) { c.OncekiSiparisler(carino, t); },
        // Rows of a customer the session no longer acts for are not shown.
        [this, carino](LocalTable &) { return carino == m_session.record().CARINO(); });
}

void PreviousOrdersScreen::tableShown()
{
    GridView *g = grid();
    // After the fit, the two note columns are fixed at 200, overriding their fitted widths.
    g->bestFit();
    g->setColumnWidth(QStringLiteral("VERENINNOTU"), 200);
    g->setColumnWidth(QStringLiteral("ALANNOTU"), 200);
}

void PreviousOrdersScreen::S1Click()
{
    // One order's detail at a time: a second double-click while it loads does nothing.
    if (m_ayrintiYukleme->isLoading())
        return;
    // With no focused row, or one outside the table, nothing opens.
    const int row = grid()->focusedTableRow();
    const LocalTable &t = table();
    if (row < 0 || row >= t.rowCount())
        return;
    const int idno = int(t.intValue(row, t.fieldIndex(QStringLiteral("IDNO"))));
    // The reorder wrapper captures this order's idno, so the window reorders the order it shows
    // even if the focus moves. It passes nullptr when no reorder is installed, which keeps the
    // window's button hidden.
    SiparisGoster(*m_ayrintiYukleme, m_session.bagc, m_session.record().CARINO(), idno, window(),
                  m_tekrarSiparis ? std::function<void()>([this, idno] { m_tekrarSiparis(idno); }) : nullptr);
}

void PreviousOrdersScreen::setTekrarSiparis(std::function<void(int idno)> reorder)
{
    m_tekrarSiparis = std::move(reorder);
    TekrarSiparis1->setVisible(bool(m_tekrarSiparis));
}

void PreviousOrdersScreen::TekrarSiparis1Click()
{
    const int row = grid()->focusedTableRow();
    const LocalTable &t = table();
    // This does nothing when no reorder is installed or no valid row is focused.
    if (!m_tekrarSiparis || row < 0 || row >= t.rowCount())
        return;
    m_tekrarSiparis(int(t.intValue(row, t.fieldIndex(QStringLiteral("IDNO")))));
}

void PreviousOrdersScreen::SipariBakiyeleriniz1Click()
{
    BakiyeSiparisleriGoster(m_session.bagc, m_session.record(), window());
}

void PreviousOrdersScreen::T1Click()
{
    TumSiparisleriGoster(m_session.bagc, m_session.record(), 0, window());
}

void PreviousOrdersScreen::cxGridDBTableView2DblClick()
{
    S1Click();
}

} // namespace velkor
