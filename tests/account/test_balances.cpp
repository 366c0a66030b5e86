// The open-order balances window and its two change dialogs against a DataSnap engine that
// answers only what each test scripts and records what it was sent.
#include "modaldriver.h"

#include "account/balancechange.h"
#include "account/balancerules.h"
#include "account/balances.h"
#include "account/balancestab.h"
#include "account/pricechange.h"
#include "common/localtable.h"
#include "common/numbers.h"
#include "common/recordingservices.h"
#include "link/records/tsiparisdipayrinti.h"
#include "link/session.h"
#include "ui/gridview.h"
#include "ui/quantityspinbox.h"

#include "dbx/json.h"
#include "dbx/marshal.h"
#include "dbx/servererror.h"
#include "tests/support/eventloop.h"
#include "tests/support/scriptedserver.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <atomic>

namespace velkor {
namespace {

// Latin-1 is enough here because every balance column name is ASCII.
dbx::ColumnDesc col(const char *name, int type)
{
    dbx::ColumnDesc d;
    d.name = QString::fromLatin1(name);
    d.type = type;
    return d;
}

// Twenty columns. The values from line() must follow this exact order.
QList<dbx::ColumnDesc> balanceColumns()
{
    namespace T = dbx::Type;
    return {col("IDNO", T::Int32),
            col("STOK_STOKNO", T::Int32),
            col("SIRANO", T::Int32),
            col("STOKHAR_NO", T::Int32),
            col("VERILISTARIHI", T::WideString),
            col("BARKOD", T::WideString),
            col("ACIKLAMA", T::WideString),
            col("FINISHKOD", T::WideString),
            col("MARKA", T::WideString),
            col("MODEL", T::WideString),
            col("MIKTAR", T::Double),
            col("TESLIMEDILEN", T::Double),
            col("KALAN", T::Double),
            col("ELDEKI", T::Double),
            col("INDIRIMORANI1", T::Double),
            col("BIRIMFIYAT", T::Double),
            col("TUTAR", T::Double),
            col("INDIRIMTUTAR", T::Double),
            col("DURUM", T::Int32),
            col("VERGITUTARI", T::Double)};
}

// One balance line of order `idno`: `n` picks the product, line and numbers.
QVariantList line(int idno, int n)
{
    return {idno,
            500 + n,
            60 + n,
            9000 + n,
            QStringLiteral("01.03.2024"),
            QStringLiteral("BRK-%1").arg(n),
            QStringLiteral("Balata %1").arg(n),
            QStringLiteral("FK%1").arg(n),
            QStringLiteral("MARKA"),
            QStringLiteral("MODEL"),
            10.0 + n,
            2.5,
            7.5 + n,
            42.0,
            10.0,
            100.0 + n,
            100.05,
            10.0,
            1,
            9.01};
}

// What a changing call carried, as the server read it.
struct Sent
{
    // Equality covers every field, so a call with the wrong method, number or amount fails the
    // list comparison as a whole.
    QString method;
    int carino = 0; // the session copy's customer
    int stokno = 0, sepetsirano = 0, siparissirano = 0;
    double Adet = 0, Bakiye = 0;
    QString barkod;
    // −1 stays in place for the two calls that carry no price or rate, and for the expectations
    // that leave these fields out.
    double fiyat = -1, ind = -1;

    bool operator==(const Sent &) const = default;
    friend std::ostream &operator<<(std::ostream &os, const Sent &s)
    {
        return os << s.method.toStdString() << " carino=" << s.carino << " stokno=" << s.stokno
                  << " sepetsirano=" << s.sepetsirano << " siparissirano=" << s.siparissirano << " Adet=" << s.Adet
                  << " Bakiye=" << s.Bakiye << " barkod=" << s.barkod.toStdString() << " fiyat=" << s.fiyat
                  << " ind=" << s.ind;
    }
};

class BalancesTest : public ::testing::Test
{
protected:
    // The customer is 1001, sirano is 77 and the customer type is 2. The four lines belong to
    // orders 555 to 558.
    void SetUp() override
    {
        ASSERT_TRUE(server.started()) << server.error().toStdString();
        bagc.setSettings(server.settings());
        bilgi.setCARINO(1001);
        bilgi.setSirano(77);
        bilgi.setMusteriTipi(2);
        rows = {line(555, 1), line(556, 2), line(557, 3), line(558, 4)};
        // The handler records the asked customer and copies rows while holding the mutex, because
        // the test may read or change these members at the same time.
        server.serve(QStringLiteral("BakiyelerVer2"), [this](dbx::CallContext &ctx) {
            QList<QVariantList> answer;
            {
                QMutexLocker lock(&mutex);
                askedCarinos << int(ctx.toInt(0));
                answer = rows;
            }
            ctx.setReturnReader(std::make_shared<dbx::ListReader>(balanceColumns(), answer));
        });
        // Each footer's status names the asked order, so the status label shows which row's footer
        // came last. The recorded pair is the call's first two arguments.
        server.serve(QStringLiteral("SiparisAytintisiDip"), [this](dbx::CallContext &ctx) {
            TSiparisDipAyrinti dip = TSiparisDipAyrinti::Create();
            dip.setDurumu(QStringLiteral("Sipariş %1").arg(ctx.toInt(1)));
            {
                QMutexLocker lock(&mutex);
                footers << QPair<int, int>(int(ctx.toInt(0)), int(ctx.toInt(1)));
            }
            ctx.setReturn(dbx::writeJson(dbx::toJson(dip)));
        });
        for (const char *m : {"BakiyeDuzenle", "BakiyeDegistir", "BakiyeFiyatDegistir"}) {
            const QString method = QString::fromLatin1(m);
            // One handler serves all three changing calls. Argument 0 is a JSON record whose
            // "fields" object carries FCARINO. Arguments 1 to 6 are product, basket line, order
            // line, quantity, balance and barcode, and the price call adds price and rate as 7 and
            // 8.
            server.serve(method, [this, method](dbx::CallContext &ctx) {
                const QJsonObject k =
                    QJsonDocument::fromJson(ctx.value(0).toString().toUtf8()).object().value("fields").toObject();
                Sent s{method,
                       k.value("FCARINO").toInt(),
                       int(ctx.toInt(1)),
                       int(ctx.toInt(2)),
                       int(ctx.toInt(3)),
                       ctx.toDouble(4),
                       ctx.toDouble(5),
                       ctx.toString(6)};
                if (method == QLatin1String("BakiyeFiyatDegistir")) {
                    s.fiyat = ctx.toDouble(7);
                    s.ind = ctx.toDouble(8);
                }
                {
                    QMutexLocker lock(&mutex);
                    // The call is recorded before failChanges is checked, so a refused change
                    // still counts as sent.
                    sent << s;
                }
                if (failChanges)
                    throw dbx::ServerError(QStringLiteral("Sipariş kapatılmış"));
                ctx.setReturn(1);
            });
        }
    }

    std::unique_ptr<Tbakiyesiparisler> window()
    {
        // The window takes the connection and the fixture's bilgi record, set in SetUp.
        auto w = std::make_unique<Tbakiyesiparisler>(bagc, bilgi);
        w->resize(1366, 700);
        return w;
    }

    static bool waitIdle(const Tbakiyesiparisler &w)
    {
        // This waits up to 15 seconds for any load or footer fetch to end.
        return test::spinUntil([&] { return !w.isBusy(); }, 15000);
    }

    // The window is returned even if the wait fails, so this uses EXPECT rather than ASSERT, and
    // the calling test goes on to report what it finds.
    std::unique_ptr<Tbakiyesiparisler> loaded()
    {
        auto w = window();
        w->BakiyeAlalim();
        EXPECT_TRUE(test::spinUntil([&] { return w->bakiyesepet().rowCount() == rows.size() && !w->isBusy(); }));
        return w;
    }

    // These three accessors copy or count under the mutex, since the server's handlers append to
    // the same lists.
    QList<Sent> sentCalls()
    {
        QMutexLocker lock(&mutex);
        return sent;
    }
    QList<QPair<int, int>> footerCalls()
    {
        QMutexLocker lock(&mutex);
        return footers;
    }
    int loads()
    {
        QMutexLocker lock(&mutex);
        return askedCarinos.size();
    }

    RecordingServices services;
    test::ScriptedServer server;
    DataSnapConnection bagc;
    TSonucBilgisi bilgi = TSonucBilgisi::Create();
    QMutex mutex;
    QList<QVariantList> rows;
    QList<int> askedCarinos;
    QList<QPair<int, int>> footers;
    QList<Sent> sent;
    // The server's handler reads this flag while the test sets it, so it is atomic.
    std::atomic<bool> failChanges{false};
};

// The rules depend on both customer type and place. Types 0 and 3 never get the first price. The
// previous-orders place never shows the ordered and delivered columns. Type 3 hides everything on
// the tab and in previous orders, but on customer selection it shows the stock, the ordered and
// delivered columns and the status.
TEST(BalanceRules, ColumnsAndPriceItemFollowTypeAndPlace)
{
    const struct
    {
        int type;
        BakiyeYeri place;
        bool ilkFiyat, eldeki, alinanVerilen, durum;
    } cases[] = {
        {0, BakiyeYeri::Sekme, false, false, false, true},
        {1, BakiyeYeri::Sekme, false, true, true, true},
        {2, BakiyeYeri::Sekme, true, true, true, true},
        {3, BakiyeYeri::Sekme, false, false, false, false},
        {0, BakiyeYeri::OncekiSiparisler, false, false, false, true},
        {1, BakiyeYeri::OncekiSiparisler, false, true, false, true},
        {2, BakiyeYeri::OncekiSiparisler, true, true, false, true},
        {3, BakiyeYeri::OncekiSiparisler, false, false, false, false},
        {1, BakiyeYeri::CariSecimi, false, true, true, true},
        {2, BakiyeYeri::CariSecimi, true, true, true, true},
        {3, BakiyeYeri::CariSecimi, false, true, true, true},
    };
    // This connection is never opened, because these windows only apply rules and never load.
    DataSnapConnection unused;
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " place " << int(c.place));
        const BakiyeKurallari k = BakiyeKurallariniBul(c.type, c.place);
        EXPECT_EQ(k.ilkFiyat, c.ilkFiyat);
        EXPECT_EQ(k.eldeki, c.eldeki);
        EXPECT_EQ(k.alinanVerilen, c.alinanVerilen);
        EXPECT_EQ(k.durum, c.durum);

        // The window shows and offers exactly what the rules say.
        Tbakiyesiparisler w(unused, TSonucBilgisi::Create());
        w.KurallariUygula(k);
        // These are the captions the grid offers for showing a column, so a hidden column must be
        // missing from the choices as well.
        const QStringList offered = w.cxGrid2->offeredColumns();
        const struct
        {
            const char *field;
            const char *caption;
            bool on;
        } columns[] = {{"ILKFIYAT", "İlk Fiyat", c.ilkFiyat},
                       {"ELDEKI", "Eldeki", c.eldeki},
                       {"ALINANSIPARIS", "ALINANSIPARIS", c.alinanVerilen},
                       {"VERILENSIPARIS", "VERILENSIPARIS", c.alinanVerilen},
                       {"DURUM", "Durum", c.durum}};
        for (const auto &column : columns) {
            EXPECT_EQ(w.cxGrid2->isColumnShown(QLatin1String(column.field)), column.on) << column.field;
            EXPECT_EQ(offered.contains(QString::fromUtf8(column.caption)), column.on) << column.field;
        }
        // The price-change action F1 is offered only together with the first-price column.
        EXPECT_EQ(w.F1->isVisible(), c.ilkFiyat);
    }
}

TEST_F(BalancesTest, LoadTotalsAndTheFirstRowsFooter)
{
    auto w = loaded();
    EXPECT_EQ(askedCarinos, QList<int>{1001});
    // Four lines of 100.05 with 10.00 discount each and 9.01 VAT (10 %): T 400.20, I 40.00,
    // N 360.20, V 36.04 (the lines' own, not 20 % of N), G 396.24.
    EXPECT_EQ(w->aratoplaml->text(), formatNumber(400.20, QString::fromLatin1(kMoneyPattern)));
    EXPECT_EQ(w->indiriml->text(), formatNumber(40.0, QString::fromLatin1(kMoneyPattern)));
    EXPECT_EQ(w->nettutarl->text(), formatNumber(360.20, QString::fromLatin1(kMoneyPattern)));
    EXPECT_EQ(w->vergil->text(), formatNumber(36.04, QString::fromLatin1(kMoneyPattern)));
    EXPECT_EQ(w->geneltoplaml->text(), formatNumber(396.24, QString::fromLatin1(kMoneyPatternTwoDigits)));
    // The first row took the focus and fetched its order's footer once.
    EXPECT_EQ(footerCalls(), (QList<QPair<int, int>>{{0, 555}}));
    EXPECT_EQ(w->_sipdurun->text(), QStringLiteral("Sipariş 555"));
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(BalancesTest, EmptyListShowsZeroTotalsAndAsksNoFooter)
{
    // The rows are cleared before the window exists, so the very first load returns nothing.
    rows.clear();
    auto w = window();
    w->BakiyeAlalim();
    // Row count cannot show that the load finished, because it stays 0 throughout. The server's
    // load count is waited on instead.
    ASSERT_TRUE(test::spinUntil([&] { return loads() == 1 && !w->isBusy(); }));
    EXPECT_EQ(w->aratoplaml->text(), formatNumber(0.0, QString::fromLatin1(kMoneyPattern)));
    EXPECT_EQ(w->geneltoplaml->text(), formatNumber(0.0, QString::fromLatin1(kMoneyPatternTwoDigits)));
    EXPECT_TRUE(footerCalls().isEmpty());
    EXPECT_TRUE(w->_sipdurun->text().isEmpty());
}

TEST_F(BalancesTest, EveryFocusMoveAsksTheFooterOfItsRow)
{
    auto w = loaded();
    for (int row = 1; row <= 3; ++row) {
        // Each move waits for its footer to finish, so the four recorded calls come in row order.
        w->cxGrid2->setFocusedTableRow(row);
        ASSERT_TRUE(waitIdle(*w));
    }
    EXPECT_EQ(footerCalls(), (QList<QPair<int, int>>{{0, 555}, {0, 556}, {0, 557}, {0, 558}}));
    EXPECT_EQ(w->_sipdurun->text(), QStringLiteral("Sipariş 558"));
}

TEST_F(BalancesTest, ChangingCallsCarryTheirArgumentsAndReload)
{
    auto w = loaded();
    // Row 1 holds line(556, 2), whose numbers are traced at line().
    w->cxGrid2->setFocusedTableRow(1); // line(556, 2)
    ASSERT_TRUE(waitIdle(*w));

    // "Bakiyeyi Sil": the question's default is "Hayır", which sends nothing.
    w->B1->trigger();
    // The question's default answer is No, which sends nothing and reloads nothing.
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0].text, QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?"));
    EXPECT_EQ(services.messages[0].focused, int(Msg::No));
    // The next question is answered Yes. The delete then sends MIKTAR 12 as Adet and KALAN 9.5 as
    // Bakiye, and reloads.
    services.answers = {Msg::ResultYes};
    w->B1->trigger();
    ASSERT_TRUE(test::spinUntil([&] { return loads() == 2 && !w->isBusy(); }));

    // "Bakiye Değiştir": yes, then 3 in the dialog.
    w->cxGrid2->setFocusedTableRow(1);
    ASSERT_TRUE(waitIdle(*w));
    QStringList facts;
    test::onNextModal([&](QWidget *m) {
        auto *d = qobject_cast<Tbakiyedegistir *>(m);
        ASSERT_NE(d, nullptr);
        facts << d->barkod->text() << d->adi->text() << d->alinansiparis->text() << d->teslimedilen->text()
              << d->elimizde->text() << d->eskibakiye->text();
        d->adet->setValue(3);
        d->Button1->click();
    });
    w->B2->trigger();
    ASSERT_TRUE(test::spinUntil([&] { return loads() == 3 && !w->isBusy(); }));
    // The dialog shows the barcode, the name, MIKTAR 12, the delivered 2.5, the stock 42 and the
    // old balance 9.5.
    EXPECT_EQ(facts, (QStringList{"BRK-2", "Balata 2", "12", GenelSayi(2.5), "42", GenelSayi(9.5)}));

    // "Fiyat Değiştir": no question; the dialog starts with the line's price and rate.
    w->cxGrid2->setFocusedTableRow(1);
    ASSERT_TRUE(waitIdle(*w));
    double shownPrice = 0, shownRate = 0;
    test::onNextModal([&](QWidget *m) {
        auto *d = qobject_cast<Tfiyatdegistir *>(m);
        ASSERT_NE(d, nullptr);
        shownPrice = d->_fiyat->value();
        shownRate = d->_iskonto->value();
        d->_fiyat->setValue(250.0);
        d->_iskonto->setValue(15.0);
        d->Button1->click();
    });
    w->F1->trigger();
    ASSERT_TRUE(test::spinUntil([&] { return loads() == 4 && !w->isBusy(); }));
    // The price dialog starts from BIRIMFIYAT 100 + 2 and INDIRIMORANI1 10.
    EXPECT_EQ(shownPrice, 102.0);
    EXPECT_EQ(shownRate, 10.0);

    // The change sends the typed 3 as both Adet and Bakiye. The price change carries 0 as the
    // product and MIKTAR 12 as both amounts.
    const QList<Sent> expected{
        {"BakiyeDuzenle", 1001, 502, 62, 9002, 12.0, 9.5, "BRK-2"},
        {"BakiyeDegistir", 1001, 502, 62, 9002, 3.0, 3.0, "BRK-2"},
        {"BakiyeFiyatDegistir", 1001, 0, 62, 9002, 12.0, 12.0, "BRK-2", 250.0, 15.0},
    };
    EXPECT_EQ(sentCalls(), expected);
    QStringList texts;
    for (const auto &m : services.messages)
        texts << m.text;
    // The delete question appears twice, once for the No and once for the Yes. The delete shows no
    // success message, while the two changes each end with one.
    EXPECT_EQ(texts,
              (QStringList{"Sipariş Bakiyesini Silmek İstiyor musunuz ?", "Sipariş Bakiyesini Silmek İstiyor musunuz ?",
                           "Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?", "Bakiye Değiştirildi !",
                           "Fiyat Değiştirildi !"}));
    EXPECT_EQ(services.messages.last().type, int(Msg::Information));
}

TEST_F(BalancesTest, DeclinedOrCancelledChangesSendNothing)
{
    // A type-0 customer must not see the stock figure in the change dialog.
    bilgi.setMusteriTipi(0);
    auto w = loaded();

    // "Hayır" to the change question.
    services.answers = {Msg::ResultNo};
    w->B2->trigger();
    // "Evet", then "Vazgeç" in the dialog, which hides the stock figure from a type-0 customer.
    bool stockHidden = false;
    test::onNextModal([&](QWidget *m) {
        auto *d = qobject_cast<Tbakiyedegistir *>(m);
        ASSERT_NE(d, nullptr);
        stockHidden = d->elimizde->isHidden();
        d->Button2->click();
    });
    w->B2->trigger();
    EXPECT_TRUE(stockHidden);
    // "Vazgeç" in the price dialog.
    test::onNextModal([&](QWidget *m) { qobject_cast<Tfiyatdegistir *>(m)->Button2->click(); });
    w->F1->trigger();
    test::spinFor(100);
    EXPECT_TRUE(sentCalls().isEmpty());
    // Only the initial load happened, so nothing was reloaded.
    EXPECT_EQ(loads(), 1);
}

TEST_F(BalancesTest, RefusedChangeShowsTheServersTextAndNoSuccess)
{
    auto w = loaded();
    failChanges = true;
    // The first message is the change question, and the refusal becomes the second.
    test::onNextModal([&](QWidget *m) {
        auto *d = qobject_cast<Tbakiyedegistir *>(m);
        d->adet->setValue(5);
        d->Button1->click();
    });
    w->B2->trigger();
    ASSERT_TRUE(test::spinUntil([&] { return services.messages.size() == 2 && !w->isBusy(); }));
    EXPECT_EQ(services.messages[1].type, int(Msg::Error));
    EXPECT_TRUE(services.messages[1].text.contains(QStringLiteral("Sipariş kapatılmış")))
        << services.messages[1].text.toStdString();
    EXPECT_EQ(sentCalls().size(), 1);
    // A refused change is still sent once, but the list is not reloaded.
    EXPECT_EQ(loads(), 1);
}

TEST_F(BalancesTest, TabBuildsAFreshWindowOnEveryShowAndFreesItOnHide)
{
    Session session;
    session.bagc.setSettings(server.settings());
    session.record().setCARINO(1001);
    // Type 3 hides the DURUM column on the tab and also Button1, which the tab's window hides.
    session.record().setMusteriTipi(3);
    BakiyelerSekmesi tab(session);
    tab.resize(1366, 600);
    tab.show();
    QPointer<Tbakiyesiparisler> first = tab.benimbakiyesiparisler();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->Button1->isVisible());
    EXPECT_FALSE(first->cxGrid2->isColumnShown(QStringLiteral("DURUM")));
    ASSERT_TRUE(test::spinUntil([&] { return first && first->bakiyesepet().rowCount() == 4 && !first->isBusy(); }));
    // The window fills the whole tab.
    EXPECT_EQ(first->geometry(), tab.rect());

    // Hiding deletes the window. The QPointer turning null proves it was freed and not just
    // hidden.
    tab.hide();
    EXPECT_EQ(tab.benimbakiyesiparisler(), nullptr);
    EXPECT_TRUE(first.isNull());
    tab.show();
    ASSERT_NE(tab.benimbakiyesiparisler(), nullptr);
    // The new window loads again, so the server sees a second load.
    ASSERT_TRUE(test::spinUntil([&] { return loads() == 2; }));
}

// ---- The change dialogs --------------------------------------------------------------------

TEST(PriceDialog, PreviewsNetAndTaxedPriceAfterEveryKey)
{
    // The C locale gives '.' decimals and ',' thousands groups. The scope guard restores the
    // previous default even when an assertion returns early.
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    auto restore = qScopeGuard([previous] { QLocale::setDefault(previous); });

    // Without setSatir the preview uses 20 % VAT. For example, 100 less 10 % is 90.00, and plus 20
    // % VAT that is 108.00. Likewise 1234.5 × 1.2 = 1481.40. The pattern pads to two integer
    // digits, which gives "05.00".
    const struct
    {
        double price, rate;
        const char *net, *taxed;
    } cases[] = {
        {100.0, 10.0, "90.00", "108.00"},
        {5.0, 0.0, "05.00", "06.00"},
        {1234.5, 0.0, "1,234.50", "1,481.40"},
        {80.0, 150.0, "00.00", "00.00"}, // the field's range keeps the rate at 100
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.net);
        Tfiyatdegistir d;
        d._fiyat->setValue(c.price);
        d._iskonto->setValue(c.rate);
        EXPECT_TRUE(d._fiyat->text().endsWith(QStringLiteral(" TL"))) << d._fiyat->text().toStdString();
        // Nothing is computed before a key is released.
        EXPECT_EQ(d.LBLNET->text(), QStringLiteral("Net Fiyat:"));
        EXPECT_EQ(d.LABELKDV->text(), QStringLiteral("Net Fiyat:"));
        // Releasing any key, even Shift, starts the recalculation, and it reads the values already
        // in both fields.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        QApplication::sendEvent(d._iskonto, &release);
        EXPECT_EQ(d.LBLNET->text(), QLatin1String(c.net));
        EXPECT_EQ(d.LABELKDV->text(), QLatin1String(c.taxed));
    }
}

// Typed as a user types: the preview takes the line's whole discount chain, quantity and VAT rate;
// a rate above 100 is limited to 100; a price that cannot be read or is below 0 is refused.
TEST(PriceDialog, TypedPricesAndRates)
{
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    auto restore = qScopeGuard([previous] { QLocale::setDefault(previous); });
    // It has to exist for the dialog's warnings to be collected instead of shown.
    RecordingServices rec;

    struct Case
    {
        const char *what;
        double miktar, ind2, kdv; // the line
        QString fiyat, oran;      // typed
        const char *zincir, *net, *kdvli;
        QString mesaj; // empty: "Değiştir" closes
        double gidenFiyat = 0, gidenOran = 0;
    };
    // The chain case works out as 100 less 10 % = 90, less the line's 5 % = 85.50, plus 20 % =
    // 102.60. A rate of 150 is limited to 100, which gives the chain "100 + 5" and zero. A price
    // of −50 previews as −45.00 and −54.00, but is refused on closing.
    const Case cases[] = {
        {"10 % VAT", 1, 0, 10, QStringLiteral("100"), QStringLiteral("0"), "0", "100.00", "110.00", {}, 100, 0},
        {"the chain 10 + 5 on 3",
         3,
         5,
         20,
         QStringLiteral("100"),
         QStringLiteral("10"),
         "10 + 5",
         "85.50",
         "102.60",
         {},
         100,
         10},
        {"a rate of 150 is 100",
         1,
         5,
         20,
         QStringLiteral("80"),
         QStringLiteral("150"),
         "100 + 5",
         "00.00",
         "00.00",
         {},
         80,
         100},
        {"no price", 1, 0, 20, QString(), QStringLiteral("10"), "10", "00.00", "00.00",
         QStringLiteral("Lütfen fiyat giriniz !")},
        {"a price below 0", 1, 0, 20, QStringLiteral("-50"), QStringLiteral("10"), "10", "-45.00", "-54.00",
         QStringLiteral("Fiyat sıfırdan küçük olamaz !")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        rec.messages.clear();
        Tfiyatdegistir d;
        // The line values are set before typing, so the preview uses the line's second discount
        // and VAT rate.
        d.setSatir(c.miktar, c.ind2, 0, 0, c.kdv);
        d._fiyat->setValue(12.0);
        d._iskonto->setValue(3.0);
        d.show();
        d.activateWindow();
        // Each field is emptied and typed into the way a user would do it, so the starting values
        // 12 and 3 must not survive into the result.
        for (const auto &[box, text] : {std::pair{d._fiyat, c.fiyat}, std::pair{d._iskonto, c.oran}}) {
            box->setFocus();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, text);
        }
        EXPECT_EQ(d.LBLINDIRIMLER->text(), QLatin1String(c.zincir));
        EXPECT_EQ(d.LBLNET->text(), QLatin1String(c.net));
        EXPECT_EQ(d.LABELKDV->text(), QLatin1String(c.kdvli));
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        if (c.mesaj.isEmpty()) {
            EXPECT_EQ(d.result(), int(QDialog::Accepted));
            EXPECT_EQ(d.fiyat().value_or(-1), c.gidenFiyat);
            EXPECT_EQ(d.iskonto().value_or(-1), c.gidenOran);
            EXPECT_TRUE(rec.messages.isEmpty());
        } else {
            // A refused price keeps the dialog open, with one warning.
            EXPECT_TRUE(d.isVisible());
            ASSERT_EQ(rec.messages.size(), 1);
            EXPECT_EQ(rec.messages.at(0).text, c.mesaj);
        }
    }
}

// Enter never closes on an empty field, 0 or less: the spin box's last valid value (here 1000)
// is not what the user typed.
TEST(QuantityDialog, EnterClosesOnlyOnAQuantityTyped)
{
    RecordingServices rec;
    const struct
    {
        QString typed;
        bool closes;
    } cases[] = {
        {QString(), false}, {QStringLiteral("0"), false}, {QStringLiteral("3"), true}, {QStringLiteral("1000"), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        rec.messages.clear();
        Tbakiyedegistir d;
        // Starting at 1000 lets the test show that an emptied or zero field is not silently
        // replaced by the spin box's last valid value.
        d.adet->setValue(1000);
        d.show();
        d.activateWindow();
        d.adet->setFocus();
        d.adet->selectAll();
        QTest::keyClick(d.adet, Qt::Key_Delete);
        QTest::keyClicks(d.adet, c.typed);
        QTest::keyClick(d.adet, Qt::Key_Return);
        if (c.closes) {
            EXPECT_EQ(d.result(), int(QDialog::Accepted));
            EXPECT_EQ(d.yeniBakiye(), c.typed.toInt());
            EXPECT_TRUE(rec.messages.isEmpty());
            continue;
        }
        EXPECT_TRUE(d.isVisible());
        // The button, which takes the focus from the field, does not close it either.
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.adet->text(), c.typed);
        // Enter and the button each give one warning, hence two messages. The field keeps what was
        // typed.
        ASSERT_EQ(rec.messages.size(), 2);
        EXPECT_EQ(rec.messages.at(0).text, QStringLiteral("Yeni bakiye 1 ile 1000 arasında bir tam sayı olmalı !"));
        EXPECT_EQ(rec.messages.at(0).type, int(Msg::Warning));
    }
}

TEST(QuantityDialog, EnterClosesWithTheTypedQuantity)
{
    Tbakiyedegistir d;
    // The quantity runs from 1 to 1000 and starts at 1.
    EXPECT_EQ(d.adet->minimum(), 1);
    EXPECT_EQ(d.adet->maximum(), 1000);
    EXPECT_EQ(d.adet->value(), 1);
    d.show();
    d.adet->setValue(3);
    // An Enter sent straight to the field accepts the dialog with the value already set.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(d.adet, &enter);
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_EQ(d.adet->value(), 3);
}

} // namespace
} // namespace velkor
