/*
 * Runs named steps one after another. run() takes a snapshot of the matching steps into a shared
 * Run, and next() starts each step with a done callback that moves on to the following one. Only
 * one Run is current; a request that arrives meanwhile waits in m_remembered, and end() starts it
 * after the continuation and the error reports.
 */
#include "link/startloads.h"

#include "common/async.h"
#include "link/backgroundload.h"

#include <QPointer>

namespace velkor {

// One run of steps: what is left to do and what follows it.
struct StartLoads::Run
{
    QList<QPair<QString, StartStep>> steps;
    Then then;
    // The next step to start; next() advances it before calling the step, so a step that calls
    // done at once moves straight on to the following one.
    int index = 0;
    QList<std::exception_ptr> errors; // of the steps that failed, in order
};

StartLoads::StartLoads(QObject *parent)
    : QObject(parent)
{}

StartLoads::~StartLoads() = default;

namespace {

// A step that does all its work at once.
StartStep immediate(std::function<void()> work)
{
    // The try covers only the work, so an exception thrown by done(nullptr) is not reported to
    // done a second time.
    return [work = std::move(work)](StepDone done) {
        try {
            if (work)
                work();
        } catch (...) {
            done(std::current_exception());
            return;
        }
        done(nullptr);
    };
}

} // namespace

void StartLoads::add(const QString &name, StartStep step)
{
    // Replacing first keeps a re-added name where it stood: adding A, B, then A again leaves the
    // order A, B.
    if (!replace(name, step))
        m_steps.append({name, std::move(step)});
}

void StartLoads::add(const QString &name, std::function<void()> work)
{
    add(name, immediate(std::move(work)));
}

bool StartLoads::replace(const QString &name, StartStep step)
{
    for (auto &entry : m_steps)
        if (entry.first == name) {
            entry.second = std::move(step);
            return true;
        }
    return false;
}

bool StartLoads::replace(const QString &name, std::function<void()> work)
{
    return replace(name, immediate(std::move(work)));
}

bool StartLoads::contains(const QString &name) const
{
    return names().contains(name);
}

QStringList StartLoads::names() const
{
    QStringList out;
    for (const auto &entry : m_steps)
        out << entry.first;
    return out;
}

StartStep StartLoads::step(const QString &name) const
{
    for (const auto &entry : m_steps)
        if (entry.first == name)
            return entry.second;
    return {};
}

void StartLoads::runAll(Then then)
{
    run(names(), std::move(then));
}

void StartLoads::run(const QStringList &names, Then then)
{
    // The steps as they stand now: a step may not change the list under the running sequence.
    auto r = std::make_shared<Run>();
    // The outer loop over names keeps the caller's order. A name given twice runs twice, and a
    // name with no step or an empty step is dropped.
    for (const QString &name : names)
        for (const auto &entry : m_steps)
            if (entry.first == name && entry.second)
                r->steps.append(entry);
    r->then = std::move(then);
    // Only the latest waiting request is kept: two requests made during a run leave just the
    // second.
    if (m_current) {
        m_remembered = std::move(r);
        return;
    }
    start(std::move(r));
}

void StartLoads::start(std::shared_ptr<Run> r)
{
    m_current = std::move(r);
    next(m_current);
}

void StartLoads::next(const std::shared_ptr<Run> &r)
{
    if (r->index >= r->steps.size()) {
        end(r);
        return;
    }
    const StartStep step = r->steps.at(r->index++).second;
    QPointer<StartLoads> self(this);
    // The flag drops any call after a step's first, and the QPointer stops the chain once this
    // object is gone.
    auto called = std::make_shared<bool>(false);
    StepDone done = [self, r, called](std::exception_ptr error) {
        if (*called || !self)
            return; // a step ends once
        *called = true;
        // A failing step does not keep the others from filling their part of the window.
        if (error)
            r->errors.append(error);
        self->next(r);
    };
    try {
        // A step that throws before calling done ends with that exception; if it had already
        // called done, the flag drops the second call.
        step(done);
    } catch (...) {
        done(std::current_exception());
    }
}

void StartLoads::end(const std::shared_ptr<Run> &r)
{
    QPointer<StartLoads> self(this);
    // m_current is cleared before the continuation, so a run requested inside it starts at once
    // instead of being remembered.
    m_current.reset();
    if (r->then)
        r->then(r->errors.isEmpty());
    // Each different error once, after the continuation.
    QStringList shown;
    for (const std::exception_ptr &error : r->errors) {
        const QString text = errorMessage(error);
        // Errors are compared by message text, so two exceptions with the same text show one box.
        if (shown.contains(text))
            continue;
        shown << text;
        reportUnhandledError(error);
    }
    // The continuation or an error box may destroy this object or start a run, so the remembered
    // run starts only when neither happened.
    if (self && !m_current && m_remembered)
        start(std::move(m_remembered));
}

BackgroundLoad &stepLoad(QObject &owner, const QString &stepName, const StartLoads &loads)
{
    // A step named "balon" gets the child "yukleme_balon", so every run of that step reuses one
    // load.
    const QString objectName = QStringLiteral("yukleme_") + stepName;
    auto *load = owner.findChild<BackgroundLoad *>(objectName, Qt::FindDirectChildrenOnly);
    if (!load) {
        load = new BackgroundLoad(&owner);
        load->setObjectName(objectName);
    }
    load->setLinkPause(loads.linkPause);
    return *load;
}

BackgroundLoad::After endStep(StepDone done)
{
    return [done = std::move(done)](const LoadOutcome &outcome) { done(outcome.error); };
}

} // namespace velkor
