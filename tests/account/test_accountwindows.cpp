// The statement and previous orders tabs and the document windows against a DataSnap engine that
// answers only what each test scripts.
#include "modaldriver.h"

#include "account/collectionwindow.h"
#include "account/invoicewindow.h"
#include "account/orderdetail.h"
#include "account/previousorders.h"
#include "account/statement.h"
#include "common/localtable.h"
#include "common/numbers.h"
#include "common/recordingservices.h"
#include "link/backgroundload.h"
#include "link/session.h"
#include "ui/gridview.h"

#include "dbx/json.h"
#include "dbx/marshal.h"
#include "dbx/servererror.h"
#include "tests/support/builtwindow.h"
#include "tests/support/eventloop.h"
#include "tests/support/linkdown.h"
#include "tests/support/scriptedserver.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMutex>
#include <QPlainTextEdit>
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <atomic>

namespace velkor {
namespace {

// Takes the name as UTF-8 because several scripted column names, such as "Türü" and "Açıklama" in
// the collection reply, are not ASCII.
dbx::ColumnDesc col(const char *name, int type)
{
    dbx::ColumnDesc d;
    d.name = QString::fromUtf8(name);
    d.type = type;
    return d;
}

// Eight statement columns. Every scripted statement row must list its values in this same order,
// ending with D and then IDNO.
QList<dbx::ColumnDesc> statementColumns()
{
    return {col("CARINO", dbx::Type::Int32), col("TURADI", dbx::Type::WideString), col("EVRAK", dbx::Type::WideString),
            col("BORC", dbx::Type::Double),  col("ALACAK", dbx::Type::Double),     col("BAKIYE", dbx::Type::Double),
            col("D", dbx::Type::WideString), col("IDNO", dbx::Type::Int32)};
}

// Searches all of w's children for a QLabel by object name. When none is found it returns "<no
// name>" instead of an empty string, so a failed comparison shows which label was missing rather
// than passing against an empty expectation.
QString labelText(QWidget *w, const char *name)
{
    auto *l = w->findChild<QLabel *>(QLatin1String(name));
    return l ? l->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// The text a money label or footer is expected to show. It uses the same pattern and the default
// locale that the windows use, so the expectations follow whatever locale the test runs under.
QString money(double v)
{
    return formatNumber(v, QString::fromLatin1(kMoneyPattern));
}

// Each test gets its own scripted server, a session whose connection points at it, and a
// RecordingServices that collects message boxes and opened files instead of showing them. Members
// are destroyed in reverse order, so the session goes before the server it talks to.
class AccountWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a listening server every later expectation would fail for the wrong reason, so
        // the test stops here with the server's own error.
        ASSERT_TRUE(server.started()) << server.error().toStdString();
        session.bagc.setSettings(server.settings());
        // Customer 1001 is the number every scripted handler below expects or records as its first
        // argument.
        session.record().setCARINO(1001);
    }

    // The statement: an invoice, a collection, an invoice, a transfer.
    void serveStatement()
    {
        // The server's BAKIYE is 7.0 on every row, so any other balance the screen shows must be
        // one it computed itself.
        server.serve(QStringLiteral("CariEkstreVer"), [this](dbx::CallContext &ctx) {
            // Written inside the handler and read by the test, hence the atomic field.
            askedCarino = int(ctx.toInt(0));
            ctx.setReturnReader(std::make_shared<dbx::ListReader>(
                statementColumns(),
                QList<QVariantList>{
                    {1001, QStringLiteral("Satış Faturası"), QStringLiteral("FAT1"), 100.0, 0.0, 7.0,
                     QStringLiteral("X"), 11},
                    {1001, QStringLiteral("Tahsilat"), QStringLiteral("TAH1"), 0.0, 250.0, 7.0, QStringLiteral("X"),
                     12},
                    {1001, QStringLiteral("Satış Faturası"), QStringLiteral("FAT2"), 150.0, 0.0, 7.0,
                     QStringLiteral("X"), 13},
                    {1001, QStringLiteral("Virman"), QStringLiteral("VIR1"), 0.0, 0.0, 7.0, QStringLiteral("X"), 14}}));
        });
    }

    void serveInvoice()
    {
        // The handler records the customer and record numbers it was asked for. The two lines
        // differ in seller, document and due days, so the window's header labels show which line
        // it took them from.
        server.serve(QStringLiteral("FaturaGetir"), [this](dbx::CallContext &ctx) {
            askedInvoice = {int(ctx.toInt(0)), int(ctx.toInt(1))};
            ctx.setReturnReader(std::make_shared<dbx::ListReader>(
                QList<dbx::ColumnDesc>{col("OEMNO", dbx::Type::WideString), col("STOKHAR_MIKTAR", dbx::Type::Double),
                                       col("STOKHAR_HAREKETTIPI2", dbx::Type::WideString),
                                       col("SATICIADI", dbx::Type::WideString), col("EVRAKNO", dbx::Type::WideString),
                                       col("STOKHAR_VADE", dbx::Type::Int32)},
                QList<QVariantList>{{QStringLiteral("OEM-1"), 2.0, QStringLiteral("İlk"), QStringLiteral("AYŞE"),
                                     QStringLiteral("FAT0"), 15},
                                    {QStringLiteral("OEM-2"), 3.0, QStringLiteral("Satış Faturası"),
                                     QStringLiteral("MEHMET"), QStringLiteral("FAT1"), 30}}));
        });
        // With emptyTotals set the reply has the columns but no row, which the empty-totals test
        // uses to check that the labels fall back to zeros.
        server.serve(QStringLiteral("FaturaAltGetir"), [this](dbx::CallContext &ctx) {
            QList<QVariantList> rows;
            if (!emptyTotals)
                rows << QVariantList{1000.0, 100.0, 900.0, 180.0, 1080.0};
            ctx.setReturnReader(std::make_shared<dbx::ListReader>(
                QList<dbx::ColumnDesc>{col("TOPLAM", dbx::Type::Double), col("TOPLAMINDIRIM", dbx::Type::Double),
                                       col("MATRAH", dbx::Type::Double), col("KDVTUTAR", dbx::Type::Double),
                                       col("KDVDAHIL", dbx::Type::Double)},
                rows));
        });
    }

    // posRecord is the answer to SanalposSiranoVer. The collection window offers the receipt
    // button only when this number is above zero.
    void serveCollection(int posRecord)
    {
        server.serve(QStringLiteral("Tahsilat"), [](dbx::CallContext &ctx) {
            ctx.setReturnReader(std::make_shared<dbx::ListReader>(
                QList<dbx::ColumnDesc>{col("Türü", dbx::Type::WideString), col("Tutar", dbx::Type::Double),
                                       col("Açıklama", dbx::Type::WideString)},
                QList<QVariantList>{{QStringLiteral("Kredi Kartı"), 250.0, QStringLiteral("Sanal pos")}}));
        });
        server.serve(QStringLiteral("SanalposSiranoVer"),
                     [posRecord](dbx::CallContext &ctx) { ctx.setReturn(posRecord); });
    }

    // The receipt: `bytes` delivered, `announced` as the length.
    void serveReceipt(QByteArray bytes, qint64 announced)
    {
        // Output parameter 1 carries the announced length and the return value carries the bytes,
        // so a test can make the two disagree.
        server.serve(QStringLiteral("SAnalPosPdfVer"), [bytes, announced](dbx::CallContext &ctx) {
            ctx.set(1, announced);
            ctx.setReturn(bytes);
        });
    }

    std::unique_ptr<StatementScreen> statementScreen()
    {
        // noPause keeps the link from waiting between attempts, so a failed or slow load does not
        // stall the test. The fixed size keeps column widths repeatable.
        auto s = std::make_unique<StatementScreen>(session);
        s->setLinkPause(test::noPause);
        s->resize(1366, 600);
        return s;
    }

    // RecordingServices collects message boxes, the answers given to questions, and the files
    // asked to be opened.
    RecordingServices services;
    test::ScriptedServer server;
    Session session;
    // Zero until the statement handler runs, so a load that never reached the server fails the
    // equality check.
    std::atomic<int> askedCarino{0};
    std::pair<int, int> askedInvoice{0, 0};
    // Read by the FaturaAltGetir handler every time it runs, so a test sets it before the window
    // is built.
    bool emptyTotals = false;
};

TEST_F(AccountWindowsTest, StatementLoadsOnEveryShowWithTheRunningBalance)
{
    serveStatement();
    auto s = statementScreen();
    s->show();
    // Waiting only for four rows could end before the load has finished its bookkeeping, so the
    // load must also have stopped.
    ASSERT_TRUE(test::spinUntil([&] { return s->table().rowCount() == 4 && !s->ekstreYukleme().isLoading(); }));
    EXPECT_EQ(askedCarino, 1001);
    const LocalTable &t = s->table();
    const int bakiye = t.fieldIndex(QStringLiteral("BAKIYE")), d = t.fieldIndex(QStringLiteral("D"));
    // The screen replaces the server's balance with a running sum of BORC minus ALACAK. That gives
    // 100, then 100 − 250 = −150, then −150 + 150 = 0, then 0 for the transfer.
    EXPECT_EQ(
        (QList<double>{t.realValue(0, bakiye), t.realValue(1, bakiye), t.realValue(2, bakiye), t.realValue(3, bakiye)}),
        (QList<double>{100.0, -150.0, 0.0, 0.0}));
    // D is "B" for a balance above zero, "A" for one below zero, and a blank for zero.
    EXPECT_EQ((QStringList{t.textValue(0, d), t.textValue(1, d), t.textValue(2, d), t.textValue(3, d)}),
              (QStringList{"B", "A", " ", " "}));
    EXPECT_EQ(t.field(bakiye).displayFormat, QString::fromLatin1(kMoneyPattern));
    // Footer 0 sums BORC (100 + 150) and footer 1 sums ALACAK (250).
    EXPECT_EQ(s->grid()->footerText(0), money(250.0));
    EXPECT_EQ(s->grid()->footerText(1), money(250.0));
    // The grid is disabled while loading, so it must be enabled again once the load ends.
    EXPECT_TRUE(s->grid()->isEnabled());
    EXPECT_TRUE(services.messages.isEmpty());

    // The server's order is kept: a header click does not sort.
    EXPECT_FALSE(s->grid()->isSortingEnabled());
    EXPECT_FALSE(s->grid()->sortBy(QStringLiteral("BORC")));

    // Showing the tab again asks again.
    const int before = server.executes;
    s->hide();
    s->show();
    ASSERT_TRUE(test::spinUntil([&] { return server.executes > before && !s->ekstreYukleme().isLoading(); }));
}

// Rows FAT1 and FAT2 give a balance of 0.10, then 0.1 + 0.2, which is just above 0.30. After TAH1
// a tiny positive trace is left that shows as 0.00. TAH2 brings it to −0.004, still shown as 0.00.
// TAH3 brings it to −0.006, shown as −0.01. The side letter follows the shown value, so the last
// three rows get blank, blank, "A".
TEST_F(AccountWindowsTest, StatementMarksTheSideOfTheBalanceAsShown)
{
    // 0,10 + 0,20 − 0,30 leaves a trace of the binary sum above zero: it shows 0,00, on no side.
    server.serve(QStringLiteral("CariEkstreVer"), [](dbx::CallContext &ctx) {
        ctx.setReturnReader(std::make_shared<dbx::ListReader>(
            statementColumns(),
            QList<QVariantList>{
                {1001, QStringLiteral("Satış Faturası"), QStringLiteral("FAT1"), 0.1, 0.0, 0.0, QStringLiteral("X"),
                 11},
                {1001, QStringLiteral("Satış Faturası"), QStringLiteral("FAT2"), 0.2, 0.0, 0.0, QStringLiteral("X"),
                 12},
                {1001, QStringLiteral("Tahsilat"), QStringLiteral("TAH1"), 0.0, 0.3, 0.0, QStringLiteral("X"), 13},
                {1001, QStringLiteral("Tahsilat"), QStringLiteral("TAH2"), 0.0, 0.004, 0.0, QStringLiteral("X"), 14},
                {1001, QStringLiteral("Tahsilat"), QStringLiteral("TAH3"), 0.0, 0.002, 0.0, QStringLiteral("X"), 15}}));
    });
    auto s = statementScreen();
    s->show();
    ASSERT_TRUE(test::spinUntil([&] { return s->table().rowCount() == 5 && !s->ekstreYukleme().isLoading(); }));
    const LocalTable &t = s->table();
    const int bakiye = t.fieldIndex(QStringLiteral("BAKIYE")), d = t.fieldIndex(QStringLiteral("D"));
    QStringList shown, side;
    for (int r = 0; r < t.rowCount(); ++r) {
        // The C locale fixes the decimal separator to '.' so the expected strings do not depend on
        // the machine's locale.
        shown << formatNumber(t.realValue(r, bakiye), QString::fromLatin1(kMoneyPattern), QLocale::c());
        side << t.textValue(r, d);
    }
    EXPECT_EQ(shown, (QStringList{"0.10", "0.30", "0.00", "0.00", "-0.01"}));
    EXPECT_EQ(side, (QStringList{"B", "B", " ", " ", "A"}));
}

TEST_F(AccountWindowsTest, StatementWithTheServerDownShowsTheLinkMessageOnce)
{
    ConnectionSettings down = server.settings();
    // A loopback port with no listener, so the connection is refused at once.
    down.port = QString::number(test::unusedLoopbackPort());
    session.bagc.setSettings(down);
    auto s = statementScreen();
    s->show();
    ASSERT_TRUE(test::spinUntil([&] { return !services.messages.isEmpty() && !s->ekstreYukleme().isLoading(); }));
    // This extra time lets any late second message arrive before the count is checked, so a
    // duplicate cannot slip past.
    test::spinFor(50);
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0].text, kLinkFailedText);
    EXPECT_EQ(services.messages[0].type, Msg::Error);
    // A failed load must still give the grid back to the user.
    EXPECT_TRUE(s->grid()->isEnabled());
    EXPECT_EQ(s->table().rowCount(), 0);
}

TEST_F(AccountWindowsTest, DoubleClickOpensTheInvoiceOrTheCollectionOrNothing)
{
    serveStatement();
    serveInvoice();
    serveCollection(0);
    auto s = statementScreen();
    s->show();
    ASSERT_TRUE(test::spinUntil([&] { return s->table().rowCount() == 4 && !s->ekstreYukleme().isLoading(); }));

    // An invoice line: the invoice window with the server's totals and the last line's facts.
    QString caption, total, grand, seller, evrak, vade;
    // onNextModal runs the lambda on the next modal window. The labels are read there because the
    // window is still open at that point.
    test::onNextModal([&](QWidget *w) {
        caption = w->objectName() + QLatin1Char('|') + w->windowTitle();
        total = labelText(w, "aratoplaml");
        grand = labelText(w, "geneltoplaml");
        seller = labelText(w, "_saticiadi");
        evrak = labelText(w, "_evrakno");
        vade = labelText(w, "_vadegun");
    });
    // Row 2 is the FAT2 invoice, whose IDNO 13 must reach FaturaGetir together with customer 1001.
    s->grid()->setFocusedTableRow(2);
    emit s->grid()->rowDoubleClicked(2, QStringLiteral("TURADI"));
    // The invoice is fetched in the background; the window opens when it has come.
    EXPECT_TRUE(test::spinUntil([&] { return !caption.isEmpty(); }));
    EXPECT_EQ(caption, QStringLiteral("Tayrinti_fatura|Evrak Ayrıntısı"));
    EXPECT_EQ(askedInvoice, (std::pair<int, int>{1001, 13}));
    // The sub-total label shows TOPLAM and the grand-total label shows KDVDAHIL, both from the
    // FaturaAltGetir row.
    EXPECT_EQ(total, money(1000.0));
    EXPECT_EQ(grand, money(1080.0));
    // MEHMET, FAT1 and 30 come from the second, last invoice line, not the first.
    EXPECT_EQ(seller, QStringLiteral("MEHMET"));
    EXPECT_EQ(evrak, QStringLiteral("FAT1"));
    EXPECT_EQ(vade, QStringLiteral("30"));

    // A collection line: the collection window, no receipt button for record 0.
    caption.clear();
    bool receiptButton = true;
    test::onNextModal([&](QWidget *w) {
        caption = w->objectName() + QLatin1Char('|') + w->windowTitle();
        // isVisibleTo(w) asks whether the button would be visible while the window shows,
        // independent of the window's own state.
        receiptButton = w->findChild<QPushButton *>(QStringLiteral("belgeyaz"))->isVisibleTo(w);
    });
    s->grid()->setFocusedTableRow(1);
    // Row 1 is the collection. Here the window is opened through the H1 action instead of a double
    // click.
    s->H1->trigger();
    EXPECT_TRUE(test::spinUntil([&] { return !caption.isEmpty(); }));
    EXPECT_EQ(caption, QStringLiteral("Tayrinti_tahsilat|Evrak Ayrıntı"));
    EXPECT_FALSE(receiptButton);

    // Another type: nothing.
    const int before = server.executes;
    // Row 3 is a transfer ("Virman"). For this type no call is made, no window opens and no
    // message appears.
    s->grid()->setFocusedTableRow(3);
    s->cxGridDBTableView4DblClick();
    test::spinFor(50);
    EXPECT_EQ(server.executes, before);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(AccountWindowsTest, InvoiceWithAnEmptyTotalsRowShowsZeros)
{
    serveInvoice();
    emptyTotals = true;
    // test::built runs FaturaHazirla through a BackgroundLoad and yields the window that ready
    // delivers, or null when none was built.
    auto w = test::built<Tayrinti_fatura>(
        [&](BackgroundLoad &l, auto ready) { FaturaHazirla(l, session.bagc, 1001, 13, nullptr, ready); });
    ASSERT_NE(w, nullptr);
    // With no totals row all five labels read zero rather than keeping a designer's text.
    for (QLabel *l : {w->aratoplaml, w->indiriml, w->nettutarl, w->vergil, w->geneltoplaml})
        EXPECT_EQ(l->text(), money(0.0)) << l->objectName().toStdString();
    // Footer 0 of the line grid counts the lines, here the two lines of the scripted invoice.
    EXPECT_EQ(w->cxGrid2->footerText(0), QStringLiteral("2"));
}

TEST_F(AccountWindowsTest, InvoiceCallErrorIsShownAndNoWindowOpens)
{
    // A server-side exception reaches the client as an error carrying this text.
    server.serve(QStringLiteral("FaturaGetir"),
                 [](dbx::CallContext &) { throw dbx::ServerError(QStringLiteral("Fatura bulunamadı: 13")); });
    auto w = test::built<Tayrinti_fatura>(
        [&](BackgroundLoad &l, auto ready) { FaturaHazirla(l, session.bagc, 1001, 13, nullptr, ready); });
    // No window is built, and the error is the only message.
    EXPECT_EQ(w, nullptr);
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_TRUE(services.messages[0].text.contains(QStringLiteral("Fatura bulunamadı: 13")));
}

TEST_F(AccountWindowsTest, CollectionOffersTheReceiptOnlyForARecordAboveZero)
{
    // Each record gets its own server and reconnects the session to it, so one case's answers
    // cannot leak into the next. The cases cover record −1 and 0, which must hide the receipt
    // button, and 1 and 77, which must show it.
    for (int record : {-1, 0, 1, 77}) {
        SCOPED_TRACE(record);
        test::ScriptedServer own;
        session.bagc.setSettings(own.settings());
        own.serve(QStringLiteral("Tahsilat"), [](dbx::CallContext &ctx) {
            ctx.setReturnReader(std::make_shared<dbx::ListReader>(
                QList<dbx::ColumnDesc>{col("Tutar", dbx::Type::Double)}, QList<QVariantList>{{10.0}}));
        });
        own.serve(QStringLiteral("SanalposSiranoVer"), [record](dbx::CallContext &ctx) { ctx.setReturn(record); });
        auto w = test::built<Tayrinti_tahsilat>(
            [&](BackgroundLoad &l, auto ready) { TahsilatHazirla(l, session.bagc, 12, nullptr, ready); });
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->belgeyaz->isVisibleTo(w.get()), record > 0);
        // The record number is kept as given even when it is negative or zero.
        EXPECT_EQ(w->sirano, record);
        EXPECT_EQ(w->TAH().rowCount(), 1);
    }
}

TEST_F(AccountWindowsTest, ReceiptIsWrittenAndOpenedOnlyWhenItArrivesWholeElseItSaysWhy)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // 5000 bytes that follow a fixed pattern, so any dropped, reordered or truncated slice changes
    // what is read back.
    QByteArray pdf(5000, Qt::Uninitialized);
    for (int i = 0; i < pdf.size(); ++i)
        pdf[i] = char(i * 31 + 7);

    // delivered is how many bytes the server returns and announced is the length it reports. A
    // receipt counts as whole only when delivered equals announced and is above zero.
    const struct
    {
        const char *what;
        int delivered;
        qint64 announced;
        bool written;
        QString message; // a part of the error box's text; empty: no message
        bool raises = false;
        QString subfolder = {}; // a documents folder that does not exist yet
    } cases[] = {
        {"exactly two chunks", 2048, 2048, true, {}},
        {"a part of a chunk", 1500, 1500, true, {}},
        {"announced 5000, delivered 4000", 4000, 5000, false, QStringLiteral("tam inmedi (4000 / 5000 bayt)")},
        {"more than announced", 3000, 2000, false, QStringLiteral("tam inmedi (3000 / 2000 bayt)")},
        {"size 0", 0, 0, false, QStringLiteral("sunucu dosya göndermedi")},
        {"the server refuses", 0, 0, false, QStringLiteral("Makbuz kaydı bulunamadı"), true},
        {"a new home without its documents folder", 1500, 1500, true, {}, false, QStringLiteral("yeni/Belgeler")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::ScriptedServer own;
        // c is captured by reference, so each handler reads the case of its own loop pass. The
        // handler expects the record number 77 set on the window.
        own.serve(QStringLiteral("SAnalPosPdfVer"), [&](dbx::CallContext &ctx) {
            EXPECT_EQ(ctx.toInt(0), 77);
            if (c.raises)
                throw dbx::ServerError(QStringLiteral("Makbuz kaydı bulunamadı"));
            ctx.set(1, c.announced);
            ctx.setReturn(pdf.left(c.delivered));
        });
        DataSnapConnection con(own.settings());
        Tayrinti_tahsilat w;
        // For the last case the documents folder is a subfolder that does not exist yet, which the
        // window must create before writing.
        const QString klasor = c.subfolder.isEmpty() ? folder.path() : QDir(folder.path()).filePath(c.subfolder);
        w.setBelgeKlasoru(klasor);
        w.con = &con;
        w.setSirano(77);
        const QString path = QDir(klasor).filePath(QStringLiteral("sanalposodeme77.pdf"));
        ASSERT_EQ(w.makbuzYolu(77), path);
        // An older receipt is left at the path first. A failed download must leave no file there
        // at all, and a successful one must replace its contents.
        if (c.subfolder.isEmpty()) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("an older receipt");
        }
        services.opened.clear();
        services.messages.clear();
        w.belgeyaz->click();
        // The download runs in the background, so the checks wait until the window says it is
        // done.
        ASSERT_TRUE(test::spinUntil([&] { return !w.makbuzYukleniyor(); }));

        // The connection is closed again after every attempt, whether it succeeded or not.
        EXPECT_FALSE(con.isOpen());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(services.messages.isEmpty()) << services.messages.value(0).text.toStdString();
        } else {
            ASSERT_EQ(services.messages.size(), 1);
            EXPECT_EQ(services.messages[0].type, Msg::Error);
            EXPECT_TRUE(services.messages[0].text.contains(c.message)) << services.messages[0].text.toStdString();
        }
        if (c.written) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // The file holds exactly the delivered bytes. After writing, the file is opened, and
            // only then.
            EXPECT_EQ(f.readAll(), pdf.left(c.delivered));
            EXPECT_EQ(services.opened, QStringList{path});
        } else {
            EXPECT_FALSE(QFile::exists(path));
            EXPECT_TRUE(services.opened.isEmpty());
        }
    }
}

TEST_F(AccountWindowsTest, ReceiptWithTheServerDownSaysWhyAndOpensNothing)
{
    QTemporaryDir folder;
    ConnectionSettings down = server.settings();
    down.port = QString::number(test::unusedLoopbackPort());
    // An unreachable server still goes through the same download path and must end it.
    DataSnapConnection con(down);
    Tayrinti_tahsilat w;
    w.setBelgeKlasoru(folder.path());
    w.con = &con;
    w.setSirano(5);
    // This calls the click handler directly, which works without the button being visible.
    w.belgeyazClick();
    ASSERT_TRUE(test::spinUntil([&] { return !w.makbuzYukleniyor(); }));
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0].type, Msg::Error);
    EXPECT_TRUE(services.opened.isEmpty());
}

// The lines call expects customer 1001 and order 555, while the footer call expects 0 and 555. The
// footer is returned as the JSON text of a TSiparisDipAyrinti record.
void serveOrder(test::ScriptedServer &server, QList<QVariantList> lines, const TSiparisDipAyrinti &dip)
{
    server.serve(QStringLiteral("SiparisAyrintisi2"), [lines](dbx::CallContext &ctx) {
        EXPECT_EQ(ctx.toInt(0), 1001);
        EXPECT_EQ(ctx.toInt(1), 555);
        ctx.setReturnReader(std::make_shared<dbx::ListReader>(
            QList<dbx::ColumnDesc>{col("VERILISTARIHI", dbx::Type::WideString), col("MIKTAR", dbx::Type::Double),
                                   col("TUTAR", dbx::Type::Double), col("INDIRIMTUTAR", dbx::Type::Double),
                                   col("KALAN", dbx::Type::Double), col("VERGITUTARI", dbx::Type::Double)},
            lines));
    });
    server.serve(QStringLiteral("SiparisAytintisiDip"), [dip](dbx::CallContext &ctx) {
        EXPECT_EQ(ctx.toInt(0), 0);
        EXPECT_EQ(ctx.toInt(1), 555);
        ctx.setReturn(dbx::writeJson(dbx::toJson(dip)));
    });
}

TEST_F(AccountWindowsTest, OrderDetailShowsLinesTotalsAndFooter)
{
    TSiparisDipAyrinti dip = TSiparisDipAyrinti::Create();
    dip.setDurumu(QStringLiteral("Onaylandı"));
    dip.setTeslimCinsi(QStringLiteral("Kargo"));
    dip.setKargoCinsi(QStringLiteral("Alıcı Ödemeli"));
    dip.setKargo(QStringLiteral("HIZLI KARGO"));
    dip.setVeren(QStringLiteral("BAYI1"));
    dip.setSizinMesaj(QStringLiteral("Acil"));
    dip.setBizimMesaj(QStringLiteral("Tamam"));
    dip.setSaticiNotu(QStringLiteral("Eksik parça yok"));
    // Lines at 10 % VAT: the tax is the lines' own, not 20 % of the net.
    serveOrder(server,
               {{QStringLiteral("a"), 1.0, 0.125, 0.0, 1.0, 0.01},
                {QStringLiteral("b"), 2.0, 0.125, 0.0, 0.0, 0.01},
                {QStringLiteral("c"), 3.0, 0.125, 0.0, 2.0, 0.02}},
               dip);
    auto w = test::built<Tayrinti_siparis>(
        [&](BackgroundLoad &l, auto ready) { SiparisAyrintisiHazirla(l, session.bagc, 1001, 555, nullptr, ready); });
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->sepet().rowCount(), 3);
    EXPECT_EQ(w->aratoplaml->text(), money(0.39));
    EXPECT_EQ(w->nettutarl->text(), money(0.39));
    EXPECT_EQ(w->vergil->text(), money(0.04));
    // The grand total uses the two-digit money pattern, unlike the other totals.
    EXPECT_EQ(w->geneltoplaml->text(), formatNumber(0.43, QString::fromLatin1(kMoneyPatternTwoDigits)));
    EXPECT_EQ(w->_sipdurun->text(), QStringLiteral("Onaylandı"));
    EXPECT_EQ(w->_kargo->text(), QStringLiteral("HIZLI KARGO"));
    EXPECT_EQ(w->_sizin->toPlainText(), QStringLiteral("Acil"));
    // Our message is followed by a dashed separator and the seller's note under its own heading.
    EXPECT_EQ(w->_bizim->toPlainText(), QStringLiteral("Tamam\n----------------------\nSatıcı Notu:\nEksik parça yok"));
    // Footers: 0 is the line count, 1 sums MIKTAR (1 + 2 + 3), and 2 sums KALAN (1 + 0 + 2).
    EXPECT_EQ(w->cxGrid2->footerText(0), QStringLiteral("3"));
    EXPECT_EQ(w->cxGrid2->footerText(1), money(6.0));
    EXPECT_EQ(w->cxGrid2->footerText(2), money(3.0));
    EXPECT_TRUE(services.messages.isEmpty());

    // The weights share the grid's width: 690 pixels over the weight sum 22 give 30 per unit.
    w->cxGrid2->resize(690, 300);
    // KolonlariOranla has to be called again after a resize; the widths are checked right after
    // it.
    w->KolonlariOranla();
    EXPECT_EQ(w->cxGrid2->columnWidth(QStringLiteral("STOKADI")), 90);
    EXPECT_EQ(w->cxGrid2->columnWidth(QStringLiteral("MIKTAR")), 30);

    // Excel export of what the grid shows.
    QTemporaryDir folder;
    // The file dialog's answer is scripted with an .xls name, and the check expects the workbook
    // to be written as .xlsx beside it.
    services.nextSaveFileName = QDir(folder.path()).filePath(QStringLiteral("siparis.xls"));
    w->Button2->click();
    EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("siparis.xlsx"))));
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(AccountWindowsTest, OrderDetailWithTheServerDownOpensEmptyAfterOneMessagePerCall)
{
    ConnectionSettings down = server.settings();
    down.port = QString::number(test::unusedLoopbackPort());
    session.bagc.setSettings(down);
    // Both the lines call and the footer call fail on their own, so there are two link messages.
    // The window still opens, showing zeros and no status.
    auto w = test::built<Tayrinti_siparis>(
        [&](BackgroundLoad &l, auto ready) { SiparisAyrintisiHazirla(l, session.bagc, 1001, 555, nullptr, ready); });
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(services.messages.size(), 2);
    EXPECT_EQ(services.messages[0].text, kLinkFailedText);
    EXPECT_EQ(services.messages[1].text, kLinkFailedText);
    EXPECT_EQ(w->aratoplaml->text(), money(0.0));
    EXPECT_EQ(w->geneltoplaml->text(), formatNumber(0.0, QString::fromLatin1(kMoneyPatternTwoDigits)));
    EXPECT_EQ(w->_sipdurun->text(), QString());
}

TEST_F(AccountWindowsTest, PreviousOrdersOpenTheFocusedOrder)
{
    server.serve(QStringLiteral("OncekiSiparisler"), [](dbx::CallContext &ctx) {
        EXPECT_EQ(ctx.toInt(0), 1001);
        ctx.setReturnReader(std::make_shared<dbx::ListReader>(
            QList<dbx::ColumnDesc>{col("IDNO", dbx::Type::Int32), col("TUTAR", dbx::Type::Double),
                                   col("VERENINNOTU", dbx::Type::WideString), col("ALANNOTU", dbx::Type::WideString)},
            QList<QVariantList>{{555, 12.5, QStringLiteral("not"), QString()}}));
    });
    serveOrder(server, {{QStringLiteral("a"), 1.0, 100.0, 10.0, 1.0, 18.0}}, TSiparisDipAyrinti::Create());
    PreviousOrdersScreen s(session);
    s.setLinkPause(test::noPause);
    s.resize(1366, 600);
    s.show();
    ASSERT_TRUE(test::spinUntil([&] { return s.table().rowCount() == 1 && !s.oncekilerYukleme().isLoading(); }));
    // Both note columns get a width of 200.
    EXPECT_EQ(s.grid()->columnWidth(QStringLiteral("VERENINNOTU")), 200);
    EXPECT_EQ(s.grid()->columnWidth(QStringLiteral("ALANNOTU")), 200);
    EXPECT_TRUE(s.SipariBakiyeleriniz1->isVisible());
    EXPECT_TRUE(s.T1->isVisible());

    QString grand, tax;
    test::onNextModal([&](QWidget *w) {
        grand = labelText(w, "geneltoplaml");
        tax = labelText(w, "vergil");
    });
    s.grid()->setFocusedTableRow(0);
    s.S1->trigger();
    EXPECT_TRUE(test::spinUntil([&] { return !grand.isEmpty(); }));
    EXPECT_EQ(tax, money(18.0));
    // With TUTAR 100, discount 10 and VAT 18, the grand total is 100 − 10 + 18 = 108.
    EXPECT_EQ(grand, formatNumber(108.0, QString::fromLatin1(kMoneyPatternTwoDigits)));
}

TEST_F(AccountWindowsTest, PreviousOrdersOfferOrderingAnOrderAgain)
{
    server.serve(QStringLiteral("OncekiSiparisler"), [](dbx::CallContext &ctx) {
        ctx.setReturnReader(std::make_shared<dbx::ListReader>(
            QList<dbx::ColumnDesc>{col("IDNO", dbx::Type::Int32), col("TUTAR", dbx::Type::Double)},
            QList<QVariantList>{{555, 12.5}}));
    });
    serveOrder(server, {{QStringLiteral("a"), 1.0, 100.0, 10.0, 1.0, 18.0}}, TSiparisDipAyrinti::Create());
    PreviousOrdersScreen s(session);
    s.setLinkPause(test::noPause);
    s.show();
    ASSERT_TRUE(test::spinUntil([&] { return s.table().rowCount() == 1 && !s.oncekilerYukleme().isLoading(); }));
    // Without the quick order nothing is offered, in the menu or in the detail window.
    EXPECT_FALSE(s.TekrarSiparis1->isVisible());
    bool offered = true;
    test::onNextModal([&](QWidget *w) {
        offered = w->findChild<QPushButton *>(QStringLiteral("TekrarSiparis"))->isVisibleTo(w);
        // The modal window is closed here, or the test would stay blocked in it.
        w->close();
    });
    s.grid()->setFocusedTableRow(0);
    s.S1->trigger();
    EXPECT_TRUE(test::spinUntil([&] { return !s.ayrintiYukleme().isLoading(); }));
    test::spinFor(50);
    EXPECT_FALSE(offered);

    QList<int> reordered;
    // Setting the callback makes the menu item visible, and it passes the focused order's IDNO.
    s.setTekrarSiparis([&](int idno) { reordered << idno; });
    EXPECT_TRUE(s.TekrarSiparis1->isVisible());
    s.TekrarSiparis1->trigger();
    EXPECT_EQ(reordered, QList<int>{555});

    // From the detail window: the button closes it, then the order is ordered again.
    bool openWhenAsked = true;
    // This second callback also records whether a modal window is still open at the moment of the
    // reorder.
    s.setTekrarSiparis([&](int idno) {
        reordered << idno;
        openWhenAsked = QApplication::activeModalWidget() != nullptr;
    });
    test::onNextModal([&](QWidget *w) {
        auto *b = w->findChild<QPushButton *>(QStringLiteral("TekrarSiparis"));
        ASSERT_TRUE(b->isVisibleTo(w));
        b->click();
    });
    s.S1->trigger();
    EXPECT_TRUE(test::spinUntil([&] { return reordered.size() == 2; }));
    EXPECT_EQ(reordered, (QList<int>{555, 555}));
    // The button closes the detail window before the reorder is requested.
    EXPECT_FALSE(openWhenAsked);
}

} // namespace
} // namespace velkor
