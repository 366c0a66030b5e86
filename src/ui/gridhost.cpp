#include "ui/gridhost.h"

#include "common/localtable.h"
#include "ui/busyindicator.h"
#include "ui/gridview.h"

#include <QEvent>
#include <QThreadPool>
#include <QWidget>

namespace velkor {
namespace {

// Tables from this many rows on are freed off the UI thread.
constexpr int kFreeOffThreadRows = 10000;

} // namespace

GridHost::GridHost(const QString &tableName, const QString &gridName, const GridColumns &columns, QWidget *page)
    : QObject(page)
    , m_tableName(tableName)
    , m_table(std::make_shared<LocalTable>(tableName))
    , m_page(page)
{
    m_grid = new GridView(page);
    m_grid->setObjectName(gridName);
    m_grid->setColumns(columns);
    m_grid->setTable(m_table.get());
    m_grid->installEventFilter(this);
    if (page)
        page->installEventFilter(this);
    m_loader = new BackgroundLoad(this);
    addToBusyGroup(m_loader);
}

GridHost::~GridHost()
{
    // The grid goes before the table it shows (unless its page has already deleted it).
    delete m_grid.data();
}

GridView *GridHost::grid() const
{
    return m_grid.data();
}

void GridHost::showTable(std::shared_ptr<LocalTable> table)
{
    if (!table)
        return;
    std::shared_ptr<LocalTable> old = std::exchange(m_table, std::move(table));
    if (m_grid)
        m_grid->setTable(m_table.get());
    // A big result takes a while to free (every text on its own): the grid has let it go, so a
    // pool thread frees it and the window stays responsive.
    if (old.use_count() == 1 && old->rowCount() >= kFreeOffThreadRows)
        QThreadPool::globalInstance()->start([doomed = std::move(old)]() mutable { doomed.reset(); });
    if (m_weighted && m_grid)
        m_grid->applyWeightedLayout(30);
    emit tableShown();
}

void GridHost::clearRows()
{
    if (m_table->isOpen())
        m_table->clearRows();
}

void GridHost::load(const DataSnapConnection &bagc, BackgroundLoad::TableFetch fetch, Accept accept,
                    BackgroundLoad::After after)
{
    m_loader->requestTable(
        bagc, m_tableName, std::move(fetch),
        [this, accept = std::move(accept)](std::shared_ptr<LocalTable> t) {
            if (!accept || accept(*t))
                showTable(std::move(t));
        },
        std::move(after));
}

void GridHost::addToBusyGroup(BackgroundLoad *load)
{
    if (!load || m_group.contains(load))
        return;
    m_group << load;
    connect(load, &BackgroundLoad::busyChanged, this, &GridHost::groupChanged);
}

bool GridHost::isBusy() const
{
    for (const QPointer<BackgroundLoad> &l : m_group)
        if (l && (l->isLoading() || l->hasPendingRequest()))
            return true;
    return false;
}

void GridHost::groupChanged()
{
    bool busy = false;
    for (const QPointer<BackgroundLoad> &l : m_group)
        busy = busy || (l && l->isLoading());
    if (busy == m_busy)
        return;
    m_busy = busy;
    setBusy(busy);
    emit busyChanged(busy);
}

void GridHost::setBusyIndicator(BusyIndicator *indicator)
{
    m_indicator = indicator;
}

void GridHost::setBusy(bool busy)
{
    if (m_grid && m_disableGrid)
        m_grid->setEnabled(!busy);
    if (!m_indicator)
        return;
    if (busy)
        m_indicator->start();
    else
        m_indicator->stop();
}

void GridHost::setWeightedLayout(bool on)
{
    m_weighted = on;
}

bool GridHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::Resize && m_weighted)
        m_grid->applyWeightedLayout(30);
    // A window coming back from the task bar is no new show of its tab.
    if (watched == m_page && event->type() == QEvent::Show && !event->spontaneous())
        emit shown();
    return QObject::eventFilter(watched, event);
}

} // namespace velkor
