#pragma once
// Background work with a continuation on the UI thread.
//
//     RunAsync([=] { /* worker: network, filling a detached table */ })
//         ->Await([=] { /* UI thread: reattach, enable, show results */ });
//
// RunAsync only wraps the work; Await starts it on the shared worker pool and returns at once.
// When the work has ended the continuation runs on the thread that called Await (through that
// thread's event loop). If the work threw, the error is handed to the standard error handler right
// after the continuation has run: by default its message is shown in the error box through the
// services seam. The continuation is not told about the error; work that wants it to react sets
// a flag of its own.
//
// A task keeps itself alive (its TAwait) until the continuation has run. There is no cancellation
// and no time limit.

#include "common/networkerrors.h" // errorMessage: the text of the error a task ends with

#include <QString>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>

namespace velkor {

class IAwait
{
public:
    virtual ~IAwait() = default;
    // Starts the work and registers the continuation. Call once, on a thread with an event loop.
    virtual void Await(std::function<void()> continuation) = 0;
};

class TAwait final : public IAwait, public std::enable_shared_from_this<TAwait>
{
public:
    explicit TAwait(std::function<void()> work);
    void Await(std::function<void()> continuation) override;

private:
    std::function<void()> FAsync;
    bool m_started = false;
};

// Wraps the work; nothing starts until Await.
std::shared_ptr<IAwait> RunAsync(std::function<void()> work);

// The pool every background task runs on. Tasks mostly wait on the network (a link check may
// block for many seconds), so the pool is sized for waiting, not for the number of cores.
QThreadPool &workerPool();

// An error that reached the UI thread unhandled: its errorMessage() in the error box, through
// services() (tests answer and record it there). Nothing for no error.
void reportUnhandledError(std::exception_ptr error);

} // namespace velkor
