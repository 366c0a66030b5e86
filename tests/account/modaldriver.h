#pragma once
// Looking into a modal window while it runs: the next modal window is handed to a check and then
// closed, so the code that opened it carries on.

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace velkor::test {

// Once a modal window is up (within `timeoutMs`), runs `check` on it and closes it.
inline void onNextModal(std::function<void(QWidget *)> check, int timeoutMs = 15000)
{
    auto *timer = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(timeoutMs);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, check = std::move(check)] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w && !deadline->hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        if (w) {
            check(w);
            w->close();
        }
    });
    timer->start();
}

} // namespace velkor::test
