#include "common/uithread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <future>
#include <memory>

namespace velkor {

bool onUiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void runOnUiThread(const std::function<void()> &work)
{
    if (onUiThread()) {
        work();
        return;
    }
    // The caller waits on a promise of its own rather than on the toolkit's blocking call: the hand-over
    // of `work`'s results is then an ordering every thread checker sees. Should the application drop
    // the call unrun (it is going away), the promise dies with it and the wait ends all the same.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&work, done] {
            work();
            done->set_value();
        },
        Qt::QueuedConnection);
    done.reset();
    finished.wait();
}

} // namespace velkor
