// Many clients at once: each on its own connection and thread, all filling baskets at the same
// moment. The server must keep every line, and answer within a bounded time.
#include "tablechecks.h"

#include "tests/support/referenceserver.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <latch>
#include <mutex>

using namespace velkor;
using namespace velkor::test;

namespace {
// Fifty clients over 24 customers give customers 1001 and 1002 three clients each (i % 24 is 0 or
// 1 for i = 0, 24, 48 and 1, 25, 49) and every other customer two.
constexpr int kClients = 50;
constexpr int kLinesPerClient = 4;
constexpr int kCustomers = 24; // demo customers 1001 … 1024
constexpr int kFirstCarino = 1001;

// Waits for the client threads (their work uses the test's locals) and deletes them.
void waitAll(QList<QThread *> &threads)
{
    for (QThread *th : threads)
        th->wait();
    qDeleteAll(threads);
    threads.clear();
}
} // namespace

class RemoteConcurrency : public SharedReferenceServer
{};

TEST_F(RemoteConcurrency, FiftyClientsFillingBasketsAtOnceLoseNoLine)
{
    const TSonucBilgisi rep = representative(0);
    TServerMethods1Client &setup = client();
    LocalTable t;
    // Only the first four stock numbers of this listing are used, and every client adds those same
    // four.
    setup.StokAraGetirTolvek(QStringLiteral(" "), KopyaOlustur(rep), t);
    ASSERT_GE(t.rowCount(), kLinesPerClient);
    QList<int> stok;
    for (int r = 0; r < kLinesPerClient; ++r)
        stok << int(integer(t, r, "STOK_STOKNO"));
    // Empties all 24 baskets so the counts below see only lines this test adds.
    for (int k = 0; k < kCustomers; ++k) {
        TSonucBilgisi who = KopyaOlustur(rep);
        who.setCARINO(kFirstCarino + k);
        setup.SepetHepsiniSil(std::move(who));
    }

    // Client i works for customer 1001 + i % 24 and marks its lines with the quantity i + 1.
    std::latch start(kClients);
    // Guards errors, which any thread may append to.
    std::mutex m;
    QStringList errors;
    QList<QThread *> threads;
    const ConnectionSettings s = settings();
    for (int i = 0; i < kClients; ++i) {
        // Captures the test's locals by reference, so every thread is waited on before the test
        // returns; i is copied so each thread keeps its own index.
        threads << QThread::create([&, i] {
            try {
                DataSnapConnection connection(s);
                connection.open();
                TServerMethods1Client c(connection);
                TSonucBilgisi who = KopyaOlustur(rep);
                who.setCARINO(kFirstCarino + i % kCustomers);
                start.arrive_and_wait();
                // Any answer other than 1 ends this client's remaining lines and is recorded as
                // its error.
                for (int l = 0; l < kLinesPerClient; ++l)
                    if (c.SepetEkle2(KopyaOlustur(who), who.CARINO(), stok[l], {}, {}, i + 1, 20, 50, 0, 0, 0, 0, 0,
                                     0) != 1)
                        throw std::runtime_error("SepetEkle2 did not answer 1");
                connection.close();
            } catch (const std::exception &e) {
                std::lock_guard lock(m);
                errors << QStringLiteral("client %1: %2").arg(i).arg(QString::fromUtf8(e.what()));
            }
        });
        threads.last()->start();
    }
    QElapsedTimer timer;
    timer.start();
    bool finished = true;
    for (QThread *th : threads)
        finished &= th->wait(QDeadlineTimer(60000 - timer.elapsed()));
    EXPECT_TRUE(finished) << "clients still running after 60 s";
    waitAll(threads); // each call ends at the latest with the connection's read timeout
    // After a missed deadline the content checks are skipped, leaving the timing failure as the
    // report.
    if (!finished)
        return;
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

    int total = 0;
    for (int k = 0; k < kCustomers; ++k) {
        setup.SepetVer2(kFirstCarino + k, t);
        total += t.rowCount();
        const int miktar = t.fieldIndex(QStringLiteral("MIKTAR"));
        // Steps through the clients of customer k: for k = 6 these are clients 6 and 30, whose
        // lines carry quantities 7 and 31.
        for (int i = k; i < kClients; i += kCustomers) {
            int mine = 0;
            for (int r = 0; r < t.rowCount(); ++r)
                mine += t.realValue(r, miktar) == i + 1;
            EXPECT_EQ(mine, kLinesPerClient) << "client " << i << ", customer " << kFirstCarino + k;
        }
    }
    // Fifty clients times four lines gives 200: 12 lines each for customers 1001 and 1002, 8 for
    // each of the other 22.
    EXPECT_EQ(total, kClients * kLinesPerClient);
}

TEST_F(RemoteConcurrency, OneBasketSentFromManyClientsAtOnceBecomesOneOrder)
{
    constexpr int kSenders = 10;
    const int carino = 1010;
    const TSonucBilgisi rep = representative(carino);
    TServerMethods1Client &setup = client();
    LocalTable t;
    setup.StokAraGetirTolvek(QStringLiteral("FREN"), KopyaOlustur(rep), t);
    ASSERT_GE(t.rowCount(), 3);
    // Clears the basket, then adds three FREN lines with quantities 1, 2 and 3.
    setup.SepetHepsiniSil(KopyaOlustur(rep));
    for (int r = 0; r < 3; ++r)
        setup.SepetEkle2(KopyaOlustur(rep), carino, int(integer(t, r, "STOK_STOKNO")), {}, {}, r + 1, 20, 10, 0, 0, 0,
                         0, 0, 0);
    LocalTable orders;
    setup.OncekiSiparisler(carino, orders);
    // Order count before sending, so exactly one new order can be checked.
    const int ordersBefore = orders.rowCount();

    std::latch start(kSenders);
    // Atomic because the threads update the tallies without a lock; a thrown exception also counts
    // as a refusal.
    std::atomic<int> saved = 0, refused = 0;
    QList<QThread *> threads;
    const ConnectionSettings s = settings();
    for (int i = 0; i < kSenders; ++i) {
        threads << QThread::create([&] {
            try {
                DataSnapConnection connection(s);
                connection.open();
                TServerMethods1Client c(connection);
                // All ten submissions of the same basket are released together.
                start.arrive_and_wait();
                (c.SiparisKaydetTolvek(KopyaOlustur(rep), carino, 1, 1, {}, 0, 1, 0, {}) ? saved : refused)++;
            } catch (const std::exception &) {
                ++refused;
            }
        });
        threads.last()->start();
    }
    QElapsedTimer timer;
    timer.start();
    waitAll(threads);
    // Measured after every thread is joined, so this bounds the whole race.
    EXPECT_LT(timer.elapsed(), 30000);

    EXPECT_EQ(saved.load(), 1);
    EXPECT_EQ(refused.load(), kSenders - 1);
    setup.OncekiSiparisler(carino, orders);
    ASSERT_EQ(orders.rowCount(), ordersBefore + 1);
    LocalTable lines;
    // Reads the order in row 0 and expects it to hold the three basket lines added above.
    setup.SiparisAyrintisi2(carino, int(integer(orders, 0, "IDNO")), lines);
    EXPECT_EQ(lines.rowCount(), 3);
    setup.SepetVer2(carino, t);
    // The saved order must have emptied the basket.
    EXPECT_EQ(t.rowCount(), 0);
}
