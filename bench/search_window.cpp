// How the product search feels in the real main window against a big result: the reference
// server in this process with its 200,000-product catalogue and no row cap, the main window on
// the offscreen platform, and in one run, side by side:
//   (a) Enter in the search box until the grid has painted the result, against the bare call
//       object fetching the same result into a table;
//   (b) the longest gap of a 5 ms heartbeat timer on the UI thread while the search runs, and how
//       much of a gap the UI thread spent working (CPU time of the thread) rather than waiting for
//       the system to run it, which on a busy machine tells the window's own stalls from the
//       scheduler's.
//
//   search_window [--products N] [--rounds N] [--text T]
//
// Targets: (a) at most 3x the bare call, (b) no gap over 16 ms. The exit code is 1 when a target
// is missed, so the program can guard a build.

#include "app/mainwindow/mainwindow.h"
#include "appserver/server.h"
#include "catalogue/stocklist.h"
#include "common/localtable.h"
#include "server/connection.h"
#include "server/servermethodsclient.h"
#include "ui/gridview.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

using namespace velkor;

namespace {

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
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double bareCall(const ConnectionSettings &cs, const TSonucBilgisi &record, const QString &text, int *rows)
{
    QElapsedTimer clock;
    clock.start();
    DataSnapConnection link(cs);
    link.open();
    TServerMethods1Client client(link);
    LocalTable stok(QStringLiteral("stok"));
    client.StokAraGetirTolvek(text, KopyaOlustur(record), stok);
    const double ms = clock.nsecsElapsed() / 1e6;
    *rows = stok.rowCount();
    return ms;
}

WindowRun windowSearch(TForm1 &w, const QString &text)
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

    const QMetaObject::Connection done =
        QObject::connect(w.sstoklistesi, &StockListScreen::searchFinished, &loop, [&](bool delivered) {
            // The grid shows the result once it has painted it.
            QElapsedTimer paint;
            paint.start();
            w.sstoklistesi->grid()->viewport()->repaint();
            run.paintMs = paint.nsecsElapsed() / 1e6;
            mark();
            run.ms = clock.nsecsElapsed() / 1e6;
            run.rows = delivered ? w.sstoklistesi->table().rowCount() : -1;
            loop.quit();
        });

    w.araedit->setText(text);
    QTimer::singleShot(0, &loop, [&] {
        beat.start();
        cpuAtBeat = threadCpuMs();
        heartbeat.start();
        clock.start();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(w.araedit, &enter);
    });
    loop.exec();
    heartbeat.stop();
    QObject::disconnect(done);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("products"), QStringLiteral("Catalogue size."), QStringLiteral("N"),
                      QStringLiteral("200000")});
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("Measurements of each."), QStringLiteral("N"),
                      QStringLiteral("3")});
    parser.addOption({QStringLiteral("text"), QStringLiteral("Search text (empty: everything)."),
                      QStringLiteral("T"), QString()});
    parser.process(app);
    const int products = parser.value(QStringLiteral("products")).toInt();
    const int rounds = std::max(1, parser.value(QStringLiteral("rounds")).toInt());
    const QString text = parser.value(QStringLiteral("text"));

    std::printf("building the reference server with %d products...\n", products);
    std::fflush(stdout);
    appserver::ServerOptions options;
    options.demoProducts = products;
    options.searchLimit = 0;
    appserver::Server server(options);
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "search_window: %s\n", qPrintable(error));
        return 2;
    }
    ConnectionSettings cs;
    cs.hostName = QStringLiteral("127.0.0.1");
    cs.port = QString::number(server.dataSnapPort());

    TSonucBilgisi dealer = TSonucBilgisi::Create();
    {
        DataSnapConnection link(cs);
        link.open();
        TServerMethods1Client client(link);
        const std::optional<TSonucBilgisi> found = client.BuyukGetir(QStringLiteral("DEMO-BAYI-1"));
        if (!found || !found->Varmi()) {
            std::fprintf(stderr, "search_window: the demo dealer is missing\n");
            return 2;
        }
        dealer.Kopyala(*found);
    }

    TForm1 w;
    w.bagc.setSettings(cs);
    w.session.record().Kopyala(dealer);
    w.resize(1366, 768);
    w.show();
    QApplication::processEvents();

    std::vector<double> bare, window, gaps, cpuGaps;
    int bareRows = 0, windowRows = 0;
    for (int i = 0; i < rounds; ++i) {
        bare.push_back(bareCall(cs, dealer, text, &bareRows));
        const WindowRun run = windowSearch(w, text);
        window.push_back(run.ms);
        gaps.push_back(run.longestGapMs);
        windowRows = run.rows;
        cpuGaps.push_back(run.mostCpuInAGapMs);
        std::printf("round %d: bare call %.1f ms (%d rows), window %.1f ms (%d rows), longest UI gap %.1f ms "
                    "(ending %.0f ms after Enter, %.1f ms of it UI-thread work), most UI-thread work between "
                    "two beats %.1f ms, first paint %.1f ms\n",
                    i + 1, bare.back(), bareRows, run.ms, run.rows, run.longestGapMs, run.longestGapEndsAtMs,
                    run.longestGapCpuMs, run.mostCpuInAGapMs, run.paintMs);
        std::fflush(stdout);
    }
    const double ratio = median(window) / median(bare);
    const double worstGap = *std::max_element(gaps.begin(), gaps.end());
    std::printf("\nsearch \"%s\", %d rows\n", qPrintable(text), windowRows);
    std::printf("(a) Enter -> grid shows the result: %.1f ms, bare call: %.1f ms, ratio %.2f (target <= 3)\n",
                median(window), median(bare), ratio);
    const double worstCpu = *std::max_element(cpuGaps.begin(), cpuGaps.end());
    std::printf("(b) longest gap of the 5 ms UI heartbeat: %.1f ms (target <= 16); the most the UI thread itself "
                "worked between two beats: %.1f ms (the rest of a gap is the system running other threads)\n",
                worstGap, worstCpu);
    const bool ok = windowRows == bareRows && ratio <= 3.0 && worstGap <= 16.0;
    std::printf("%s\n", ok ? "targets met" : "TARGET MISSED");
    return ok ? 0 : 1;
}
