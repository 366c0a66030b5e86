#pragma once
// Many independent calls of one kind, a few at a time: the pooled sibling of BackgroundLoad for a
// screen that asks the server once per item of a list (a quick order looks up each of its codes).
//
//     PooledCalls aramalar{this};
//     aramalar.start(session.bagc, int(kodlar.size()),
//         [bilgi = session.copy(), kodlar, sonuclar](TServerMethods1Client &c, int i) { ... (*sonuclar)[i] = ...; },
//         [this](int i, std::exception_ptr hata) { satiriGoster(i, hata); });
//
// What happens:
//  - start() runs on the UI thread. It clones the shared connection there once per worker (up to
//    workerCount(), never more than there are items); a worker sees only its clone and what the
//    call captured, never a widget, `bagc` or the session record.
//  - Each worker checks the link on its clone once (quietly), then takes the next item that no
//    worker has taken and runs `call` for it, until no item is left or the run is stopped; then
//    it closes its clone. `call` writes its result where the caller keeps it, by index: no two
//    workers ever run the same index.
//  - After each item, on the UI thread: `itemDone(index, error)` (error: what the call threw, or
//    null), then progress(done, count).
//  - When the last worker has ended: finished(completed). completed is false when the run was
//    cancelled or a worker's link could not be opened (linkFailed() tells which); items never
//    run get no itemDone.
//  - cancel() lets no new item start; calls already on the wire finish and are reported, so the
//    caller's results stay consistent, then finished(false) follows. A cancelled run can be
//    followed by start() only after finished.
//
// A PooledCalls deleted while its workers run is safe: what they report is dropped.

#include "common/linkcheck.h"

#include <QObject>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

namespace velkor {

class DataSnapConnection;
class TServerMethods1Client;

class PooledCalls : public QObject
{
    Q_OBJECT
public:
    using Call = std::function<void(TServerMethods1Client &, int index)>;
    using ItemDone = std::function<void(int index, std::exception_ptr error)>;

    static constexpr int kDefaultWorkers = 4;

    explicit PooledCalls(QObject *parent = nullptr);
    ~PooledCalls() override;

    void setWorkerCount(int n) { m_workers = n < 1 ? 1 : n; }
    int workerCount() const { return m_workers; }
    // The pause between link-check attempts (tests shorten it).
    void setLinkPause(Pause pause) { m_pause = std::move(pause); }

    // Starts `count` calls; false (and nothing starts) while a run is still going.
    bool start(const DataSnapConnection &bagc, int count, Call call, ItemDone itemDone);
    // No further item starts; finished(false) follows once the running calls have returned.
    void cancel();

    bool isRunning() const { return m_running; }
    bool isCancelled() const;
    // The last run stopped because a worker could not open its link.
    bool linkFailed() const { return m_linkFailed; }

signals:
    void progress(int done, int count);
    void finished(bool completed);

private:
    struct Run;
    void itemFinished(const std::shared_ptr<Run> &run, int index, std::exception_ptr error);
    void workerEnded(const std::shared_ptr<Run> &run, bool linkFailed);

    int m_workers = kDefaultWorkers;
    Pause m_pause = defaultPause;
    bool m_running = false;
    bool m_linkFailed = false;
    std::shared_ptr<Run> m_run;
};

} // namespace velkor
