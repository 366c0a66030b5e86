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

#include "bench/searchbench.h"
#include "bench/windowsearch.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace velkor;
using namespace bench;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SearchBench bench;
    if (!startSearchBench(app, "search_window", 3, bench))
        return 2;
    const int rounds = bench.rounds;
    const QString &text = bench.text;
    const ConnectionSettings &cs = bench.settings;
    const TSonucBilgisi &dealer = bench.dealer;

    TForm1 w;
    w.session().bagc.setSettings(cs);
    w.session().record().Kopyala(dealer);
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
