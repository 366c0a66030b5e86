/*
 * Runs one server fetch at a time on a worker, started from the UI thread. A request made while
 * one runs waits, replacing any request already waiting. When the running fetch ends, a waiting
 * request starts at once and the ended fetch's result is dropped. Only a load with nothing waiting
 * behind it reports, through busyChanged, the job's after callback, finished and then any error
 * box.
 */
#include "server/backgroundload.h"

#include "common/async.h"
#include "common/localtable.h"
#include "common/messages.h"
#include "common/tablehelpers.h"
#include "common/uithread.h"
#include "server/callshapes.h"
#include "server/connection.h"

#include <QPointer>

namespace velkor {

BackgroundLoad::BackgroundLoad(QObject *parent) : QObject(parent) {}

BackgroundLoad::~BackgroundLoad() = default;

void BackgroundLoad::requestTable(const DataSnapConnection &bagc, const QString &tableName, TableFetch fetch,
                                  TableDeliver deliver, After after)
{
    // The table is shared by both lambdas: filled and number-formatted by the fetch, then handed
    // to deliver when the load completes.
    auto table = std::make_shared<LocalTable>(tableName);
    Job job;
    job.fetch = [table, fetch = std::move(fetch)](TServerMethods1Client &c) {
        fetch(c, *table);
        SayiAlanlariniBicimle(*table);
    };
    job.deliver = [table, deliver = std::move(deliver)] {
        if (deliver)
            deliver(table);
    };
    job.after = std::move(after);
    submit(bagc, std::move(job));
}

void BackgroundLoad::submit(const DataSnapConnection &bagc, Job job)
{
    Q_ASSERT_X(onUiThread(), "BackgroundLoad", "loads are requested on the UI thread");
    // Each job carries its own clone of the connection, so the fetch never uses the caller's
    // connection object.
    job.link = std::shared_ptr<DataSnapConnection>(bagc.Clone().release());
    if (m_running) {
        // Only one waiting job is kept; a later request overwrites an earlier one that has not
        // started.
        m_pending = std::make_unique<Job>(std::move(job));
        return;
    }
    // Whoever hears of the load finds it running.
    m_running = true;
    emit busyChanged(true);
    run(std::move(job));
}

void BackgroundLoad::run(Job job)
{
    m_running = true;
    auto outcome = std::make_shared<LoadOutcome>();
    auto fetch = job.fetch;
    auto link = job.link;
    const Pause pause = m_pause;
    const bool plain = m_linkOpening == LinkOpening::Plain;
    // The guard makes the completion do nothing when the loader is destroyed before the fetch
    // ends.
    QPointer<BackgroundLoad> self(this);
    RunAsync([outcome, fetch, link, pause, plain] {
        try {
            if (plain) {
                detail::CloseAtEnd closeAtEnd{*link};
                link->open();
                TServerMethods1Client client(*link);
                fetch(client);
            } else {
                // A false answer means the link could not be opened; that is kept apart from a
                // thrown error.
                outcome->linkFailed = !ClonedCall(*link, LinkMessage::Quiet, fetch, pause);
            }
        } catch (...) {
            outcome->error = std::current_exception();
        }
    })->Await([self, outcome, job = std::move(job)]() mutable {
        if (self)
            self->done(std::move(job), *outcome);
    });
}

void BackgroundLoad::done(Job job, LoadOutcome outcome)
{
    m_running = false;
    if (m_pending) {
        // A newer request is waiting: this result is out of date.
        std::unique_ptr<Job> next = std::move(m_pending);
        run(std::move(*next));
        return;
    }
    // Guards the emits below, since after or a finished handler may destroy this object.
    QPointer<BackgroundLoad> self(this);
    const bool linkBox = m_linkFailure == LinkFailure::ErrorBox;
    if (!outcome.linkFailed && !outcome.error) {
        job.deliver();
        outcome.delivered = true;
    }
    // The load is over before anybody hears of it, so that a request made from `after`, a
    // `finished` handler or while the error box is open starts at once.
    emit busyChanged(false);
    if (job.after)
        job.after(outcome);
    if (self)
        emit finished(outcome.delivered);
    // A link failure shows the box only in ErrorBox mode; a thrown error shows its own text only
    // when no after callback was given to handle it.
    if (outcome.linkFailed && linkBox)
        HataMesaji(kLinkFailedText);
    else if (outcome.error && !job.after)
        HataMesaji(errorMessage(outcome.error));
}

} // namespace velkor
