/*
 * Runs TServerMethods1Client methods against a ScriptedServer whose handlers each test sets with
 * serve. Each test builds a DataSnapConnection from server.settings() and makes its calls inside
 * one of the call shapes. It then checks what the client made of the replies: plain values,
 * optional records, LocalTable contents from readers or data packets, and streams with a reported
 * length. The tests read server.executes as the number of calls the server executed. Failure cases
 * check that server errors, broken packets and a parameter list that differs all reach the caller
 * as exceptions and leave the shared connection closed.
 */
#include "link/callshapes.h"
#include "link/servermethodsclient.h"

#include "common/localtable.h"
#include "common/recordingservices.h"
#include "dbx/datapacket.h"
#include "dbx/errors.h"
#include "dbx/json.h"
#include "dbx/marshal.h"
#include "dbx/olevariant.h"
#include "dbx/servererror.h"
#include "tests/support/linkdown.h"
#include "tests/support/scriptedserver.h"

#include <gtest/gtest.h>

using namespace velkor;
using velkor::test::noPause;
using velkor::test::ScriptedServer;

namespace {

// The record every test sends; its CARINO of 4711 makes the SepetSayisi handler below return 4711
// % 100 = 11.
TSonucBilgisi sessionRecord()
{
    TSonucBilgisi s = TSonucBilgisi::Create();
    s.setCARINO(4711);
    s.setCariAdi(QStringLiteral("Öztürk Oto Yedek Parça"));
    s.setMusteriTipi(2);
    return s;
}

// Reads argument ordinal of ctx as a TSonucBilgisi and throws ServerError when the JSON holds no
// record, so the client sees a remote error.
TSonucBilgisi sessionFromArgument(const dbx::CallContext &ctx, int ordinal)
{
    // The JSON text of an object argument (the engine hands it over as text or as bytes).
    const QVariant &v = ctx.value(ordinal);
    // Bytes are used as they are and text is first converted to UTF-8, so parseJson gets the same
    // input either way.
    const QByteArray text = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
    const auto record = dbx::fromJson<TSonucBilgisi>(dbx::parseJson(text));
    if (!record)
        throw dbx::ServerError(QStringLiteral("no session record"));
    return *record;
}

// Four columns: a date, a WideString of 60, a double and an Int32, matching the four values that
// statementRow gives.
QList<dbx::ColumnDesc> statementColumns()
{
    return {{QStringLiteral("TARIH"), dbx::Type::Date},
            {QStringLiteral("ACIKLAMA"), dbx::Type::WideString, 0, 0, 0, 60},
            {QStringLiteral("BORC"), dbx::Type::Double},
            {QStringLiteral("FISNO"), dbx::Type::Int32}};
}

// Row i holds 2026-01-01 plus i % 300 days, a text with non-ASCII letters, i * 10.25 and i; for i
// = 4321 that is day offset 121 and 44290.25.
QVariantList statementRow(int i)
{
    return {QDate(2026, 1, 1).addDays(i % 300), QStringLiteral("Fatura %1 – şğüİ").arg(i), i * 10.25, i};
}

} // namespace

// Each test gets a fresh scripted server and a RecordingServices whose messages most tests expect
// to stay empty.
class MethodsClient : public ::testing::Test
{
protected:
    // An ASSERT in SetUp stops the test when the server could not start and prints the server's
    // error text.
    void SetUp() override { ASSERT_TRUE(server.started()) << server.error().toStdString(); }
    ScriptedServer server;
    RecordingServices rec;
};

TEST_F(MethodsClient, EachShapeCallsAndLeavesTheSharedConnectionClosed)
{
    QList<int> carinos;
    // The handler records each CARINO it receives and returns CARINO % 100, so both argument
    // marshalling and the return path are checked.
    server.serve(QStringLiteral("SepetSayisi"), [&](dbx::CallContext &ctx) {
        const TSonucBilgisi b = sessionFromArgument(ctx, 0);
        carinos << b.CARINO();
        ctx.setReturn(b.CARINO() % 100);
    });
    DataSnapConnection bagc(server.settings());
    const TSonucBilgisi sbilgi = sessionRecord();

    // Starts at -1, which is not a possible result here, so a call that never ran shows up in the
    // comparison.
    int a = -1, b = -1, c = -1, d = -1;
    EXPECT_TRUE(GuardedCall(
        bagc, [&](TServerMethods1Client &cl) { a = cl.SepetSayisi(KopyaOlustur(sbilgi)); }, noPause));
    EXPECT_FALSE(bagc.isOpen());
    EXPECT_TRUE(ClonedCall(
        bagc, LinkMessage::Quiet, [&](TServerMethods1Client &cl) { b = cl.SepetSayisi(KopyaOlustur(sbilgi)); },
        noPause));
    EXPECT_FALSE(bagc.isOpen());
    // sessionSerial counts opens of bagc itself: GuardedCall opened it once, while ClonedCall
    // opened only its clone.
    EXPECT_EQ(bagc.sessionSerial(), 1u); // the clone's open is its own; bagc was opened once, by shape A
    DirectCall(bagc, [&](TServerMethods1Client &cl) { c = cl.SepetSayisi(KopyaOlustur(sbilgi)); });
    EXPECT_FALSE(bagc.isOpen());
    DirectCallOnClone(bagc, [&](TServerMethods1Client &cl) { d = cl.SepetSayisi(KopyaOlustur(sbilgi)); });

    // Every shape got 4711 % 100 = 11.
    EXPECT_EQ(QList<int>({a, b, c, d}), QList<int>({11, 11, 11, 11}));
    EXPECT_EQ(carinos, QList<int>({4711, 4711, 4711, 4711}));
    EXPECT_EQ(sbilgi, sessionRecord()); // only copies travelled
    EXPECT_TRUE(rec.messages.isEmpty());
}

TEST_F(MethodsClient, ACallObjectPreparesEachMethodOnceAndReusesIt)
{
    server.serve(QStringLiteral("CariDurumVer"),
                 [](dbx::CallContext &ctx) { ctx.setReturn(QStringLiteral("durum %1").arg(ctx.toInt(0))); });
    server.serve(QStringLiteral("SepetSecimGuncelle"), [](dbx::CallContext &) {});
    DataSnapConnection bagc(server.settings());
    ASSERT_TRUE(GuardedCall(
        bagc,
        [&](TServerMethods1Client &cl) {
            EXPECT_EQ(cl.CariDurumVer(1), QStringLiteral("durum 1"));
            // The first CariDurumVer call has prepared one command.
            EXPECT_EQ(cl.preparedCommandCount(), 1);
            EXPECT_EQ(cl.CariDurumVer(2), QStringLiteral("durum 2"));
            cl.SepetSecimGuncelle(5, 1);
            cl.SepetSecimGuncelle(6, 0);
            EXPECT_EQ(cl.CariDurumVer(3), QStringLiteral("durum 3"));
            // Only two commands are prepared, one per method, although five calls were made;
            // repeated calls reuse the command prepared for that method.
            EXPECT_EQ(cl.preparedCommandCount(), 2);
        },
        noPause));
    // Five executes: three CariDurumVer calls and two SepetSecimGuncelle calls.
    EXPECT_EQ(server.executes.load(), 5);
}

TEST_F(MethodsClient, ObjectResultsArriveAsOwnedValuesAndNullAsNothing)
{
    // The argument "YOK" makes the handler return a null variant; any other string returns
    // sessionRecord's JSON text with BILGISAYARID set to that string.
    server.serve(QStringLiteral("BuyukGetir"), [](dbx::CallContext &ctx) {
        if (ctx.toString(0) == QStringLiteral("YOK")) {
            ctx.setReturn(QVariant());
            return;
        }
        TSonucBilgisi s = sessionRecord();
        s.setBILGISAYARID(ctx.toString(0));
        // Object results travel as JSON text, the same form that sessionFromArgument reads.
        ctx.setReturn(dbx::writeJson(dbx::toJson(s)));
    });
    DataSnapConnection bagc(server.settings());
    std::optional<TSonucBilgisi> found, missing;
    ASSERT_TRUE(GuardedCall(
        bagc,
        [&](TServerMethods1Client &cl) {
            found = cl.BuyukGetir(QStringLiteral("WD-123"));
            missing = cl.BuyukGetir(QStringLiteral("YOK"));
        },
        noPause));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->BILGISAYARID(), QStringLiteral("WD-123"));
    EXPECT_EQ(found->CariAdi(), QStringLiteral("Öztürk Oto Yedek Parça"));
    EXPECT_EQ(found->MusteriTipi(), 2);
    // A null result becomes an empty optional rather than a default record.
    EXPECT_FALSE(missing.has_value());
}

TEST_F(MethodsClient, AReaderReplacesTheTablesColumnsAndRows)
{
    const int rows = 5000; // several row blocks, paged with next
    server.serve(QStringLiteral("CariEkstreVer"), [&](dbx::CallContext &ctx) {
        QList<QVariantList> all;
        for (int i = 0; i < rows; ++i)
            all << statementRow(i);
        // The rows are handed back as a reader result, which the client pages through into the
        // table.
        ctx.setReturnReader(std::make_shared<dbx::ListReader>(statementColumns(), all));
    });
    server.serve(QStringLiteral("TeslimVer"), [](dbx::CallContext &ctx) {
        ctx.setReturnReader(std::make_shared<dbx::ListReader>(
            QList<dbx::ColumnDesc>{{QStringLiteral("TESLIMID"), dbx::Type::Int32}}, QList<QVariantList>{}));
    });
    DataSnapConnection bagc(server.settings());
    LocalTable table(QStringLiteral("ekstre"));
    ASSERT_TRUE(ClonedCall(
        bagc, LinkMessage::Quiet, [&](TServerMethods1Client &cl) { cl.CariEkstreVer(4711, table); }, noPause));
    // All 5000 rows must arrive, not only the first block.
    ASSERT_EQ(table.rowCount(), rows);
    ASSERT_EQ(table.columnCount(), 4);
    EXPECT_EQ(table.field(0).name, QStringLiteral("TARIH"));
    EXPECT_EQ(table.field(2).type, FieldType::Float);
    // Row 0's text must keep its non-ASCII letters.
    EXPECT_EQ(table.textValue(0, 1), QStringLiteral("Fatura 0 – şğüİ"));
    EXPECT_EQ(table.intValue(rows - 1, 3), rows - 1);
    // 4321 * 10.25 = 44290.25, stored in the BORC column.
    EXPECT_DOUBLE_EQ(table.realValue(4321, 2), 4321 * 10.25);
    // statementRow(299) uses 299 % 300 = 299 days.
    EXPECT_EQ(table.value(299, 0).toDate(), QDate(2026, 1, 1).addDays(299));

    // An empty result still replaces the columns.
    ASSERT_TRUE(ClonedCall(
        bagc, LinkMessage::Quiet, [&](TServerMethods1Client &cl) { cl.TeslimVer(table); }, noPause));
    // The 5000 rows and four columns from the first call are gone, replaced by one column and no
    // rows.
    EXPECT_EQ(table.rowCount(), 0);
    ASSERT_EQ(table.columnCount(), 1);
    EXPECT_EQ(table.field(0).name, QStringLiteral("TESLIMID"));
}

TEST_F(MethodsClient, ADataPacketBecomesTheTablesDataAndABrokenOneLeavesNoHalfTable)
{
    // Three rows; the third has nulls in STOKADI and MIKTAR.
    const QList<dbx::ColumnDesc> cols = {{QStringLiteral("SIRANO"), dbx::Type::Int32},
                                         {QStringLiteral("STOKADI"), dbx::Type::WideString, 0, 0, 0, 40},
                                         {QStringLiteral("MIKTAR"), dbx::Type::Double},
                                         {QStringLiteral("SEC"), dbx::Type::Int32}};
    const QList<QVariantList> rows = {{1, QStringLiteral("FREN BALATASI"), 2.0, 1},
                                      {2, QStringLiteral("YAĞ FİLTRESİ"), 10.5, 0},
                                      {3, QVariant(), QVariant(), 0}};
    // good is the data packet wrapped as an OleVariant and encoded, the form SepetVer2 returns.
    const QByteArray good = dbx::encodeOleVariant(dbx::OleVariant::fromPacket(dbx::encodeDataPacket(cols, rows)));
    server.serve(QStringLiteral("SepetVer2"), [&](dbx::CallContext &ctx) {
        // Argument 1 returns the whole packet, 2 returns it cut 7 bytes short, and anything else
        // returns an encoded OleVariant holding 42 instead of a packet.
        if (ctx.toInt(0) == 1)
            ctx.setReturn(good);
        else if (ctx.toInt(0) == 2)
            ctx.setReturn(good.left(good.size() - 7)); // cut inside the last record
        else
            ctx.setReturn(dbx::encodeOleVariant(dbx::OleVariant::fromValue(42)));
    });
    DataSnapConnection bagc(server.settings());
    LocalTable sepet(QStringLiteral("sepet"));
    ASSERT_TRUE(GuardedCall(
        bagc, [&](TServerMethods1Client &cl) { cl.SepetVer2(1, sepet); }, noPause));
    ASSERT_EQ(sepet.rowCount(), 3);
    EXPECT_EQ(sepet.textValue(1, 1), QStringLiteral("YAĞ FİLTRESİ"));
    EXPECT_DOUBLE_EQ(sepet.realValue(1, 2), 10.5);
    // The null STOKADI of the third row stays null rather than becoming empty text.
    EXPECT_TRUE(sepet.isNull(2, 1));

    // For a cut packet and for a non-packet value, the call throws, the table is left closed with
    // no rows rather than half filled, and bagc is closed again.
    for (int which : {2, 3}) {
        EXPECT_ANY_THROW(GuardedCall(
            bagc, [&](TServerMethods1Client &cl) { cl.SepetVer2(which, sepet); }, noPause))
            << which;
        EXPECT_FALSE(sepet.isOpen()) << which;
        EXPECT_EQ(sepet.rowCount(), 0) << which;
        EXPECT_FALSE(bagc.isOpen());
    }
}

TEST_F(MethodsClient, StreamsComeWithTheirReportedLength)
{
    QByteArray picture(70000, 'x'); // longer than one inline chunk: the rest comes by more_blob
    // Bytes follow i % 251, so they are not all equal and an offset error when joining chunks
    // would show.
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char(i % 251);
    server.serve(QStringLiteral("ResimVer5"), [&](dbx::CallContext &ctx) {
        const qint64 stokno = ctx.toInt(0);
        ctx.set(1, stokno == 1 ? picture.size() : picture.size() + 10); // stokno 2: the server over-reports
        ctx.setReturn(picture);
    });
    server.serve(QStringLiteral("BelgeIndir"), [&](dbx::CallContext &ctx) {
        // BelgeIndir reports a length of 5, the size of "%PDF-", and the file name through its out
        // parameters.
        ctx.set(1, qint64(5));
        ctx.set(2, QStringLiteral("fiyat listesi.pdf"));
        ctx.setReturn(QByteArray("%PDF-"));
    });
    DataSnapConnection bagc(server.settings());
    RemoteStream ok, shortOne;
    RemoteDocument doc;
    ASSERT_TRUE(ClonedCall(
        bagc, LinkMessage::Loud,
        [&](TServerMethods1Client &cl) {
            ok = cl.ResimVer5(1);
            shortOne = cl.ResimVer5(2);
            doc = cl.BelgeIndir(9);
        },
        noPause));
    // The reported length matched, so bytes holds all 70000 bytes.
    ASSERT_TRUE(ok.bytes().has_value());
    EXPECT_EQ(*ok.bytes(), picture);
    // The server reported 70010 bytes but sent 70000; the client gives no bytes rather than a
    // short stream.
    EXPECT_FALSE(shortOne.bytes().has_value());
    EXPECT_EQ(doc.adi, QStringLiteral("fiyat listesi.pdf"));
    EXPECT_EQ(doc.bytes().value_or(QByteArray()), QByteArray("%PDF-"));
}

TEST_F(MethodsClient, ServerErrorsReachTheCallerAndTheLinkIsClosed)
{
    server.serve(QStringLiteral("SepetHepsiniSil"), [](dbx::CallContext &) {
        // A ServerError with a class name; the client raises it as dbx::RemoteError carrying the
        // same class name and message.
        throw dbx::ServerError(QStringLiteral("Sepet kilitli"), QStringLiteral("EDatabaseError"));
    });
    DataSnapConnection bagc(server.settings());
    try {
        GuardedCall(
            bagc, [&](TServerMethods1Client &cl) { cl.SepetHepsiniSil(KopyaOlustur(sessionRecord())); }, noPause);
        // Reached only if GuardedCall returned instead of throwing.
        FAIL() << "no error";
    } catch (const dbx::RemoteError &e) {
        EXPECT_EQ(e.className(), QStringLiteral("EDatabaseError"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("Sepet kilitli")));
    }
    // The link is closed even though the call ended in an exception.
    EXPECT_FALSE(bagc.isOpen());
    EXPECT_TRUE(rec.messages.isEmpty()); // the shapes show nothing themselves
}

TEST_F(MethodsClient, AServerWhoseParametersDifferIsRefused)
{
    // The server declares KayanYaziGetir with an extra input the client's method table does not know.
    server.engine().registerMethod(
        QStringLiteral("TServerMethods1.KayanYaziGetir"),
        {dbx::inParam(QStringLiteral("x"), dbx::Type::Int32), dbx::returnParam(dbx::Type::WideString)},
        [](dbx::CallContext &ctx) { ctx.setReturn(QStringLiteral("kayan")); });
    // The mismatch is found before anything runs on the server: the call throws dbx::Error and
    // server.executes stays 0.
    DataSnapConnection bagc(server.settings());
    EXPECT_THROW(GuardedCall(
                     bagc, [&](TServerMethods1Client &cl) { cl.KayanYaziGetir(); }, noPause),
                 dbx::Error);
    EXPECT_EQ(server.executes.load(), 0);
}
