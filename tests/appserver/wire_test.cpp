// The methods as a client reaches them: over a DataSnap connection on loopback.
#include "demofixture.h"

#include "appserver/datasnapservice.h"
#include "appserver/recordjson.h"
#include "appserver/server.h"

#include "dbx/callbackchannel.h"
#include "dbx/clientsession.h"
#include "dbx/datapacket.h"
#include "dbx/errors.h"
#include "dbx/json.h"
#include "dbx/olevariant.h"

#include "tests/support/rowcollector.h"

#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include <atomic>
#include <mutex>

using namespace velkor::appserver;

namespace {

using Table = velkor::test::RowCollector;

// Fixture for the wire tests: each test starts its own reference server with the demo options and
// opens one client session to its DataSnap port on loopback. Calls made here travel through the
// real protocol, while m_server still gives in-process access for comparing results.
class WireTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT inside SetUp ends the test before any call is made, and the server's own error
        // text is printed when start fails.
        ASSERT_TRUE(m_reference.start()) << m_reference.error().toStdString();
        m_server = &m_reference.server();
        // A port of zero means the server has no DataSnap listener, so there would be nothing to
        // connect to.
        ASSERT_NE(m_server->dataSnapPort(), 0);
        // The connection properties choose plain TCP, the "datasnap/" context and an empty filter
        // list, so no transport filter is applied to the traffic.
        m_client.open("127.0.0.1", m_server->dataSnapPort(),
                      {{"CommunicationProtocol", "tcp/ip"}, {"DatasnapContext", "datasnap/"}, {"Filters", "{}"}});
    }
    // The client is closed here, before the reference server member is destroyed with the fixture.
    void TearDown() override { m_client.close(); }

    // Prepares "TServerMethods1.<method>" and executes it with inputs matched to the In slots in
    // order. The result's values hold one entry per parameter slot, In slots included, so
    // ResimVer5's Out size is values[1] and its blob is values[2]. Passing keep copies the
    // prepared command out for later use.
    dbx::ExecuteResult call(const QString &method, const QList<QVariant> &inputs, dbx::Command *keep = nullptr)
    {
        dbx::Command c = m_client.prepare("TServerMethods1." + method);
        dbx::ExecuteResult r = m_client.execute(c, inputs);
        if (keep)
            *keep = c;
        return r;
    }
    // Takes the demo dealer's session record straight from the server's methods, not over the
    // wire, and renders it as the JSON text a client sends in JsonValue slots.
    QString dealerJson() { return QString::fromUtf8(recordJsonText(m_server->methods().BuyukGetir("DEMO-BAYI-1"))); }

    velkor::test::ReferenceServer m_reference{velkor::appserver::testing::demoOptions(true)};
    Server *m_server = nullptr;
    dbx::ClientSession m_client;
};

// Preparing a method returns its declared parameters. Each table row lists the expected type and
// direction of every slot in order, with the return value as a final slot marked Return;
// SepetSecimGuncelle has no such slot.
TEST_F(WireTest, ParametersAreDeclaredWithTheirKindsAndDirections)
{
    struct Expect
    {
        const char *method;
        QList<QPair<int, int>> kinds; // type, direction per slot
    };
    using namespace dbx;
    const Expect table[] = {
        {"BuyukGetir", {{Type::WideString, Direction::In}, {Type::JsonValue, Direction::Return}}},
        {"StokAraGetirTolvek",
         {{Type::WideString, Direction::In}, {Type::JsonValue, Direction::In}, {Type::Variant, Direction::Return}}},
        {"ResimVer5",
         {{Type::Int32, Direction::In}, {Type::Int64, Direction::Out}, {Type::BinaryBlob, Direction::Return}}},
        {"SepetSecimGuncelle", {{Type::Int32, Direction::In}, {Type::Int32, Direction::In}}},
        {"TeslimVer", {{Type::Table, Direction::Return}}},
        {"BelgeIndir",
         {{Type::Int32, Direction::In},
          {Type::Int64, Direction::Out},
          {Type::WideString, Direction::Out},
          {Type::BinaryBlob, Direction::Return}}},
        {"SiparisKaydetTolvek",
         {{Type::JsonValue, Direction::In},
          {Type::Int32, Direction::In},
          {Type::Int32, Direction::In},
          {Type::Int32, Direction::In},
          {Type::WideString, Direction::In},
          {Type::Int32, Direction::In},
          {Type::Int32, Direction::In},
          {Type::Double, Direction::In},
          {Type::WideString, Direction::In},
          {Type::Boolean, Direction::Return}}},
    };
    for (const Expect &e : table) {
        dbx::Command c = m_client.prepare(QStringLiteral("TServerMethods1.") + e.method);
        // The size check comes first so the inner loop never indexes past either list, and the
        // method name is printed on failure.
        ASSERT_EQ(c.params.size(), e.kinds.size()) << e.method;
        for (int i = 0; i < c.params.size(); ++i) {
            EXPECT_EQ(c.params[i].type, e.kinds[i].first) << e.method << " slot " << i;
            EXPECT_EQ(c.params[i].direction, e.kinds[i].second) << e.method << " slot " << i;
        }
        // Every row has at least one slot, so first() is valid. A JSON value in the first slot
        // must be declared with the User subtype.
        if (c.params.first().type == Type::JsonValue) {
            EXPECT_EQ(c.params.first().subType, SubType::User) << e.method;
        }
        // Commands are only prepared here and never executed, and each one is closed before the
        // next is prepared.
        m_client.closeCommand(c);
    }
}

// The search result comes back as a Variant carrying an OleVariant data packet. It is decoded into
// a RowCollector and compared with the same search run in-process for the same dealer record: the
// row counts must match, and so must the listed price and discount columns of the first row.
TEST_F(WireTest, SearchTravelsAsATableImageWithPrices)
{
    const dbx::ExecuteResult r = call("StokAraGetirTolvek", {QStringLiteral("FREN"), dealerJson()});
    const dbx::OleVariant v = dbx::decodeOleVariant(r.values.last().toByteArray());
    ASSERT_EQ(v.kind, dbx::OleVariant::Kind::DataPacket);
    Table t;
    dbx::decodeDataPacket(v.packet, t);
    ASSERT_GT(t.rows.size(), 0);
    // col returns a negative index for a missing column, so this checks that IND1 is present.
    ASSERT_GE(t.col("IND1"), 0);
    const RowSet direct = m_server->methods().StokAraGetirTolvek("FREN", m_server->methods().BuyukGetir("DEMO-BAYI-1"));
    ASSERT_EQ(t.rows.size(), direct.rowCount());
    for (const char *c : {"STOK_STOKNO", "ADI", "NETFIYAT", "KDVDAHIL", "INDIRIMYAZI", "K"})
        EXPECT_EQ(t.rows[0][t.col(c)], direct.value(0, c)) << c;
}

TEST_F(WireTest, ObjectsStreamsAndReadersArriveWhole)
{
    // The session record in the object form, fields in declaration order.
    const dbx::JsonValue rec = dbx::parseJson(call("BuyukGetir", {"DEMO-BAYI-1"}).values.last().toString().toUtf8());
    EXPECT_EQ(rec["type"].toString(), QStringLiteral("baglantiu.TSonucBilgisi"));
    // Counting the members and checking both ends pins the shape of the whole record, not only the
    // fields read below.
    ASSERT_EQ(rec["fields"].members().size(), 20u);
    EXPECT_EQ(rec["fields"].members().front().name, QStringLiteral("FBILGISAYARID"));
    EXPECT_EQ(rec["fields"].members().back().name, QStringLiteral("FVersion"));
    EXPECT_TRUE(rec["fields"]["FVarmi"].toBool());

    // All adverts in one object: a holder with an array of nested adverts, ids in visiting order.
    const dbx::JsonValue ads = dbx::parseJson(call("AcilisEkranlarVer2", {}).values.last().toString().toUtf8());
    EXPECT_EQ(ads["type"].toString(), QStringLiteral("mobilstokunit.TAcilisEkranlariki"));
    const dbx::JsonValue &list = ads["fields"]["FEkranlar"];
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list.elements()[0]["type"].toString(), QStringLiteral("mobilstokunit.TAcilisEkran"));
    EXPECT_EQ(list.elements()[0]["id"].toInt(), 2);
    EXPECT_EQ(list.elements()[0]["fields"]["FArama"].toString(), QStringLiteral("#KAMPANYA#"));
    // FResim travels as a hex string; decoding it with fromHex must give bytes that QImage can
    // load as a JPG.
    EXPECT_FALSE(
        QImage::fromData(QByteArray::fromHex(list.elements()[3]["fields"]["FResim"].toString().toLatin1()), "JPG")
            .isNull());

    const dbx::ExecuteResult pic = call("ResimVer5", {5});
    const QByteArray jpeg = pic.values[2].toByteArray();
    // The Out slot carries the blob's length, which is checked against the bytes actually
    // received.
    EXPECT_EQ(pic.values[1].toLongLong(), jpeg.size());
    EXPECT_FALSE(QImage::fromData(jpeg, "JPG").isNull());

    // BelgeIndir has two Out slots before its blob: the length in slot 1 and the file name in slot
    // 2.
    const dbx::ExecuteResult doc = call("BelgeIndir", {1});
    EXPECT_EQ(doc.values[1].toLongLong(), doc.values[3].toByteArray().size());
    EXPECT_EQ(doc.values[2].toString(), QStringLiteral("fiyat_listesi_2026.pdf"));

    // Documents drawn on the connection's own thread: a report and a card receipt.
    const dbx::ExecuteResult report = call("RaporGetir", {6, 6, 1, 1001, ".", 46184.0, 46184.0});
    // The seven inputs fill slots 0 to 6, so the Out length lands in slot 7 and the PDF in slot 8;
    // the blob must begin with the PDF header.
    EXPECT_TRUE(report.values[8].toByteArray().startsWith("%PDF-"));
    EXPECT_EQ(report.values[7].toLongLong(), report.values[8].toByteArray().size());
    // The receipt call needs an existing card payment, so its number is read from the server's
    // store as the lowest sirano in card_payments.
    const int pos = m_server->store().scalar("SELECT min(sirano) FROM card_payments").toInt();
    const dbx::ExecuteResult receipt = call("SAnalPosPdfVer", {pos});
    EXPECT_EQ(receipt.values[1].toLongLong(), receipt.values[2].toByteArray().size());

    // CariEkstreVer hands back a reader instead of a packet. readRows drains the first reader into
    // the collector, and the row count must match the in-process call.
    dbx::ExecuteResult ekstre = call("CariEkstreVer", {1001});
    Table t;
    m_client.readRows(ekstre.readers[0], t);
    EXPECT_EQ(t.rows.size(), m_server->methods().CariEkstreVer(1001).rowCount());
    EXPECT_GE(t.col("IDNO"), 0);
}

// A refused call arrives as a RemoteError carrying the server's message, and the same session
// keeps working afterwards.
TEST_F(WireTest, RefusalsBecomeErrorRepliesAndTheLinkStaysUsable)
{
    try {
        // The sixth input, -3.0, is the quantity. The server must refuse it with a message
        // mentioning "miktar"; FAIL runs only if no exception came back.
        call("SepetEkle2", {dealerJson(), 1001, 5, "", "", -3.0, 20.0, 1.0, 0.0, 1, 0, 0.0, 0.0, 0.0});
        FAIL() << "negative quantity accepted";
    } catch (const dbx::RemoteError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("miktar"))) << e.what();
    }
    // A record whose JSON holds only a "type" is refused in the same way.
    EXPECT_THROW(call("StokAraGetirTolvek", {"FREN", "{\"type\":\"x\"}"}), dbx::RemoteError);
    // After two refusals on this session, a plain call still succeeds and returns 4 with the demo
    // data.
    EXPECT_EQ(call("AcilisReklamAdet", {}).values.last().toLongLong(), 4);
}

TEST_F(WireTest, BasketAndOrderOverTheWire)
{
    const QString who = dealerJson();
    // Clearing the basket first makes the one-row count below exact, whatever the demo data holds.
    call("SepetHepsiniSil", {who});
    EXPECT_EQ(call("SepetEkle2", {who, 1001, 7, "", "", 2.0, 20.0, 1.0, 0.0, 1, 0, 0.0, 0.0, 0.0}).values.last(), 1);
    Table basket;
    dbx::ExecuteResult r = call("SepetVer2", {1001});
    // SepetVer2 returns its packet inside an OleVariant in the last slot, and both layers are
    // decoded in one step.
    dbx::decodeDataPacket(dbx::decodeOleVariant(r.values.last().toByteArray()).packet, basket);
    ASSERT_EQ(basket.rows.size(), 1);
    // MIKTAR must arrive typed as Double.
    EXPECT_EQ(basket.columns[basket.col("MIKTAR")].type, dbx::Type::Double);
    // The description begins with CRLF to carry line breaks through a WideString slot, and a
    // successful save returns true.
    EXPECT_TRUE(call("SiparisKaydetTolvek", {who, 1001, 1, 1, "\r\nacil", 1, 1, 0.0, ""}).values.last().toBool());
    // Checked in-process: once the order is saved, the basket for cari 1001 is empty.
    EXPECT_EQ(m_server->methods().SepetVer2(1001).rowCount(), 0);
}

} // namespace

namespace {

// A push reaches a client's callback channel "Kandrel" as a broadcast.
TEST(WirePush, APushReachesEveryRegisteredClientChannel)
{
    // Two callback channels register on the push channel name. The test waits until the server
    // counts both, pushes once, then waits for both callbacks to record the string.
    velkor::test::ReferenceServer reference(velkor::appserver::testing::demoOptions(true));
    ASSERT_TRUE(reference.start()) << reference.error().toStdString();
    Server &server = reference.server();
    QString error;

    // received is written by the callbacks and read by the test, so every access to it takes lock.
    std::mutex lock;
    QStringList received;
    std::vector<std::unique_ptr<dbx::CallbackChannel>> clients;
    for (int i = 0; i < 2; ++i) {
        dbx::CallbackChannel::Settings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = server.dataSnapPort();
        s.channelName = QString::fromLatin1(kPushChannel);
        s.managerId = QStringLiteral("KandrelId");
        clients.push_back(std::make_unique<dbx::CallbackChannel>(s));
        // registerCallback fills error on failure, and the text is printed with the assertion.
        ASSERT_TRUE(clients.back()->registerCallback(
            QString::fromLatin1(kPushChannel),
            [&](const QJsonValue &v) {
                std::lock_guard g(lock);
                received << v.toString();
                return QJsonValue(true);
            },
            &error))
            << error.toStdString();
    }
    QElapsedTimer wait;
    wait.start();
    // The server may count a listener only some time after registerCallback returns, so the count
    // is polled every 10 ms for up to 5 seconds before pushing.
    while (server.pushListeners() < 2 && wait.elapsed() < 5000)
        QThread::msleep(10);
    ASSERT_EQ(server.pushListeners(), 2);
    server.push(QStringLiteral("yenile"));
    // The push is queued for the channels and not waited for: it arrives soon after.
    wait.restart();
    // Polls for up to 5 seconds. The lock is held only for the check, so the callbacks are not
    // held off during the sleep.
    while (wait.elapsed() < 5000) {
        {
            std::lock_guard g(lock);
            if (received.size() >= 2)
                break;
        }
        QThread::msleep(10);
    }
    std::lock_guard g(lock);
    // Exactly two deliveries are expected, each carrying the pushed string.
    EXPECT_EQ(received, QStringList({"yenile", "yenile"}));
}

// A client whose channel takes a push and never answers holds up neither the push (which runs on
// the server's main thread) nor the other clients.
TEST(WirePush, APushDoesNotWaitForAChannelThatNeverAnswers)
{
    velkor::test::ReferenceServer reference(velkor::appserver::testing::demoOptions(true));
    ASSERT_TRUE(reference.start()) << reference.error().toStdString();
    Server &server = reference.server();

    // Both atomics are shared between the test thread and the callbacks without a lock.
    std::atomic<bool> release{false};
    std::atomic<int> answered{0};
    // Builds one registered channel. answers chooses whether its callback counts and returns at
    // once, or holds until release is set or 20 seconds pass.
    auto channel = [&](bool answers) {
        dbx::CallbackChannel::Settings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = server.dataSnapPort();
        s.channelName = QString::fromLatin1(kPushChannel);
        s.managerId = QStringLiteral("KandrelId");
        auto c = std::make_unique<dbx::CallbackChannel>(s);
        QString error;
        EXPECT_TRUE(c->registerCallback(
            QString::fromLatin1(kPushChannel),
            [&, answers](const QJsonValue &) {
                if (!answers) {
                    QElapsedTimer held;
                    held.start();
                    while (!release && held.elapsed() < 20000)
                        QThread::msleep(10);
                } else {
                    ++answered;
                }
                return QJsonValue(true);
            },
            &error))
            << error.toStdString();
        return c;
    };
    auto silent = channel(false);
    auto listening = channel(true);
    QElapsedTimer wait;
    wait.start();
    while (server.pushListeners() < 2 && wait.elapsed() < 5000)
        QThread::msleep(10);
    ASSERT_EQ(server.pushListeners(), 2);

    QElapsedTimer push;
    push.start();
    server.push(QStringLiteral("yenile"));
    server.push(QStringLiteral("yenile"));
    // Both pushes must return within one second, even though the silent channel is still holding
    // the first one.
    EXPECT_LT(push.elapsed(), 1000);
    wait.restart();
    // The listening channel must answer both pushes while the silent one is still blocked.
    while (answered < 2 && wait.elapsed() < 5000)
        QThread::msleep(10);
    EXPECT_EQ(answered, 2);
    // Lets the held callback return so the channel can close at the end of the test.
    release = true;
}

} // namespace
