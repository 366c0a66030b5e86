/*
 * Base screen for product list tabs whose rows come from one remote call, passed in as a Fetch.
 * Each time the tab is shown, listeyiYukle hands that call to the host's background loader along
 * with the session's customer number and type. A result is accepted only while the session still
 * acts for that customer. Column widths are set by gridDuzenle when the table is shown, when the
 * grid is resized, and when a column is shown or hidden. Resizes and column changes are gated by
 * layoutOnResize, which subclasses may override.
 */
#include "catalogue/productlistscreen.h"

#include "common/localtable.h"
#include "link/backgroundload.h"
#include "link/servermethodsclient.h"
#include "link/session.h"
#include "ui/gridview.h"
#include "ui/weightedlayout.h"

#include <QEvent>
#include <QScreen>

namespace velkor {

ProductListScreen::ProductListScreen(Session &session, const QString &pageName, const QString &tableName,
                                     const QString &gridName, const GridColumns &columns, const QString &title,
                                     const QString &countColumn, Fetch fetch, QWidget *parent)
    : TableScreen(pageName, tableName, gridName, columns, title, parent)
    , m_session(session)
    , m_fetch(std::move(fetch))
{
    // The widths follow the screen width (gridDuzenle), not the shared weighted layout alone.
    GridView *g = grid();
    g->setFilterButtons(true);
    // The footer counts rows in the given count column.
    g->setFooterItems({{countColumn, FooterItem::Count}});
    // The screen opens nothing itself; it only forwards the table row of the double-click.
    connect(g, &GridView::rowDoubleClicked, this, [this](int row) { emit productRequested(row); });
    // Showing or hiding a column changes how the width is shared out, so the layout runs again
    // whenever resize layouts are allowed.
    connect(g, &GridView::columnShownChanged, this, [this] {
        if (layoutOnResize())
            gridDuzenle();
    });
}

ProductListScreen::~ProductListScreen() = default;

void ProductListScreen::setLinkPause(Pause pause)
{
    host().loader().setLinkPause(std::move(pause));
}

bool ProductListScreen::isBusy() const
{
    return host().isBusy();
}

int ProductListScreen::focusedTableRow() const
{
    return grid()->focusedTableRow();
}

void ProductListScreen::listeyiYukle()
{
    // What the call needs is taken here, on the UI thread.
    const int carino = m_session.record().CARINO();
    const int tip = m_session.record().MusteriTipi();
    // The fetch closure copies the Fetch and both numbers, so the worker never reads the session.
    // The second closure compares the captured customer number with the session's current one, and
    // a mismatch rejects the loaded table.
    host().load(
        m_session.bagc,
        [fetch = m_fetch, carino, tip](TServerMethods1Client &c, LocalTable &t) { fetch(c, carino, tip, t); },
        // Prices of a customer the session no longer acts for are not shown.
        [this, carino](LocalTable &) { return carino == m_session.record().CARINO(); });
}

void ProductListScreen::shown()
{
    listeyiYukle();
}

void ProductListScreen::tableShown()
{
    gridDuzenle();
}

bool ProductListScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the grid itself re-lay the columns; every event is still passed on to
    // TableScreen's filter.
    if (watched == grid() && event->type() == QEvent::Resize && layoutOnResize())
        gridDuzenle();
    return TableScreen::eventFilter(watched, event);
}

void ProductListScreen::gridDuzenle()
{
    // When the screen is not wide, the columns are fitted to their contents. Otherwise the
    // weighted layout shares out the width, with 30 as the reserve.
    if (!isWide(screenWidth())) {
        grid()->bestFit();
        return;
    }
    grid()->applyWeightedLayout(30);
}

} // namespace velkor
