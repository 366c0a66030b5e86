#pragma once
// The loads that fill the main window after the login, as an ordered list of named steps. The
// start-up runs them all; a server push reruns some of them. Each screen or notice adds the steps
// that fill its part of the window; the main window only decides their order.
//
// A run starts each step on the UI thread once the step before it has ended; a step's server work
// runs in the background (BackgroundLoad) and the step says when it has ended. The window stays
// usable meanwhile. A run requested while another runs is remembered and started once after it
// (a later request replaces an earlier remembered one).
//
// A step carries its own failure rules: a server that cannot be reached shows the link-check
// message (once per step) and the run goes on; the banner steps and the advert count swallow
// errors of their server call. Any other error a step reports does not stop the run either: the
// steps after it still run, the run's continuation runs, then each different error is shown once
// in the error box.

#include "common/linkcheck.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

namespace velkor {

class BackgroundLoad;
struct LoadOutcome;

// Called once by a step when it has ended; with the error that ends the run, or none.
using StepDone = std::function<void(std::exception_ptr error)>;
// A step: starts its work on the UI thread and calls `done` when the work has ended.
using StartStep = std::function<void(StepDone done)>;

class StartLoads : public QObject
{
    Q_OBJECT
public:
    explicit StartLoads(QObject *parent = nullptr);
    ~StartLoads() override;

    // Appends a step (or replaces the step of that name where it stands).
    void add(const QString &name, StartStep step);
    // A step that does all its work at once on the UI thread (an error it throws ends the run).
    void add(const QString &name, std::function<void()> work);
    // Replaces the step of that name; false when there is none.
    bool replace(const QString &name, StartStep step);
    bool replace(const QString &name, std::function<void()> work);
    bool contains(const QString &name) const;
    QStringList names() const;
    // The step of that name; empty when there is none.
    StartStep step(const QString &name) const;

    // What follows a run, on the UI thread: `completed` is false when a step reported an error.
    using Then = std::function<void(bool completed)>;
    // Runs every step in order, then `then`.
    void runAll(Then then = {});
    // Runs the named steps in the order given (names without a step are skipped), then `then`.
    void run(const QStringList &names, Then then = {});
    bool isRunning() const { return bool(m_current); }

    // The pause between link-check attempts of the steps that ask the server (tests shorten it).
    Pause linkPause = defaultPause;

private:
    struct Run;
    void start(std::shared_ptr<Run> run);
    void next(const std::shared_ptr<Run> &run);
    void end(const std::shared_ptr<Run> &run);

    QList<QPair<QString, StartStep>> m_steps;
    std::shared_ptr<Run> m_current;
    std::shared_ptr<Run> m_remembered;
};

// The background load of a step that asks the server: a child of `owner` named after the step,
// made on first use, with the run's pause between link-check attempts.
BackgroundLoad &stepLoad(QObject &owner, const QString &stepName, const StartLoads &loads);

// What ends a step when its load has ended: a link failure has shown its box and the run goes on;
// an error of the call is the step's error.
std::function<void(const LoadOutcome &)> endStep(StepDone done);

} // namespace velkor
