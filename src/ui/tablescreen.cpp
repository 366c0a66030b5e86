#include "ui/tablescreen.h"

#include "common/localtable.h"
#include "ui/busyindicator.h"
#include "ui/gridview.h"
#include "ui/tabcaption.h"

#include <QEvent>
#include <QThreadPool>
#include <QScreen>
#include <QVBoxLayout>

namespace velkor {
namespace {

// Tables from this many rows on are freed off the UI thread.
constexpr int kFreeOffThreadRows = 10000;

} // namespace

TableScreen::TableScreen(const QString &pageName, const QString &tableName, const QString &gridName,
                         const GridColumns &columns, const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_table(std::make_shared<LocalTable>(tableName))
    , m_title(title)
{
    setObjectName(pageName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_grid = new GridView(this);
    m_grid->setObjectName(gridName);
    m_grid->setColumns(columns);
    m_grid->setTable(m_table.get());
    layout->addWidget(m_grid);
    m_grid->installEventFilter(this);
}

TableScreen::~TableScreen()
{
    // The grid goes before the table it shows.
    delete m_grid;
    m_grid = nullptr;
}

void TableScreen::showTable(std::shared_ptr<LocalTable> table)
{
    if (!table)
        return;
    std::shared_ptr<LocalTable> old = std::exchange(m_table, std::move(table));
    m_grid->setTable(m_table.get());
    // A big result takes a while to free (every text on its own): the grid has let it go, so a
    // pool thread frees it and the window stays responsive.
    if (old.use_count() == 1 && old->rowCount() >= kFreeOffThreadRows)
        QThreadPool::globalInstance()->start([doomed = std::move(old)]() mutable { doomed.reset(); });
    if (m_weighted)
        m_grid->applyWeightedLayout(30);
    tableShown();
    if (!m_title.isEmpty())
        emit captionChanged(tabCaption(m_table->rowCount(), m_title));
}

void TableScreen::clearRows()
{
    if (m_table->isOpen())
        m_table->clearRows();
}

void TableScreen::setBusyIndicator(BusyIndicator *indicator)
{
    m_busy = indicator;
}

void TableScreen::setBusy(bool busy)
{
    m_grid->setEnabled(!busy);
    if (!m_busy)
        return;
    if (busy)
        m_busy->start();
    else
        m_busy->stop();
}

bool TableScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::Resize && m_weighted)
        m_grid->applyWeightedLayout(30);
    return QWidget::eventFilter(watched, event);
}

int TableScreen::screenWidth() const
{
    if (m_screenWidth > 0)
        return m_screenWidth;
    const QScreen *s = screen();
    return s ? s->geometry().width() : 0;
}

} // namespace velkor
