#include "account/statement.h"

#include "account/collectionwindow.h"
#include "account/invoicewindow.h"
#include "account/statementcolumns.h"

#include "common/localtable.h"
#include "account/statementbalance.h"
#include "link/backgroundload.h"
#include "link/servermethodsclient.h"
#include "link/session.h"
#include "ui/gridview.h"

#include <QAction>
#include <QMenu>

namespace velkor {

StatementScreen::StatementScreen(Session &session, QWidget *parent)
    // No title: a load leaves the tab's caption as it is.
    : TableScreen(QStringLiteral("sccariekstre"), QStringLiteral("EKSTRE"), QStringLiteral("cxGrid5"),
                  EkstreKolonlari(), QString(), parent)
    , m_session(session)
{
    host().setWeightedLayout(true);
    GridView *g = grid();
    // The running balance follows the server's order of the lines: the grid never re-sorts.
    g->setSortingEnabled(false);
    g->setFooterItems({{QStringLiteral("BORC"), FooterItem::Sum}, {QStringLiteral("ALACAK"), FooterItem::Sum}});
    g->setContextMenuPolicy(Qt::CustomContextMenu);

    popekstre = new QMenu(this);
    popekstre->setObjectName(QStringLiteral("popekstre"));
    H1 = popekstre->addAction(QStringLiteral("Hareket İncele"));
    H1->setObjectName(QStringLiteral("H1"));

    connect(g, &QWidget::customContextMenuRequested, this,
            [this, g](const QPoint &pos) { popekstre->popup(g->viewport()->mapToGlobal(pos)); });
    connect(H1, &QAction::triggered, this, &StatementScreen::H1Click);
    connect(g, &GridView::rowDoubleClicked, this, &StatementScreen::cxGridDBTableView4DblClick);
    m_ayrintiYukleme = new BackgroundLoad(this);
    // A document's detail being fetched shows on the tab as the statement's load does.
    host().addToBusyGroup(m_ayrintiYukleme);
}

void StatementScreen::setLinkPause(Pause pause)
{
    m_pause = pause;
    m_ayrintiYukleme->setLinkPause(pause);
    host().loader().setLinkPause(std::move(pause));
}

void StatementScreen::shown()
{
    sccariekstreShow();
}

void StatementScreen::sccariekstreShow()
{
    const int carino = m_session.record().CARINO();
    host().load(
        m_session.bagc,
        [carino](TServerMethods1Client &c, LocalTable &t) {
            c.CariEkstreVer(carino, t);
            // The fresh table is still the worker's own: the balance walk stays off the UI thread.
            EkstreBakiyeHesapla(t);
        },
        // Rows of a customer the session no longer acts for are not shown.
        [this, carino](LocalTable &) { return carino == m_session.record().CARINO(); });
}

void StatementScreen::H1Click()
{
    // One document at a time: a second double-click while it loads does nothing.
    if (m_ayrintiYukleme->isLoading())
        return;
    const int row = grid()->focusedTableRow();
    const LocalTable &t = table();
    if (row < 0 || row >= t.rowCount())
        return;
    const QString turAdi = t.textValue(row, t.fieldIndex(QStringLiteral("TURADI")));
    const int idno = int(t.intValue(row, t.fieldIndex(QStringLiteral("IDNO"))));
    switch (HareketTuruBul(turAdi)) {
    case FaturaTuru:
        FaturaGoster(*m_ayrintiYukleme, m_session.bagc, m_session.record().CARINO(), idno, window());
        break;
    case TahsilatTuru:
        TahsilatGoster(*m_ayrintiYukleme, m_session.bagc, idno, window());
        break;
    default:
        break;
    }
}

void StatementScreen::cxGridDBTableView4DblClick()
{
    H1Click();
}

} // namespace velkor
