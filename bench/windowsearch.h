#pragma once
// Driving the product search in the real main window and timing it: Enter in the search box until
// the grid has painted the result, with a 5 ms heartbeat timer on the UI thread that tells how long
// the thread left it waiting and how much of that wait was the thread's own work.

#include "app/mainwindow/mainwindow.h"
#include "bench/barecall.h"
#include "catalogue/stocklist.h"
#include "ui/gridview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <vector>

namespace bench {

using namespace velkor;

struct WindowRun
{
    double ms = 0;
    double longestGapMs = 0;
    double longestGapEndsAtMs = 0; // when the longest gap ended, from Enter
    double longestGapCpuMs = 0;    // the UI thread's own work within the longest gap
    double mostCpuInAGapMs = 0;    // the most the UI thread worked between two beats
    double paintMs = 0;            // the first paint of the result
    int rows = 0;
};

// CPU time this thread has used: tells work on the UI thread from time the system gave others.
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

inline WindowRun windowSearch(TForm1 &w, const QString &text)
{
    WindowRun run;
    QEventLoop loop;
    QElapsedTimer clock;
    QElapsedTimer beat;

    // The heartbeat: how long the UI thread left it waiting.
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(5);
    double cpuAtBeat = 0;
    const auto mark = [&] {
        const double gap = beat.nsecsElapsed() / 1e6;
        const double cpu = threadCpuMs();
        if (gap > run.longestGapMs) {
            run.longestGapMs = gap;
            run.longestGapEndsAtMs = clock.nsecsElapsed() / 1e6;
            run.longestGapCpuMs = cpu - cpuAtBeat;
        }
        run.mostCpuInAGapMs = std::max(run.mostCpuInAGapMs, cpu - cpuAtBeat);
        cpuAtBeat = cpu;
        beat.restart();
    };
    QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat, mark);

    // The window keeps its controls to itself; they are reached by their object names.
    auto *stockList = w.findChild<StockListScreen *>(QStringLiteral("sstoklistesi"));
    auto *searchBox = w.findChild<QLineEdit *>(QStringLiteral("araedit"));
    const QMetaObject::Connection done =
        QObject::connect(stockList, &StockListScreen::searchFinished, &loop, [&](bool delivered) {
            // The grid shows the result once it has painted it.
            QElapsedTimer paint;
            paint.start();
            stockList->grid()->viewport()->repaint();
            run.paintMs = paint.nsecsElapsed() / 1e6;
            mark();
            run.ms = clock.nsecsElapsed() / 1e6;
            run.rows = delivered ? stockList->table().rowCount() : -1;
            loop.quit();
        });

    searchBox->setText(text);
    QTimer::singleShot(0, &loop, [&] {
        beat.start();
        cpuAtBeat = threadCpuMs();
        heartbeat.start();
        clock.start();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(searchBox, &enter);
    });
    loop.exec();
    heartbeat.stop();
    QObject::disconnect(done);
    return run;
}

} // namespace bench
