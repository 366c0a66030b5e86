// Background loads through a link that fails on purpose (tests/support/faultproxy.h) between the
// client's call objects and the reference server. Whatever breaks, a load ends within the reply
// timeout, says so once through the services seam, delivers nothing, and the next load works; the
// basket on the server holds each line the client managed to add exactly once.
#include "tests/link/tablechecks.h"
#include "tests/support/eventloop.h"
#include "tests/support/faultproxy.h"
#include "tests/support/linkdown.h"
#include "tests/support/referenceserver.h"

#include "common/localtable.h"
#include "common/recordingservices.h"
#include "link/backgroundload.h"
#include "link/connection.h"
#include "link/servermethodsclient.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace velkor;
using namespace velkor::test;

namespace {

constexpr int kReplyTimeoutMs = 1500;
// A load that fails must end within the reply timeout and a little for the rest of its work.
constexpr int kGraceMs = 3000;

struct Ended
{
    bool finished = false;
    bool delivered = false;
    QList<RecordingServices::Message> messages;
    qint64 ms = 0;
};

std::ostream &operator<<(std::ostream &o, const Ended &e)
{
    o << (e.delivered ? "delivered" : "not delivered") << " after " << e.ms << " ms";
    for (const auto &m : e.messages)
        o << "; message: " << m.text.toStdString();
    return o;
}

class LinkFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(reference.start()) << reference.error().toStdString();
        proxy = std::make_unique<FaultProxy>(reference.server().dataSnapPort());
        ConnectionSettings s = reference.settings(kReplyTimeoutMs);
        s.port = QString::number(proxy->port());
        bagc.setSettings(s);
        who = reference.dealer();
        direct().SepetHepsiniSil(KopyaOlustur(who));
        reference.closeClients();
    }

    // A call object straight to the server, past the proxy.
    TServerMethods1Client &direct() { return reference.client(); }

    // Runs one background load as a screen does, through the proxy.
    template <class R>
    Ended load(std::function<void(TServerMethods1Client &, R &)> fetch, std::function<void(R &)> take = {})
    {
        rec.messages.clear();
        Ended e;
        BackgroundLoad l;
        l.setLinkPause(noPause);
        QObject::connect(&l, &BackgroundLoad::finished, [&](bool d) {
            e.finished = true;
            e.delivered = d;
        });
        QElapsedTimer t;
        t.start();
        l.request<R>(bagc, std::move(fetch), [take](R &r) {
            if (take)
                take(r);
        });
        spinUntil([&] { return e.finished; }, kReplyTimeoutMs + 10000);
        e.ms = t.elapsed();
        e.messages = rec.messages;
        return e;
    }

    Ended add(int stokno, double miktar = 1, int *answer = nullptr)
    {
        return load<int>(
            [who = who, stokno, miktar](TServerMethods1Client &c, int &r) {
                r = c.SepetEkle2(KopyaOlustur(who), who.CARINO(), stokno, {}, {}, miktar, 20, 0, 0, 0, 0, 0, 0, 0);
            },
            [answer](int &r) {
                if (answer)
                    *answer = r;
            });
    }

    // Line numbers and products of a basket.
    using Lines = std::pair<QList<qint64>, QList<qint64>>;
    static Lines lines(const LocalTable &t) { return {intColumn(t, "SIRANO"), intColumn(t, "STOKNO")}; }

    // The basket as the client shows it after loading it through the proxy.
    Ended shownBasket(Lines &shown)
    {
        return load<LocalTable>(
            [carino = who.CARINO()](TServerMethods1Client &c, LocalTable &t) { c.SepetVer2(carino, t); },
            [&shown](LocalTable &t) { shown = lines(t); });
    }

    // The basket as the server holds it.
    Lines serverBasket()
    {
        LocalTable t;
        direct().SepetVer2(who.CARINO(), t);
        reference.closeClients();
        return lines(t);
    }

    QList<int> products(int count)
    {
        LocalTable t;
        direct().StokAraGetirTolvek(QStringLiteral("FILTRE"), reference.representative(0), t);
        reference.closeClients();
        QList<int> s;
        for (qint64 n : intColumn(t, "STOK_STOKNO"))
            if (s.size() < count)
                s << int(n);
        EXPECT_EQ(s.size(), count);
        return s;
    }

    // The load failed, said so once as an error, and did not wait past the timeout.
    static void expectOneError(const Ended &e, const char *what)
    {
        EXPECT_TRUE(e.finished) << what << ": " << e;
        EXPECT_FALSE(e.delivered) << what << ": " << e;
        ASSERT_EQ(e.messages.size(), 1) << what << ": " << e;
        EXPECT_EQ(e.messages[0].type, Msg::Error) << what;
        EXPECT_FALSE(e.messages[0].text.trimmed().isEmpty()) << what;
        EXPECT_LT(e.ms, kReplyTimeoutMs + kGraceMs) << what;
    }
    static void expectDelivered(const Ended &e, const char *what)
    {
        EXPECT_TRUE(e.delivered) << what << ": " << e;
        EXPECT_TRUE(e.messages.isEmpty()) << what << ": " << e;
    }

    // After a fault the client shows the server's basket again.
    void expectBasketAsOnServer()
    {
        Lines shown;
        expectDelivered(shownBasket(shown), "the basket after the fault");
        EXPECT_EQ(shown, serverBasket());
    }

    // Times a product appears in the server's basket.
    int linesOf(int stokno)
    {
        int n = 0;
        for (qint64 s : serverBasket().second)
            n += s == stokno;
        return n;
    }

    RecordingServices rec;
    ReferenceServer reference{ReferenceServerOptions().withProducts(60)};
    std::unique_ptr<FaultProxy> proxy;
    DataSnapConnection bagc;
    TSonucBilgisi who = TSonucBilgisi::Create();
};

const QByteArray kExecute = "\"execute\"";

} // namespace

TEST_F(LinkFaults, AReplyCutAtEveryByteFailsOnceAndTheNextLoadWorks)
{
    auto count = [who = who](TServerMethods1Client &c, int &r) { r = c.SepetSayisi(KopyaOlustur(who)); };
    int cuts = 0;
    for (qint64 at = 0;; ++at) {
        ASSERT_LT(at, 400) << "the reply never ended";
        proxy->arm({FaultProxy::Cut, kExecute, 1, at});
        const Ended e = load<int>(count);
        if (!proxy->struck()) {
            // The whole reply passed before the cut point: the count arrived.
            proxy->disarm();
            expectDelivered(e, "a reply shorter than the cut point");
            break;
        }
        ++cuts;
        expectOneError(e, QStringLiteral("cut at byte %1").arg(at).toUtf8().constData());
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(cuts, 10);
    int answer = -1;
    expectDelivered(load<int>(count, [&](int &r) { answer = r; }), "after the cuts");
    EXPECT_EQ(answer, 0);
}

TEST_F(LinkFaults, TheServerKilledInTheMiddleOfAReplyIsOneErrorAndTheBasketComesBackFromTheRestartedServer)
{
    const QList<int> stok = products(2);
    ASSERT_EQ(stok.size(), 2);
    expectDelivered(add(stok[0]), "the first add");

    // The basket's reply stops after a few bytes; meanwhile the server goes down.
    proxy->arm({FaultProxy::Stall, kExecute, 1, 12});
    rec.messages.clear();
    bool finished = false, delivered = false;
    BackgroundLoad l;
    l.setLinkPause(noPause);
    QObject::connect(&l, &BackgroundLoad::finished, [&](bool d) {
        finished = true;
        delivered = d;
    });
    l.requestTable(
        bagc, QStringLiteral("SEPET"),
        [carino = who.CARINO()](TServerMethods1Client &c, LocalTable &t) { c.SepetVer2(carino, t); },
        [](std::shared_ptr<LocalTable>) {});
    ASSERT_TRUE(spinUntil([&] { return proxy->struck(); }));
    QElapsedTimer t;
    t.start();
    reference.stop();
    ASSERT_TRUE(spinUntil([&] { return finished; }, kReplyTimeoutMs + kGraceMs));
    EXPECT_FALSE(delivered);
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(rec.messages[0].type, Msg::Error);

    // While it is down every load says so once; then it comes back on its database.
    expectOneError(add(stok[1]), "an add while the server is down");
    ASSERT_TRUE(reference.start()) << reference.error().toStdString();
    proxy->setTarget(reference.server().dataSnapPort());
    EXPECT_EQ(linesOf(stok[0]), 1);
    EXPECT_EQ(linesOf(stok[1]), 0);
    expectBasketAsOnServer();
}

TEST_F(LinkFaults, AReplyThatNeverComesEndsAtTheReplyTimeoutAndASlowOneStillArrives)
{
    auto count = [who = who](TServerMethods1Client &c, int &r) { r = c.SepetSayisi(KopyaOlustur(who)); };
    struct Case
    {
        const char *what;
        FaultProxy::Fault fault;
        bool delivered;
    };
    const Case cases[] = {
        {"no byte of the reply", {FaultProxy::Stall, kExecute, 1, 0}, false},
        {"the reply stops half-way", {FaultProxy::Stall, kExecute, 1, 15}, false},
        {"the reply comes late, within the timeout", {FaultProxy::Delay, kExecute, 1, 5, kReplyTimeoutMs / 3}, true},
        {"the reply comes after the timeout", {FaultProxy::Delay, kExecute, 1, 5, kReplyTimeoutMs + 1000}, false},
    };
    for (const Case &c : cases) {
        proxy->arm(c.fault);
        const Ended e = load<int>(count);
        EXPECT_TRUE(proxy->struck()) << c.what;
        if (c.delivered) {
            expectDelivered(e, c.what);
        } else {
            expectOneError(e, c.what);
            EXPECT_GE(e.ms, kReplyTimeoutMs) << c.what;
        }
        expectDelivered(load<int>(count), c.what);
    }
}

TEST_F(LinkFaults, AnAddIsNeverRepeatedWhateverHappensToItsRequestOrReply)
{
    const QList<int> stok = products(4);
    ASSERT_EQ(stok.size(), 4);
    struct Case
    {
        const char *what;
        FaultProxy::Fault fault;
        int linesAfter; // on the server
    };
    const Case cases[] = {
        // The command is prepared, then the link drops before the execute reaches the server.
        {"the link drops after prepare", {FaultProxy::Cut, kExecute, 1, -1}, 0},
        // The server adds the line; its answer is lost.
        {"the add's reply is lost", {FaultProxy::Cut, kExecute, 1, 0}, 1},
        {"the add's reply is cut short", {FaultProxy::Cut, kExecute, 1, 20}, 1},
        {"the add's reply never comes", {FaultProxy::Stall, kExecute, 1, 0}, 1},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        proxy->arm(c.fault);
        const int before = proxy->accepted();
        expectOneError(add(stok[i]), c.what);
        EXPECT_TRUE(proxy->struck()) << c.what;
        // One connection for the add: nothing was tried again behind the user's back.
        EXPECT_EQ(proxy->accepted() - before, 1) << c.what;
        EXPECT_EQ(linesOf(stok[i]), c.linesAfter) << c.what;
        expectBasketAsOnServer();
    }
}

TEST_F(LinkFaults, AReaderWhoseRowBlocksStopHalfWayDeliversNoHalfTable)
{
    // A customer's statement: the reply and its first row block.
    auto statement = [](TServerMethods1Client &c, LocalTable &t) { c.CariEkstreVer(1001, t); };
    QStringList whole;
    auto text = [](QStringList &into) { return [&into](LocalTable &t) { into = tableText(t); }; };
    expectDelivered(load<LocalTable>(statement, text(whole)), "the whole statement");
    ASSERT_GT(whole.size(), 1);

    struct Case
    {
        const char *what;
        FaultProxy::Fault fault;
    };
    const Case cases[] = {
        {"the first block is cut", {FaultProxy::Cut, kExecute, 1, 900}},
        {"the first block stalls", {FaultProxy::Stall, kExecute, 1, 900}},
    };
    for (const Case &c : cases) {
        proxy->arm(c.fault);
        QStringList shown;
        expectOneError(load<LocalTable>(statement, text(shown)), c.what);
        EXPECT_TRUE(proxy->struck()) << c.what;
        EXPECT_TRUE(shown.isEmpty()) << c.what; // nothing half-read reaches the screen
        QStringList again;
        expectDelivered(load<LocalTable>(statement, text(again)), c.what);
        EXPECT_EQ(again, whole) << c.what;
    }
}

TEST_F(LinkFaults, AStreamShorterThanAnnouncedIsNoPicture)
{
    const QList<int> stok = products(1);
    ASSERT_EQ(stok.size(), 1);
    auto picture = [stokno = stok[0]](TServerMethods1Client &c, RemoteStream &r) { r = c.ResimVer5(stokno); };
    RemoteStream whole;
    expectDelivered(load<RemoteStream>(picture, [&](RemoteStream &r) { whole = r; }), "the whole picture");
    ASSERT_TRUE(whole.bytes().has_value());
    const qint64 half = whole.boy / 2;
    ASSERT_GT(half, 50);

    struct Case
    {
        const char *what;
        FaultProxy::Fault fault;
    };
    const Case cases[] = {
        {"the stream's bytes end early", {FaultProxy::Cut, kExecute, 1, half}},
        {"the stream's bytes stop coming", {FaultProxy::Stall, kExecute, 1, half}},
    };
    for (const Case &c : cases) {
        proxy->arm(c.fault);
        RemoteStream got;
        expectOneError(load<RemoteStream>(picture, [&](RemoteStream &r) { got = r; }), c.what);
        EXPECT_TRUE(proxy->struck()) << c.what;
        EXPECT_FALSE(got.bytes().has_value()) << c.what;
        RemoteStream again;
        expectDelivered(load<RemoteStream>(picture, [&](RemoteStream &r) { again = r; }), c.what);
        EXPECT_EQ(again.bytes(), whole.bytes()) << c.what;
    }
}

TEST_F(LinkFaults, GarbledRepliesAreOneClearErrorNeverAWrongSuccess)
{
    const QList<int> stok = products(3);
    ASSERT_EQ(stok.size(), 3);
    struct Case
    {
        const char *what;
        qint64 at;
        char with;
    };
    // The first bytes of the reply carry its framing: "{"result":[…".
    const Case cases[] = {
        {"the opening brace", 0, 'x'},
        {"the name of the result", 3, '\x01'},
        {"the array of the result", 10, '}'},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        proxy->arm({FaultProxy::Corrupt, kExecute, 1, c.at, 0, c.with});
        int answer = -1;
        const Ended e = add(stok[i], 1, &answer);
        EXPECT_TRUE(proxy->struck()) << c.what;
        expectOneError(e, c.what);
        EXPECT_EQ(answer, -1) << c.what;
        EXPECT_EQ(linesOf(stok[i]), 1) << c.what; // the server took it once
        expectBasketAsOnServer();
    }
}
