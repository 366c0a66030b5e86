#pragma once
// The one way a screen loads from the server without freezing its window.
//
//     // a member of the screen, made with the screen
//     BackgroundLoad ekstreYukleme{this};
//     connect(&ekstreYukleme, &BackgroundLoad::busyChanged, this, &TableScreen::setBusy);
//
//     // on the UI thread, whenever the screen wants fresh rows
//     ekstreYukleme.requestTable(session.bagc, QStringLiteral("EKSTRE"),
//         [bilgi = session.copy()](TServerMethods1Client &c, LocalTable &t) { c.CariEkstreVer(bilgi, t); },
//         [this](std::shared_ptr<LocalTable> t) { showTable(std::move(t)); });
//
// What happens:
//  - request() runs on the UI thread. The shared connection is cloned there, and whatever the
//    call needs from the session record is copied there (into the fetch's captures); the worker
//    sees only the clone and the copies, never a widget, `bagc` or the record itself.
//  - A pool worker checks the link on the clone (quietly; or, for a screen whose calls open the
//    link plainly, opens it once and lets an unreachable server raise), makes the call into a fresh result
//    (requestTable: a fresh local table, numbers given the money pattern there), and closes the
//    clone.
//  - Back on the UI thread the result is handed to `deliver`. Nothing is delivered when the link
//    could not be opened or the call threw: the screen keeps what it shows.
//  - One load at a time per BackgroundLoad. A request while a load runs is remembered (a later
//    request replaces an earlier remembered one) and started once the running load has ended;
//    the running load's result is then dropped, so the newest request always wins.
//  - After each load that was not superseded: `after` (when given), `finished`, then the error
//    box when the link failed (kLinkFailedText, unless the load is LinkFailure::Silent) or the
//    call threw (the error's text). A request given an `after` gets a thrown error handed to it
//    instead of the box, for callers that chain loads and decide themselves.
//  - busyChanged(true) when a load starts from idle, busyChanged(false) once no load remains.
//
// A BackgroundLoad deleted while its worker still runs is safe: the result is dropped.
//
// Long waits: a load that has run kWaitNoticeMs is announced to LoadWatch (below), which the
// application shows as "how long it has waited" with "Vazgeç". cancel() abandons the running load
// (and a remembered one): its clone is told to give up, so a call hanging on the network ends
// within a moment and frees its pool thread; the result is dropped. The load ends at once, on the
// UI thread: busyChanged(false), `after` with `cancelled` set, finished(false); no box.

#include "common/linkcheck.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace velkor {

class DataSnapConnection;
class LocalTable;
class TServerMethods1Client;

// How the worker opens its clone.
enum class LinkOpening {
    Checked, // the link check: up to 11 attempts, a failure is "the link failed"
    Plain,   // one plain open; an unreachable server is an error of the call (its own text)
};

enum class LinkFailure {
    ErrorBox, // the connection box after the load
    Silent,   // nothing shown (the caller reacts through `after`/`finished`)
};

// How one load ended.
struct LoadOutcome
{
    bool delivered = false;   // the result reached `deliver`
    bool linkFailed = false;  // the link check failed (nothing was asked)
    bool cancelled = false;   // the user gave up waiting (the call may or may not have reached the server)
    std::exception_ptr error; // what the call threw
};

class BackgroundLoad : public QObject
{
    Q_OBJECT
public:
    using After = std::function<void(const LoadOutcome &)>;
    using TableFetch = std::function<void(TServerMethods1Client &, LocalTable &)>;
    using TableDeliver = std::function<void(std::shared_ptr<LocalTable>)>;

    explicit BackgroundLoad(QObject *parent = nullptr);
    ~BackgroundLoad() override;

    void setLinkOpening(LinkOpening mode) { m_linkOpening = mode; }
    void setLinkFailure(LinkFailure mode) { m_linkFailure = mode; }
    // The pause between link-check attempts (tests shorten it).
    void setLinkPause(Pause pause) { m_pause = std::move(pause); }

    // Fetches a value of type R on a worker and hands it to `deliver` on the UI thread.
    template <class R>
    void request(const DataSnapConnection &bagc, std::function<void(TServerMethods1Client &, R &)> fetch,
                 std::function<void(R &)> deliver, After after = {})
    {
        auto value = std::make_shared<std::optional<R>>();
        Job job;
        job.fetch = [value, fetch = std::move(fetch)](TServerMethods1Client &c) {
            value->emplace();
            fetch(c, **value);
        };
        job.deliver = [value, deliver = std::move(deliver)] {
            if (*value && deliver)
                deliver(**value);
        };
        job.after = std::move(after);
        submit(bagc, std::move(job));
    }

    // Fills a fresh local table named `tableName` on a worker (floating-point columns get the
    // money pattern there) and hands it to `deliver` on the UI thread.
    void requestTable(const DataSnapConnection &bagc, const QString &tableName, TableFetch fetch, TableDeliver deliver,
                      After after = {});

    bool isLoading() const { return m_running; }
    bool hasPendingRequest() const { return bool(m_pending); }
    // Milliseconds the running load has waited (0 when idle).
    qint64 waitedMs() const;

    // Off: the load is not offered to LoadWatch's "Vazgeç" (it still shows how long it waits).
    void setCancellable(bool on) { m_cancellable = on; }
    bool isCancellable() const { return m_cancellable; }

    // After this long a load counts as a long wait (tests shorten it).
    static constexpr int kWaitNoticeMs = 3000;
    void setWaitNotice(int ms) { m_waitNoticeMs = ms; }

public slots:
    // Abandons the running load and a remembered one (see above). Nothing when idle.
    void cancel();

signals:
    void busyChanged(bool busy);
    // After each load that was not superseded, once its result has been handed over.
    void finished(bool delivered);

private:
    struct Job
    {
        std::function<void(TServerMethods1Client &)> fetch;
        std::function<void()> deliver;
        After after;
        std::shared_ptr<DataSnapConnection> link;  // the clone, made on the UI thread
        std::shared_ptr<std::atomic<bool>> cancel; // set: the clone gives up its waits
    };
    void submit(const DataSnapConnection &bagc, Job job);
    void run(Job job);
    void done(Job job, LoadOutcome outcome);
    void setLong(bool on);

    LinkOpening m_linkOpening = LinkOpening::Checked;
    LinkFailure m_linkFailure = LinkFailure::ErrorBox;
    Pause m_pause = defaultPause;
    bool m_running = false;
    bool m_cancellable = true;
    bool m_long = false;
    int m_waitNoticeMs = kWaitNoticeMs;
    quint64 m_serial = 0;                        // counts the runs; a run's continuation names its own
    std::shared_ptr<std::atomic<bool>> m_cancel; // the running job's
    std::function<void(LoadOutcome)> m_abandon;  // ends the running job as cancelled
    std::unique_ptr<Job> m_pending;
    QElapsedTimer m_since;
    QTimer *m_noticeTimer = nullptr;
};

// Every load of the process that has waited long, for the one place that shows it: how long the
// longest has waited and "Vazgeç", which cancels the cancellable ones. UI thread only.
class LoadWatch : public QObject
{
    Q_OBJECT
public:
    static LoadWatch &instance();

    QList<BackgroundLoad *> loads() const;
    bool isEmpty() const { return m_loads.isEmpty(); }
    // The longest wait among them, in whole seconds.
    int longestSeconds() const;
    // Whether "Vazgeç" can end any of them.
    bool anyCancellable() const;

public slots:
    void cancelAll();

signals:
    // A load joined or left, or a second passed.
    void changed();

private:
    friend class BackgroundLoad;
    LoadWatch();
    void add(BackgroundLoad *load);
    void remove(BackgroundLoad *load);

    QList<QPointer<BackgroundLoad>> m_loads;
    QTimer *m_tick = nullptr;
};

} // namespace velkor
