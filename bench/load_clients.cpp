// Many clients against one reference server, each doing what a representative at the basket does
// over and over: search → add a line → read the basket → tick the line → untick it. Each iteration
// is one action on a fresh connection and call object, as the client makes them. At the end every
// client checks the basket on the server against the adds it made: its own lines (told apart by
// the unit price only it uses) must be there exactly once each, with its quantities, unticked.
//
//   load_clients [--clients 200] [--seconds 60] [--products 300] [--server PATH] [--steady 1]
//
// With --steady 1 each iteration ends by deleting the line it added, so the baskets keep their
// size: the server's memory then shows what the calls themselves hold on to, apart from the data
// growing (and the final check also finds every deleted line gone).
//
// The server runs as a child (velkor-appserver on a free loopback port). Prints calls per second,
// the p50/p99 latency of single calls and the server's resident memory at the start, once every client
// runs and at the end; exits 1 on any lost or doubled line or any error, 2 when the load could not even start.

#include "link/connection.h"
#include "link/servermethodsclient.h"

#include "common/localtable.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#ifndef VELKOR_APPSERVER_PATH
#define VELKOR_APPSERVER_PATH "velkor-appserver"
#endif

using namespace velkor;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFirstCustomer = 1001;
constexpr int kCustomers = 24; // the demo data's dealers
const QString kMachine = QStringLiteral("DEMO-LOAD-TEMSILCI");

struct Options
{
    int clients = 200;
    int seconds = 60;
    int products = 300;
    bool steady = false;
    QString server = QStringLiteral(VELKOR_APPSERVER_PATH);
};

qint64 residentKb(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// What one client did and saw.
struct ClientRun
{
    int index = 0;
    int carino = 0;
    double price = 0;            // the unit price only this client sets on its lines
    std::map<int, double> added; // line number → quantity, for every add the server confirmed
    qint64 iterations = 0;
    qint64 calls = 0;
    std::vector<quint32> latencyUs;
    QStringList errors;
};

int column(const LocalTable &t, const char *name)
{
    const int c = t.fieldIndex(QString::fromLatin1(name));
    if (c < 0)
        throw std::runtime_error(std::string("no column ") + name);
    return c;
}

// This client's lines in a basket: line number → (quantity, tick).
std::map<int, std::pair<double, qint64>> ownLines(const LocalTable &basket, double price)
{
    const int sirano = column(basket, "SIRANO"), miktar = column(basket, "MIKTAR"),
              birimfiyat = column(basket, "BIRIMFIYAT"), sec = column(basket, "SEC");
    std::map<int, std::pair<double, qint64>> lines;
    for (int r = 0; r < basket.rowCount(); ++r)
        if (std::abs(basket.realValue(r, birimfiyat) - price) < 0.001)
            lines[int(basket.intValue(r, sirano))] = {basket.realValue(r, miktar), basket.intValue(r, sec)};
    return lines;
}

void runClient(ClientRun &run, const ConnectionSettings &settings, const TSonucBilgisi &who, bool steady,
               const std::atomic<bool> &stop)
{
    auto timed = [&run](auto &&call) {
        const auto start = Clock::now();
        call();
        run.latencyUs.push_back(
            quint32(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count()));
        ++run.calls;
    };
    while (!stop) {
        try {
            DataSnapConnection link(settings);
            link.open();
            TServerMethods1Client c(link);
            TSonucBilgisi bilgi = KopyaOlustur(who);
            bilgi.setCARINO(run.carino);

            LocalTable found;
            timed([&] { c.StokAraGetirTolvek(QStringLiteral("FILTRE"), KopyaOlustur(bilgi), found); });
            if (found.rowCount() == 0)
                throw std::runtime_error("the search found nothing");
            const int stokno =
                int(found.intValue(int((run.index + run.iterations) % found.rowCount()), column(found, "STOK_STOKNO")));

            const double miktar = double(1 + run.iterations % 9);
            int answer = 0;
            timed([&] {
                answer = c.SepetEkle2(KopyaOlustur(bilgi), run.carino, stokno, {}, {}, miktar, 20, run.price, 0, 0, 0,
                                      0, 0, 0);
            });
            if (answer != 1)
                throw std::runtime_error("the add was answered " + std::to_string(answer));

            LocalTable basket;
            timed([&] { c.SepetVer2(run.carino, basket); });
            // The new line is this client's line that it has not seen before.
            int line = -1;
            for (const auto &[sirano, v] : ownLines(basket, run.price))
                if (!run.added.count(sirano)) {
                    if (line >= 0)
                        throw std::runtime_error("two new lines after one add");
                    line = sirano;
                    if (v.first != miktar)
                        throw std::runtime_error("the new line has another quantity");
                }
            if (line < 0)
                throw std::runtime_error("the added line is not in the basket");
            run.added[line] = miktar;

            timed([&] { c.SepetSecimGuncelle(line, 1); });
            timed([&] { c.SepetSecimGuncelle(line, 0); });
            if (steady) {
                timed([&] { answer = c.SepetSatirSil(KopyaOlustur(bilgi), line, QString()); });
                if (answer != 1)
                    throw std::runtime_error("the delete was answered " + std::to_string(answer));
                run.added.erase(line);
            }
            ++run.iterations;
        } catch (const std::exception &e) {
            run.errors << QString::fromUtf8(e.what());
            if (run.errors.size() > 20)
                return; // it will not get better
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString &k = args[i];
        const QString &v = args[i + 1];
        if (k == QLatin1String("--clients"))
            o.clients = v.toInt();
        else if (k == QLatin1String("--seconds"))
            o.seconds = v.toInt();
        else if (k == QLatin1String("--products"))
            o.products = v.toInt();
        else if (k == QLatin1String("--server"))
            o.server = v;
        else if (k == QLatin1String("--steady"))
            o.steady = v.toInt() != 0;
        else {
            std::fprintf(
                stderr,
                "usage: load_clients [--clients N] [--seconds S] [--products P] [--server PATH] [--steady 0|1]\n");
            return 2;
        }
    }
    if (o.clients < 1 || o.seconds < 1 || o.products < 1) {
        std::fprintf(stderr, "load_clients: --clients, --seconds and --products must be positive\n");
        return 2;
    }

    // The server.
    const quint16 port = freePort();
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.setStandardOutputFile(QProcess::nullDevice());
    // One address holds every client here: the server is told to take them all, with room for the
    // connections a client has just closed and the server has not yet let go (each iteration opens
    // a fresh one, as the client does before a load).
    server.start(o.server,
                 {QStringLiteral("--demo"), QStringLiteral("--size"), QString::number(o.products),
                  QStringLiteral("--max-per-address"), QString::number(std::min(1000, o.clients * 3 + 20)),
                  QStringLiteral("--port"), QString::number(port), QStringLiteral("--http-port"), QStringLiteral("0"),
                  QStringLiteral("--register-machine"), kMachine + QStringLiteral("=TEMSILCI2"),
                  QStringLiteral("--parent-pid"), QString::number(QCoreApplication::applicationPid())});
    if (!server.waitForStarted(10000)) {
        std::fprintf(stderr, "load_clients: cannot start %s: %s\n", qPrintable(o.server),
                     qPrintable(server.errorString()));
        return 2;
    }
    ConnectionSettings settings;
    settings.hostName = QStringLiteral("127.0.0.1");
    settings.port = QString::number(port);
    settings.connectTimeoutMs = 10000;
    settings.readTimeoutMs = 60000;

    // The representative who sees every customer; the server is up once the login answers.
    std::optional<TSonucBilgisi> who;
    for (int attempt = 0; attempt < 300 && !who; ++attempt) {
        try {
            DataSnapConnection link(settings);
            link.open();
            TServerMethods1Client c(link);
            who = c.BuyukGetir(kMachine);
        } catch (const std::exception &) {
            QThread::msleep(100);
        }
    }
    if (!who || !who->Varmi()) {
        std::fprintf(stderr, "load_clients: the server did not let the representative in\n");
        return 2;
    }
    const qint64 rssStart = residentKb(server.processId());

    // Every client must be able to hold a connection at the same time; a server that caps
    // connections per address refuses some of them, and then this load cannot be measured.
    {
        std::vector<std::unique_ptr<DataSnapConnection>> held;
        QString refused;
        for (int i = 0; i < o.clients; ++i) {
            auto link = std::make_unique<DataSnapConnection>(settings);
            try {
                link->open();
                TServerMethods1Client(*link).SepetSayisi(KopyaOlustur(*who));
            } catch (const std::exception &e) {
                refused = QString::fromUtf8(e.what());
                std::fprintf(stderr,
                             "load_clients: the server took only %d connections at once from this address, not %d "
                             "(%s). Does it cap connections per address? Run with fewer --clients or raise the cap.\n",
                             i, o.clients, qPrintable(refused));
                return 2;
            }
            held.push_back(std::move(link));
        }
    }

    std::vector<ClientRun> runs(size_t(o.clients));
    for (int i = 0; i < o.clients; ++i) {
        runs[size_t(i)].index = i;
        runs[size_t(i)].carino = kFirstCustomer + i % kCustomers;
        runs[size_t(i)].price = 100.0 + i;
    }
    std::atomic<bool> stop = false;
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (ClientRun &r : runs)
        threads.emplace_back([&r, &settings, &who, &o, &stop] { runClient(r, settings, *who, o.steady, stop); });
    // Memory once every client runs (a quarter in): each connection's thread and its own SQLite
    // connection are there by then, so from here on the figure should stay flat.
    const auto warmUp = std::chrono::milliseconds(o.seconds * 250);
    std::this_thread::sleep_for(warmUp);
    const qint64 rssWarm = residentKb(server.processId());
    std::this_thread::sleep_for(std::chrono::milliseconds(o.seconds * 1000) - warmUp);
    stop = true;
    for (std::thread &t : threads)
        t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const qint64 rssEnd = residentKb(server.processId());

    // Every basket against the adds made to it.
    int lost = 0, doubled = 0, wrong = 0, checkErrors = 0;
    std::map<int, LocalTable> baskets;
    try {
        DataSnapConnection link(settings);
        link.open();
        TServerMethods1Client c(link);
        for (int k = 0; k < std::min(kCustomers, o.clients); ++k)
            c.SepetVer2(kFirstCustomer + k, baskets[kFirstCustomer + k]);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "load_clients: the baskets could not be read: %s\n", e.what());
        ++checkErrors;
    }
    for (const ClientRun &r : runs) {
        if (!baskets.count(r.carino))
            continue;
        const auto lines = ownLines(baskets[r.carino], r.price);
        for (const auto &[sirano, miktar] : r.added) {
            const auto it = lines.find(sirano);
            if (it == lines.end())
                ++lost;
            else if (it->second.first != miktar || it->second.second != 0)
                ++wrong;
        }
        for (const auto &[sirano, v] : lines)
            if (!r.added.count(sirano))
                ++doubled; // a line of this client's that no confirmed add made
    }

    qint64 calls = 0, iterations = 0, errors = 0;
    std::vector<quint32> latency;
    for (const ClientRun &r : runs) {
        calls += r.calls;
        iterations += r.iterations;
        errors += r.errors.size();
        latency.insert(latency.end(), r.latencyUs.begin(), r.latencyUs.end());
    }
    std::sort(latency.begin(), latency.end());
    auto percentile = [&latency](double p) {
        return latency.empty() ? 0.0
                               : latency[std::min(latency.size() - 1, size_t(p * double(latency.size())))] / 1000.0;
    };

    std::printf("clients %d, %.1f s, %lld iterations, %lld calls: %.1f calls/s\n", o.clients, elapsed,
                static_cast<long long>(iterations), static_cast<long long>(calls), double(calls) / elapsed);
    std::printf("latency per call: p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", percentile(0.50), percentile(0.99),
                latency.empty() ? 0.0 : latency.back() / 1000.0);
    std::printf("server resident memory: %lld kB at the start, %lld kB with every client running (a quarter in), "
                "%lld kB at the end\n",
                static_cast<long long>(rssStart), static_cast<long long>(rssWarm), static_cast<long long>(rssEnd));
    std::printf("baskets: %d lines lost, %d lines doubled, %d lines changed; %lld errors\n", lost, doubled, wrong,
                static_cast<long long>(errors));
    int shown = 0;
    for (const ClientRun &r : runs)
        for (const QString &e : r.errors)
            if (shown++ < 10)
                std::printf("  client %d: %s\n", r.index, qPrintable(e));

    server.terminate();
    server.waitForFinished(5000);
    return lost || doubled || wrong || errors || checkErrors ? 1 : 0;
}
