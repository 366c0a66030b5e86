/*
 * Runs a load routine against the target's table through RunAsync while the UI side is held still.
 * run disables the grid, shows the busy widget and detaches the grid, and done undoes these in the
 * Await continuation once the routine ends. Only one load runs at a time: start during a load only
 * sets m_pending, and done then runs once more, so several requests during a load become a single
 * reload. The routine's result is the error flag; on success the number fields are formatted and a
 * count caption is built for setCaption.
 */
#include "ui/tabload.h"

#include "common/async.h"
#include "common/localtable.h"
#include "common/tablehelpers.h"
#include "ui/busyindicator.h"
#include "ui/gridview.h"
#include "common/linkcheck.h"
#include "common/messages.h"

#include <memory>
#include <stdexcept>

namespace velkor {
TabLoad::TabLoad(Target target, LoadRoutine routine, QObject *parent)
    : QObject(parent)
    , m_target(std::move(target))
    , m_routine(std::move(routine))
{
    // Every load writes into this table, so a target from forGrid(nullptr), whose table is null,
    // is refused here.
    if (!m_target.table)
        throw std::invalid_argument("a tab load needs its table");
}

TabLoad::Target TabLoad::forGrid(GridView *grid, BusyIndicator *busy)
{
    Target t;
    t.table = grid ? grid->table() : nullptr;
    t.grid = grid;
    t.busy = busy;
    QPointer<GridView> g(grid);
    // The lambdas hold a QPointer, so a grid destroyed during the load is skipped. detach's
    // beginUpdate is paired with endUpdate in attach.
    t.detach = [g] {
        if (g) {
            g->detach();
            g->beginUpdate();
        }
    };
    t.attach = [g] {
        if (g) {
            g->attach();
            g->endUpdate();
        }
    };
    return t;
}

QString TabLoad::countCaption(int count, const QString &title)
{
    return QString::number(count) + QLatin1Char('=') + title;
}

void TabLoad::start()
{
    if (m_loading) {
        m_pending = true;
        return;
    }
    run();
}

void TabLoad::run()
{
    m_loading = true;
    m_pending = false;

    // A BusyIndicator is started; any other widget is only shown, and done hides it again.
    if (auto *spinner = qobject_cast<BusyIndicator *>(m_target.busy.data()))
        spinner->start();
    else if (m_target.busy)
        m_target.busy->setVisible(true);
    if (m_target.grid)
        m_target.grid->setEnabled(false);
    if (m_target.detach)
        m_target.detach();

    struct Outcome
    {
        bool hata = false;
        QString caption;
    };
    // The outcome is shared so the worker can fill it and the continuation can read it afterwards.
    // The worker captures nothing of this object.
    auto outcome = std::make_shared<Outcome>();
    LocalTable *table = m_target.table;
    LoadRoutine routine = m_routine;
    const QString title = m_captionTitle;
    QPointer<TabLoad> self(this);

    RunAsync([outcome, table, routine, title] {
        table->disableControls();
        // Resume notifications however the routine ends; nobody listens while detached.
        struct Resume
        {
            LocalTable *t;
            ~Resume() { t->enableControls(); }
        } resume{table};
        // A missing routine counts as success, so the table is still formatted and captioned.
        outcome->hata = routine ? routine(*table) : false;
        if (!outcome->hata) {
            SayiAlanlariniBicimle(*table);
            if (!title.isEmpty())
                outcome->caption = countCaption(table->rowCount(), title);
        }
    })->Await([self, outcome] {
        // If the TabLoad is gone when the worker ends, the continuation does nothing.
        if (self)
            self->done(outcome->hata, outcome->caption);
    });
}

void TabLoad::done(bool hata, const QString &caption)
{
    if (m_target.attach)
        m_target.attach();
    if (m_target.grid)
        m_target.grid->setEnabled(true);
    if (auto *spinner = qobject_cast<BusyIndicator *>(m_target.busy.data()))
        spinner->stop();
    else if (m_target.busy)
        m_target.busy->setVisible(false);
    // The caption is empty after a failure or with no caption title, so setCaption is called only
    // after a successful captioned load.
    if (!caption.isEmpty() && setCaption)
        setCaption(caption);
    if (finish)
        finish(hata);
    // finish runs before the error message, and m_loading stays true until the message returns, so
    // a start during it only marks a pending load.
    if (hata)
        HataMesaji(kLinkFailedText);

    // Cleared before finished is emitted, so a handler that calls start begins a load at once;
    // otherwise a request made during the load runs now.
    m_loading = false;
    emit finished(hata);
    if (m_pending)
        run();
}

} // namespace velkor
