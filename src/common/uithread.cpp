#include "common/uithread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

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
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&work] { work(); }, Qt::BlockingQueuedConnection);
}

} // namespace velkor
