// The product search at the speed of the wire: the reference server's answer to the big search
// (200,000 products, no row cap) is recorded once off the wire, and a replay server answers with
// those very bytes (the same messages and more_blob chunks), doing nothing else. Measured side by
// side in one run:
//   (a) the bare call object fetching the result into a table from the replay server;
//   (b) the same bytes poured into a socket at once and read and decoded with dbx alone into a
//       table: what the bytes cost without a request per chunk or anything of the client around;
//   (c) Enter in the real main window's search box until the grid has painted the result, against
//       the replay server;
//   (d) the bare call against the reference server itself;
// and the client's resident memory after each window search (the second and later ones replace
// the table of the one before) beside the heap the table itself holds.
//
//   search_replay [--products N] [--rounds N] [--text T]
//
// search_replay_bare is the same without the window: (c) left out, the memory taken after bare
// calls that keep their table.
//
// Targets: (a) at most 1.5x (b), (c) at most 2x (b), (d) at most 3x (a). The exit code is 1 when
// one is missed.

#include "bench/replay.h"
#include "bench/searchbench.h"
#ifdef VELKOR_REPLAY_WITHOUT_WINDOW
#include "bench/barecall.h"
#include <QGuiApplication>
#else
#include "bench/windowsearch.h"
#endif

#include "dbx/datapacket.h"
#include "dbx/envelopereader.h"
#include "dbx/olevariant.h"
#include "dbx/rowcodec.h"

#include <QFile>
#include <QTcpSocket>

#include <QtEndian>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <stdexcept>
#include <vector>

using namespace velkor;
using namespace bench;

namespace {

double residentMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1e6 : 0;
}

// CPU time of the whole process (every thread: the client's, the servers' in this process).
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Runs `f` (which returns its wall time in ms) and adds the process's CPU time it took to `cpu`.
template <class F>
double timed(std::vector<double> &cpu, F &&f)
{
    const double before = processCpuMs();
    const double wall = f();
    cpu.push_back(processCpuMs() - before);
    return wall;
}

size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// (b): the execute answer and every chunk as one stream, read from the socket, the result's
// stream field put together (its size is known from the variant's header) and the packet decoded
// in place into `table`.
double wireDecode(quint16 port, LocalTable &table)
{
    QElapsedTimer clock;
    clock.start();
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!s.waitForConnected(10000))
        throw std::runtime_error("stream port unreachable");
    dbx::EnvelopeLimits limits;
    dbx::EnvelopeReader reader(dbx::EnvelopeReader::Handshake::None, limits);
    std::vector<char> buffer(256 * 1024);
    QByteArray field;
    bool haveRow = false;
    bool complete = false;
    while (!complete) {
        if (s.bytesAvailable() == 0 && !s.waitForReadyRead(10000))
            throw std::runtime_error("the stream ended early");
        for (;;) {
            const qint64 n = s.read(buffer.data(), qint64(buffer.size()));
            if (n <= 0)
                break;
            reader.feed(buffer.data(), n);
        }
        while (!complete) {
            const std::optional<dbx::Node> m = reader.take();
            if (!m)
                break;
            const dbx::Node &result = m->member(QStringLiteral("result"));
            const dbx::Node *data = nullptr;
            for (const dbx::Node &item : result.items())
                if (item.isObject() && (data = item.find(QStringLiteral("data"))))
                    break;
            if (!data)
                throw std::runtime_error("a message without data");
            if (!haveRow) {
                // The return value is the row's last field.
                dbx::RowReader fields(data->blockBytes());
                dbx::RawField f;
                while (!fields.atEnd())
                    f = fields.next();
                haveRow = true;
                const QByteArray &first = f.payload;
                if (first.size() >= 9 && first.at(0) == 3) {
                    quint64 len = 0;
                    std::memcpy(&len, first.constData() + 1, 8);
                    field.reserve(qsizetype(9 + qFromLittleEndian(len)));
                }
                field += first;
                complete = !dbx::needsMoreBlob(f, dbx::Type::Variant);
            } else {
                field += data->blockBytes();
                complete = data->isLastBlock();
            }
        }
    }
    if (field.size() < 9 || field.at(0) != 3)
        throw std::runtime_error("the result is no data packet");
    const QByteArray packet = QByteArray::fromRawData(field.constData() + 9, field.size() - 9);
    dbx::decodeDataPacket(packet, table);
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef VELKOR_REPLAY_WITHOUT_WINDOW
    QGuiApplication app(argc, argv); // the reference server draws its pictures
#else
    QApplication app(argc, argv);
#endif
    SearchBench bench;
    if (!startSearchBench(app, "search_replay", 5, bench))
        return 2;
    const int rounds = bench.rounds;
    const QString &text = bench.text;
    const appserver::Server &server = *bench.server;
    const ConnectionSettings &reference = bench.settings;
    const TSonucBilgisi &dealer = bench.dealer;

    // One search through the recorder.
    Recording recording;
    int recordedRows = 0;
    try {
        Recorder recorder(reference.hostName, server.dataSnapPort());
        ConnectionSettings through = reference;
        through.port = QString::number(recorder.port());
        bareCall(through, dealer, text, &recordedRows);
        recording = recorder.finish();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "search_replay: %s\n", e.what());
        return 2;
    }
    qsizetype smallest = recording.moreBlob.empty() ? 0 : recording.moreBlob.front().size();
    qsizetype largest = 0;
    for (const QByteArray &c : recording.moreBlob) {
        smallest = std::min(smallest, c.size());
        largest = std::max(largest, c.size());
    }
    std::printf("recorded: %d rows, %.1f MB from the server, execute answer %lld bytes, %zu more_blob answers "
                "of %lld to %lld bytes\n",
                recordedRows, double(recording.bytes()) / 1e6, static_cast<long long>(recording.execute.size()),
                recording.moreBlob.size(), static_cast<long long>(smallest), static_cast<long long>(largest));
    std::fflush(stdout);

    ReplayServer replay(std::move(recording));
    ConnectionSettings replayed = reference;
    replayed.port = QString::number(replay.port());

    // The heap the table itself holds.
    size_t tableBytes = 0;
    int wireRows = 0;
    {
        const size_t before = heapInUse();
        LocalTable table(QStringLiteral("stok"));
        wireDecode(replay.streamPort(), table);
        tableBytes = heapInUse() - before;
        wireRows = table.rowCount();
    }

#ifndef VELKOR_REPLAY_WITHOUT_WINDOW
    TForm1 w;
    w.session().bagc.setSettings(replayed);
    w.session().record().Kopyala(dealer);
    w.resize(1366, 768);
    w.show();
    QApplication::processEvents();
#else
    LocalTable kept(QStringLiteral("stok")); // what a screen holds between searches
#endif
    const double residentBefore = residentMb();

    std::vector<double> bare, wire, window, direct, resident;
    // On a machine shared with other work the wall times stretch with it; the CPU each took
    // tells the work itself.
    std::vector<double> bareCpu, wireCpu, directCpu;
    int bareRows = 0, windowRows = 0, directRows = 0;
    for (int i = 0; i < rounds; ++i) {
        {
            LocalTable table(QStringLiteral("stok"));
            wire.push_back(timed(wireCpu, [&] { return wireDecode(replay.streamPort(), table); }));
            wireRows = table.rowCount();
        }
        bare.push_back(timed(bareCpu, [&] { return bareCall(replayed, dealer, text, &bareRows); }));
        direct.push_back(timed(directCpu, [&] { return bareCall(reference, dealer, text, &directRows); }));
#ifndef VELKOR_REPLAY_WITHOUT_WINDOW
        const WindowRun run = windowSearch(w, text);
        window.push_back(run.ms);
        windowRows = run.rows;
        resident.push_back(residentMb());
        std::printf("round %d: (b) wire+decode %.1f ms, (a) bare call %.1f ms, (c) window %.1f ms (first paint "
                    "%.1f ms, longest UI gap %.1f ms), (d) bare call against the reference server %.1f ms; "
                    "resident %.1f MB\n",
                    i + 1, wire.back(), bare.back(), window.back(), run.paintMs, run.longestGapMs, direct.back(),
                    resident.back());
#else
        bareCall(replayed, dealer, text, &windowRows, &kept);
        resident.push_back(residentMb());
        std::printf("round %d: (b) wire+decode %.1f ms, (a) bare call %.1f ms, (d) bare call against the reference "
                    "server %.1f ms; resident %.1f MB\n",
                    i + 1, wire.back(), bare.back(), direct.back(), resident.back());
#endif
        std::fflush(stdout);
    }
    const double a = median(bare), b = median(wire), d = median(direct);
    std::printf("\nsearch \"%s\": rows (a) %d, (b) %d, (c) %d, (d) %d\n", qPrintable(text), bareRows, wireRows,
                windowRows, directRows);
    std::printf("(a) bare call against the replay server: %.1f ms = %.2f x (b) %.1f ms (target <= 1.5)\n", a, a / b, b);
    bool ok = a <= 1.5 * b;
#ifndef VELKOR_REPLAY_WITHOUT_WINDOW
    const double c = median(window);
    std::printf("(c) Enter -> grid painted against the replay server: %.1f ms = %.2f x (b) (target <= 2)\n", c, c / b);
    ok = ok && c <= 2.0 * b;
#endif
    std::printf("(d) bare call against the reference server: %.1f ms = %.2f x (a) (target <= 3)\n", d, d / a);
    ok = ok && d <= 3.0 * a;
    std::printf("CPU time of the process (median): (a) %.1f ms, (b) %.1f ms, (d) %.1f ms: (a)/(b) %.2f, (d)/(a) %.2f\n",
                median(bareCpu), median(wireCpu), median(directCpu), median(bareCpu) / median(wireCpu),
                median(directCpu) / median(bareCpu));
    std::printf("memory: resident %.1f MB before the first search", residentBefore);
    for (size_t i = 0; i < resident.size(); ++i)
        std::printf(", %.1f MB after search %zu", resident[i], i + 1);
    std::printf("; the table itself holds %.1f MB of heap (%.0f bytes per row)\n", double(tableBytes) / 1e6,
                wireRows > 0 ? double(tableBytes) / wireRows : 0.0);
    const bool rowsAgree = bareRows == wireRows && windowRows == wireRows && directRows == wireRows;
    ok = ok && rowsAgree;
    std::printf("%s\n", !rowsAgree ? "ROW COUNTS DIFFER" : ok ? "targets met" : "TARGET MISSED");
    return ok ? 0 : 1;
}
