/*
 * Runs `count` numbered calls spread over up to m_workers pool workers. Each worker has its own
 * clone of bagc, checked quietly. The workers take indices from a shared atomic counter until the
 * indices run out or the run is stopped. Item reports and worker ends are queued to the UI thread,
 * where a run that is no longer m_run is ignored. finished is emitted once the last worker has
 * ended.
 */
#include "link/pooledcalls.h"

#include "common/async.h"
#include "common/uithread.h"
#include "link/callshapes.h"
#include "link/connection.h"
#include "link/servermethodsclient.h"

#include <QCoreApplication>
#include <QPointer>

#include <vector>

namespace velkor {

struct PooledCalls::Run
{
    // Shared by the workers and the UI thread through shared_ptr; only next and stop are touched
    // from workers, hence atomic.
    int count = 0;
    Call call;
    ItemDone itemDone;
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    int done = 0;        // UI thread only
    int workersLeft = 0; // UI thread only
    bool linkFailed = false;
};

PooledCalls::PooledCalls(QObject *parent)
    : QObject(parent)
{}

PooledCalls::~PooledCalls()
{
    // Workers stop after their current item; their queued reports are dropped because the QPointer
    // is then null.
    if (m_run)
        m_run->stop = true;
}

bool PooledCalls::isCancelled() const
{
    return m_run && m_run->stop;
}

bool PooledCalls::start(const DataSnapConnection &bagc, int count, Call call, ItemDone itemDone)
{
    Q_ASSERT_X(onUiThread(), "PooledCalls", "runs are started on the UI thread");
    if (m_running)
        return false;
    auto run = std::make_shared<Run>();
    run->count = count;
    run->call = std::move(call);
    run->itemDone = std::move(itemDone);
    m_run = run;
    m_linkFailed = false;
    // With m_workers 4 and count 2, two workers start; with a count of 0 no worker starts and
    // finished(true) is emitted without the run ever being marked running.
    const int workers = std::min(m_workers, count);
    if (workers <= 0) {
        emit finished(true);
        return true;
    }
    m_running = true;
    run->workersLeft = workers;
    QPointer<PooledCalls> self(this);
    const Pause pause = m_pause;
    for (int w = 0; w < workers; ++w) {
        std::shared_ptr<DataSnapConnection> link(bagc.Clone().release());
        auto linkFailed = std::make_shared<bool>(false);
        RunAsync([run, link, pause, self, linkFailed] {
            // One worker's failed link stops the whole run: the others end after their current
            // item.
            if (!BaglantiKontrol(*link, int(LinkMessage::Quiet), pause)) {
                *linkFailed = true;
                run->stop = true;
                return;
            }
            detail::CloseAtEnd closeAtEnd{*link};
            TServerMethods1Client client(*link);
            while (!run->stop) {
                // Each index goes to exactly one worker; with count 3 the indices 0, 1 and 2 are
                // taken, and the next take, 3, ends the loop.
                const int i = run->next++;
                if (i >= run->count)
                    break;
                std::exception_ptr error;
                // A throwing item is reported with its error and the worker goes on to the next
                // index.
                try {
                    run->call(client, i);
                } catch (...) {
                    error = std::current_exception();
                }
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, run, i, error] {
                        if (self)
                            self->itemFinished(run, i, error);
                    },
                    Qt::QueuedConnection);
            }
        })->Await([self, run, linkFailed] {
            if (self)
                self->workerEnded(run, *linkFailed);
        });
    }
    return true;
}

void PooledCalls::cancel()
{
    if (m_run && m_running)
        m_run->stop = true;
}

void PooledCalls::itemFinished(const std::shared_ptr<Run> &run, int index, std::exception_ptr error)
{
    if (run != m_run)
        return;
    ++run->done;
    if (run->itemDone)
        run->itemDone(index, error);
    emit progress(run->done, run->count);
}

void PooledCalls::workerEnded(const std::shared_ptr<Run> &run, bool linkFailed)
{
    if (run != m_run)
        return;
    run->linkFailed |= linkFailed;
    if (--run->workersLeft > 0)
        return;
    // The items' reports were queued before their workers ended, so every one has arrived.
    m_running = false;
    m_linkFailed = run->linkFailed;
    // Reports success only when nothing stopped the run and every item was reported.
    emit finished(!run->stop && run->done == run->count);
}

} // namespace velkor
