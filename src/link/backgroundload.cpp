#include "link/backgroundload.h"

#include "common/async.h"
#include "common/localtable.h"
#include "common/messages.h"
#include "common/tablehelpers.h"
#include "common/uithread.h"
#include "link/callshapes.h"
#include "link/connection.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace velkor {

BackgroundLoad::BackgroundLoad(QObject *parent)
    : QObject(parent)
{
    m_noticeTimer = new QTimer(this);
    m_noticeTimer->setSingleShot(true);
    connect(m_noticeTimer, &QTimer::timeout, this, [this] {
        if (m_running)
            setLong(true);
    });
}

// A load still running goes on without anybody to hand its result to (an add to the basket still
// reaches the server); only the watch forgets it.
BackgroundLoad::~BackgroundLoad()
{
    if (m_long)
        LoadWatch::instance().remove(this);
}

qint64 BackgroundLoad::waitedMs() const
{
    return m_running && m_since.isValid() ? m_since.elapsed() : 0;
}

void BackgroundLoad::setLong(bool on)
{
    if (on == m_long)
        return;
    m_long = on;
    if (on)
        LoadWatch::instance().add(this);
    else
        LoadWatch::instance().remove(this);
}

void BackgroundLoad::cancel()
{
    if (!m_running)
        return;
    if (m_cancel)
        m_cancel->store(true);
    m_cancel.reset();
    m_pending.reset();
    ++m_serial; // the abandoned run's continuation finds itself out of date
    m_running = false;
    m_noticeTimer->stop();
    setLong(false);
    std::function<void(LoadOutcome)> abandon = std::exchange(m_abandon, nullptr);
    QPointer<BackgroundLoad> self(this);
    emit busyChanged(false);
    LoadOutcome outcome;
    outcome.cancelled = true;
    if (abandon)
        abandon(outcome);
    if (self)
        emit finished(false);
}

void BackgroundLoad::requestTable(const DataSnapConnection &bagc, const QString &tableName, TableFetch fetch,
                                  TableDeliver deliver, After after)
{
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
    job.link = std::shared_ptr<DataSnapConnection>(bagc.Clone().release());
    if (m_running) {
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
    const quint64 serial = ++m_serial;
    m_since.start();
    if (!m_long)
        m_noticeTimer->start(m_waitNoticeMs);
    job.cancel = std::make_shared<std::atomic<bool>>(false);
    job.link->setCancelFlag(job.cancel);
    m_cancel = job.cancel;
    m_abandon = [after = job.after](const LoadOutcome &o) {
        if (after)
            after(o);
    };
    auto outcome = std::make_shared<LoadOutcome>();
    auto fetch = job.fetch;
    auto link = job.link;
    // An abandoned link check stops pausing between its (now failing) attempts.
    const Pause pause = [base = m_pause, cancel = job.cancel](int ms) {
        if (base && !cancel->load())
            base(ms);
    };
    const bool plain = m_linkOpening == LinkOpening::Plain;
    QPointer<BackgroundLoad> self(this);
    RunAsync([outcome, fetch, link, pause, plain] {
        try {
            if (plain) {
                detail::CloseAtEnd closeAtEnd{*link};
                link->open();
                TServerMethods1Client client(*link);
                fetch(client);
            } else if (!BaglantiKontrol(*link, int(LinkMessage::Quiet), pause)) {
                // The clone made on the UI thread is the call's own link (it carries the cancel flag).
                outcome->linkFailed = true;
            } else {
                TServerMethods1Client client(*link);
                detail::CloseAtEnd closeAtEnd{*link}; // closed before the call object goes
                fetch(client);
            }
        } catch (...) {
            outcome->error = std::current_exception();
        }
    })->Await([self, serial, outcome, job = std::move(job)]() mutable {
        if (self && self->m_serial == serial)
            self->done(std::move(job), *outcome);
    });
}

void BackgroundLoad::done(Job job, LoadOutcome outcome)
{
    m_running = false;
    m_cancel.reset();
    m_abandon = nullptr;
    if (m_pending) {
        // A newer request is waiting: this result is out of date.
        std::unique_ptr<Job> next = std::move(m_pending);
        run(std::move(*next));
        return;
    }
    m_noticeTimer->stop();
    setLong(false);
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
    if (outcome.linkFailed && linkBox)
        HataMesaji(kLinkFailedText);
    else if (outcome.error && !job.after)
        HataMesaji(errorMessage(outcome.error));
}

LoadWatch &LoadWatch::instance()
{
    static LoadWatch *watch = new LoadWatch; // lives as long as the process
    return *watch;
}

LoadWatch::LoadWatch()
{
    m_tick = new QTimer(this);
    m_tick->setInterval(1000);
    connect(m_tick, &QTimer::timeout, this, &LoadWatch::changed);
}

QList<BackgroundLoad *> LoadWatch::loads() const
{
    QList<BackgroundLoad *> out;
    for (const QPointer<BackgroundLoad> &l : m_loads)
        if (l)
            out << l.data();
    return out;
}

int LoadWatch::longestSeconds() const
{
    qint64 ms = 0;
    for (BackgroundLoad *l : loads())
        ms = std::max(ms, l->waitedMs());
    return int(ms / 1000);
}

bool LoadWatch::anyCancellable() const
{
    for (BackgroundLoad *l : loads())
        if (l->isCancellable())
            return true;
    return false;
}

void LoadWatch::cancelAll()
{
    for (BackgroundLoad *l : loads())
        if (l->isCancellable())
            l->cancel(); // leaves the watch
}

void LoadWatch::add(BackgroundLoad *load)
{
    m_loads.removeAll(nullptr);
    if (!m_loads.contains(load))
        m_loads.append(load);
    if (!m_tick->isActive())
        m_tick->start();
    emit changed();
}

void LoadWatch::remove(BackgroundLoad *load)
{
    m_loads.removeAll(nullptr);
    m_loads.removeAll(load);
    if (m_loads.isEmpty())
        m_tick->stop();
    emit changed();
}

} // namespace velkor
