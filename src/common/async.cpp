#include "common/async.h"

#include "common/services.h"

#include <QMetaObject>
#include <QObject>

#include <stdexcept>

namespace velkor {

TAwait::TAwait(std::function<void()> work)
    : FAsync(std::move(work))
{}

void TAwait::Await(std::function<void()> continuation)
{
    if (m_started)
        throw std::logic_error("Await called twice on one task");
    m_started = true;

    // The receiver lives on the calling thread; posting to it brings the continuation back there.
    auto *receiver = new QObject;
    std::shared_ptr<TAwait> self = shared_from_this();
    workerPool().start([self, receiver, continuation = std::move(continuation)]() mutable {
        std::exception_ptr workError;
        try {
            if (self->FAsync)
                self->FAsync();
        } catch (...) {
            workError = std::current_exception();
        }
        QMetaObject::invokeMethod(
            receiver,
            [self, receiver, continuation = std::move(continuation), workError]() {
                // Exceptions must not leave an event handler: whatever the continuation throws
                // goes to the standard error box as well, after the work's own error.
                std::exception_ptr continuationError;
                try {
                    if (continuation)
                        continuation();
                } catch (...) {
                    continuationError = std::current_exception();
                }
                if (workError)
                    reportUnhandledError(workError);
                if (continuationError)
                    reportUnhandledError(continuationError);
                receiver->deleteLater();
            },
            Qt::QueuedConnection);
    });
}

std::shared_ptr<IAwait> RunAsync(std::function<void()> work)
{
    return std::make_shared<TAwait>(std::move(work));
}

QThreadPool &workerPool()
{
    // Deliberately never destroyed: ending the process must not wait for a task that is still
    // blocked in a link check.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(16);
        return p;
    }();
    return *pool;
}

void reportUnhandledError(std::exception_ptr error)
{
    if (error)
        services().message(errorMessage(error), Msg::Error, Msg::set(Msg::Ok), Msg::Ok);
}

} // namespace velkor
