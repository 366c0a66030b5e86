// The quick order against the reference server: exact codes against partial ones, a code two
// products share, a product already in the basket, a failure half-way through the adds, "Vazgeç"
// during the lookups, and a previous order ordered again.

#include "basket/basket.h"
#include "basket/baskettotals.h"
#include "basket/basketlines.h"
#include "basket/quantitydialog.h"
#include "catalogue/quickorder.h"
#include "catalogue/quickorderbasket.h"
#include "catalogue/quickorderlookup.h"
#include "common/localtable.h"
#include "common/numbers.h"
#include "account/ordertotals.h"
#include "common/recordingservices.h"
#include "link/backgroundload.h"
#include "link/session.h"
#include "ui/gridview.h"
#include "ui/moneybox.h"
#include "ui/quantityspinbox.h"

#include "appserver/store.h"

#include "tests/support/eventloop.h"
#include "tests/support/linkdown.h"
#include "tests/support/referenceserver.h"

#include "rawworkbook.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// The customer number passed to the basket, order and plan calls these checks make directly.
constexpr int kDealer = 1001;

// Each check shares one reference server, starts from an empty basket, and gets a fresh basket
// screen and quick-order window.
class QuickOrder : public test::SharedReferenceServer
{
protected:
    void SetUp() override
    {
        test::SharedReferenceServer::SetUp();
        // Emptied before the screens are built, so whatever earlier checks left does not show up.
        client().SepetHepsiniSil(dealer());
        session.bagc.setSettings(settings());
        session.record().Kopyala(dealer());
        sepet = std::make_unique<BasketScreen>(session);
        // The window holds the basket screen by reference, so the screen is built first and
        // destroyed after it.
        window = std::make_unique<QuickOrderWindow>(session, *sepet);
        window->setLinkPause(test::noPause);
        // Counts the lookups that end, and keeps whether the last one ran to the end or was
        // stopped.
        QObject::connect(window.get(), &QuickOrderWindow::lookupFinished, [this](bool completed) {
            ++lookups;
            lastCompleted = completed;
        });
        QObject::connect(window.get(), &QuickOrderWindow::sendFinished, [this] { ++sends; });
    }
    void TearDown() override
    {
        // The window goes before the basket screen it refers to.
        window.reset();
        sepet.reset();
        test::SharedReferenceServer::TearDown();
    }

    struct Product
    {
        int stokno;
        QString finishkod, dpkod, barkod, oem1;
    };
    // Reads the product's codes from the server's store, so the checks do not depend on fixed code
    // texts.
    Product product(int stokno)
    {
        QSqlQuery q = reference().store().exec(
            QStringLiteral("SELECT finishkod, dpkod, barkod, oem1 FROM products WHERE stokno=?"), {stokno});
        EXPECT_TRUE(q.next()) << stokno;
        return {stokno, q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    }
    // Gives product `other` the part code of `owner` as its fourth OEM number, so the code names both.
    void shareCode(int owner, int other)
    {
        const QString code = product(owner).finishkod;
        // The change goes through the store's write call; the upper-case code is also appended to
        // arama so the server's search finds product `other` by it.
        reference().store().write([&] {
            reference().store().exec(
                QStringLiteral("UPDATE products SET oem4=?, arama=arama || ' ' || ? WHERE stokno=?"),
                {code, code.toUpper(), other});
        });
    }
    // Looks the code up directly against the client, without the window and its background work.
    QuickOrderItem lookUp(const QString &code, int wantedStokno = 0)
    {
        QuickOrderItem item;
        item.line.code = code;
        item.wantedStokno = wantedStokno;
        lookUpQuickOrderItem(client(), dealer(), item);
        return item;
    }
    // The dealer's basket as the server keeps it: product number → quantity, and the line count.
    QMap<int, double> basket(int *lines = nullptr)
    {
        LocalTable t(QStringLiteral("sepet"));
        client().SepetVer2(kDealer, t);
        QMap<int, double> m;
        for (int r = 0; r < t.rowCount(); ++r)
            m[int(t.intValue(r, t.fieldIndex(QStringLiteral("STOKNO"))))] +=
                t.realValue(r, t.fieldIndex(QStringLiteral("MIKTAR")));
        if (lines)
            *lines = t.rowCount();
        return m;
    }
    void paste(const QString &text)
    {
        // The count is taken before the click, so a lookup that ended earlier cannot satisfy the
        // wait.
        const int before = lookups;
        window->kodlar->setPlainText(text);
        window->KontrolEtClick();
        ASSERT_TRUE(test::spinUntil([&] { return lookups > before; }, 30000));
    }
    void confirm()
    {
        const int before = sends;
        window->SepeteEkleClick();
        // Also waits for the basket screen's reload, so basket() and the screen agree afterwards.
        ASSERT_TRUE(test::spinUntil([&] { return sends > before && !sepet->sepetYukleme().isLoading(); }, 30000));
    }
    const QuickOrderItem &item(int i) const { return window->items().at(i); }

    RecordingServices rec;
    int lookups = 0;
    bool lastCompleted = false;
    int sends = 0;
    Session session;
    std::unique_ptr<BasketScreen> sepet;
    std::unique_ptr<QuickOrderWindow> window;
};

TEST_F(QuickOrder, CodesMatchExactlyInAnyCaseButNotAsPartOfALongerCode)
{
    const Product p = product(7);
    // The part code in lower case, the second part code, the barcode, the OEM number with extra blanks.
    for (const QString &code :
         {p.finishkod.toLower(), p.dpkod, p.barkod, QString(p.oem1).replace(QLatin1Char(' '), QStringLiteral("   "))}) {
        const QuickOrderItem found = lookUp(code);
        ASSERT_EQ(found.state, QuickOrderState::Found) << code.toStdString();
        EXPECT_EQ(found.product()->stokno, 7) << code.toStdString();
        EXPECT_GT(found.product()->netfiyat, 0);
    }
    // A code that is only the start of part codes: the search finds rows, none of them is the code.
    const QString partial = p.finishkod.left(p.finishkod.size() - 1);
    LocalTable rows(QStringLiteral("stok"));
    // The server's search does return rows for the shortened code, so NotFound comes from the
    // exact match and not from an empty search.
    client().StokAraGetirTolvek(partial, dealer(), rows);
    ASSERT_GT(rows.rowCount(), 0);
    EXPECT_EQ(lookUp(partial).state, QuickOrderState::NotFound);
    EXPECT_EQ(lookUp(QStringLiteral("YOK-0000000")).state, QuickOrderState::NotFound);
}

TEST_F(QuickOrder, TurkishCaseRulesAndBlanksInsideCodes)
{
    // Turkish case rules: "i" and "İ", "ı" and "I" pair up, and blanks at the ends or doubled
    // inside do not count.
    EXPECT_EQ(quickOrderKey(QStringLiteral(" işçi  ıŞ ")), quickOrderKey(QStringLiteral("İŞÇİ IŞ")));
    // Plain "isuzu" still matches "ISUZU".
    EXPECT_EQ(quickOrderKey(QStringLiteral("isuzu")), quickOrderKey(QStringLiteral("ISUZU")));
    // "Ş" is not folded to "S": the two codes stay different.
    EXPECT_NE(quickOrderKey(QStringLiteral("SA-1")), quickOrderKey(QStringLiteral("ŞA-1")));
}

TEST_F(QuickOrder, ACodeTwoProductsShareIsAmbiguousUntilChosen)
{
    // Product 12 now carries product 11's part code, so that code names both.
    shareCode(11, 12);
    const QuickOrderItem both = lookUp(product(11).finishkod);
    ASSERT_EQ(both.state, QuickOrderState::Ambiguous);
    ASSERT_EQ(both.matches.size(), 2);
    // An ambiguous item has no product until one of its matches is chosen.
    EXPECT_EQ(both.product(), nullptr);

    // A tab separates the code from its quantity of 2.
    paste(product(11).finishkod + QStringLiteral("\t2"));
    ASSERT_EQ(item(0).state, QuickOrderState::Ambiguous);
    // One ambiguous line keeps "Sepete Ekle" disabled.
    EXPECT_FALSE(window->SepeteEkle->isEnabled());
    // The dealer picks the second product.
    window->secimSor = [](const QuickOrderItem &i) { return i.matches.at(1).stokno == 12 ? 1 : 0; };
    // UrunSecClick acts on the preview row that has the focus.
    window->onizlemeGrid->setFocusedTableRow(0);
    window->UrunSecClick();
    ASSERT_NE(item(0).product(), nullptr);
    EXPECT_EQ(item(0).product()->stokno, 12);
    EXPECT_TRUE(window->SepeteEkle->isEnabled());
    confirm();
    EXPECT_EQ(basket(), (QMap<int, double>{{12, 2.0}}));
}

TEST_F(QuickOrder, PreviewThenAddChangesALineAlreadyInTheBasket)
{
    // Product 21 is in the basket with 5.
    client().SepetEkle2(dealer(), kDealer, 21, QString(), QString(), 5, 20, 0, 0, 0, 0, 0, 0, 0);
    sepet->SepetAl();
    ASSERT_TRUE(test::spinUntil([&] { return sepet->table().isOpen() && !sepet->sepetYukleme().isLoading(); }));

    // The header row and the empty line give no items; a blank separates code and quantity as ';'
    // does, a quantity of 0 makes a bad line, and a barcode alone gets a quantity of 1.
    paste(QStringLiteral("Kod;Adet\n%1;3\n\n%2 4\nYOK-12345;1\n%3;0\n%4\n")
              .arg(product(20).finishkod, product(21).finishkod.toLower(), product(22).finishkod, product(23).barkod));
    ASSERT_EQ(window->items().size(), 5);
    EXPECT_EQ(item(0).state, QuickOrderState::Found);
    EXPECT_EQ(item(1).state, QuickOrderState::Found);
    EXPECT_EQ(item(2).state, QuickOrderState::NotFound);
    EXPECT_EQ(item(3).state, QuickOrderState::BadLine);
    EXPECT_EQ(item(4).state, QuickOrderState::Found);
    EXPECT_EQ(item(4).line.quantity, 1);
    // The preview shows the basket's quantity of the product that is in it.
    const LocalTable &t = window->onizleme();
    // Preview row 1 is product 21, the one in the basket; row 0 is product 20, which is not.
    EXPECT_TRUE(t.textValue(1, t.fieldIndex(QStringLiteral("SEPET"))).contains(QStringLiteral("5")));
    EXPECT_TRUE(t.textValue(0, t.fieldIndex(QStringLiteral("SEPET"))).isEmpty());
    // Nothing is in the basket before the dealer confirms.
    EXPECT_EQ(basket(), (QMap<int, double>{{21, 5.0}}));

    confirm();
    int lines = 0;
    // By default the quick order's 4 are added to the basket's 5.
    EXPECT_EQ(basket(&lines), (QMap<int, double>{{20, 3.0}, {21, 9.0}, {23, 1.0}}));
    EXPECT_EQ(lines, 3); // product 21 changed, not added a second time
    ASSERT_FALSE(rec.messages.isEmpty());
    EXPECT_EQ(rec.messages.last().type, Msg::Information);
    // The count in the message is that of the lines sent.
    EXPECT_EQ(rec.messages.last().text, QStringLiteral("3 satır sepete eklendi."));
    // The basket tab was loaded again.
    EXPECT_EQ(sepet->table().rowCount(), 3);
    // A second "Sepete Ekle" does not send the same lines again.
    EXPECT_FALSE(window->SepeteEkle->isEnabled());
}

TEST_F(QuickOrder, ABasketNotLoadedYetIsLoadedSoThePreviewKnowsWhatItHolds)
{
    client().SepetEkle2(dealer(), kDealer, 24, QString(), QString(), 2, 20, 0, 0, 0, 0, 0, 0, 0);
    // The basket screen has never loaded the basket before the paste.
    ASSERT_FALSE(sepet->table().isOpen());
    paste(product(24).finishkod + QStringLiteral(";6"));
    const LocalTable &t = window->onizleme();
    // The window has the basket loaded in the background; the SEPET column fills once that load
    // ends.
    ASSERT_TRUE(test::spinUntil([&] { return !t.textValue(0, t.fieldIndex(QStringLiteral("SEPET"))).isEmpty(); }));
    EXPECT_TRUE(sepet->table().isOpen());
    confirm();
    int lines = 0;
    EXPECT_EQ(basket(&lines), (QMap<int, double>{{24, 8.0}})); // 6 added to the 2 it held
    EXPECT_EQ(lines, 1);
}

TEST_F(QuickOrder, AFailureHalfWaySaysWhichLinesWentIn)
{
    paste(QStringLiteral("%1;1\n%2;2\n%3;3").arg(product(30).finishkod, product(31).finishkod, product(32).finishkod));
    ASSERT_TRUE(window->SepeteEkle->isEnabled());
    // The second product leaves the catalogue before the dealer confirms: the server refuses it.
    reference().store().write(
        [&] { reference().store().exec(QStringLiteral("DELETE FROM products WHERE stokno=31")); });
    confirm();

    // Only product 30 reaches the basket; product 32 does not go in either.
    EXPECT_EQ(basket(), (QMap<int, double>{{30, 1.0}}));
    ASSERT_FALSE(rec.messages.isEmpty());
    const RecordingServices::Message &m = rec.messages.last();
    EXPECT_EQ(m.type, Msg::Error);
    // The message lists what went in first, by code, and then what did not, by line number.
    const qsizetype in = m.text.indexOf(QStringLiteral("Sepete giren"));
    const qsizetype out = m.text.indexOf(QStringLiteral("Sepete girmeyen"));
    ASSERT_GE(in, 0);
    ASSERT_GT(out, in);
    EXPECT_TRUE(m.text.mid(in, out - in).contains(product(30).finishkod)) << m.text.toStdString();
    EXPECT_TRUE(m.text.mid(out).contains(QStringLiteral("2. satır"))) << m.text.toStdString();
    EXPECT_TRUE(m.text.mid(out).contains(QStringLiteral("3. satır"))) << m.text.toStdString();
    // Each item's sent flag agrees with the message.
    EXPECT_TRUE(item(0).sent);
    EXPECT_FALSE(item(1).sent);
    EXPECT_FALSE(item(2).sent);
}

TEST_F(QuickOrder, VazgecStopsTheLookupsCleanly)
{
    QString text;
    // 300 unknown codes, so lookups are still running when "Vazgeç" is clicked.
    for (int i = 1; i <= 300; ++i)
        text += QStringLiteral("KOD-%1;1\n").arg(i);
    window->kodlar->setPlainText(text);
    window->KontrolEtClick();
    // Reading the text has ended and the lookups have begun; only then is "Vazgeç" enabled.
    ASSERT_TRUE(test::spinUntil([&] { return !window->isReading(); }));
    ASSERT_TRUE(window->Vazgec->isEnabled());
    window->VazgecClick();
    ASSERT_TRUE(test::spinUntil([&] { return lookups > 0; }, 30000));
    // A stopped lookup reports that it did not complete.
    EXPECT_FALSE(lastCompleted);
    int waiting = 0;
    for (const QuickOrderItem &i : window->items())
        waiting += i.state == QuickOrderState::Waiting;
    // Lines not reached before the stop stay Waiting.
    EXPECT_GT(waiting, 0);
    EXPECT_TRUE(window->KontrolEt->isEnabled());
    EXPECT_FALSE(window->Vazgec->isEnabled());
    // Stopping shows no message.
    EXPECT_TRUE(rec.messages.isEmpty());
}

TEST_F(QuickOrder, AnUnreachableServerLeavesTheLinesUnsearchedAndSaysSo)
{
    ConnectionSettings down = session.bagc.settings();
    // A loopback port with nothing listening, so every call fails to connect.
    down.port = QString::number(test::unusedLoopbackPort());
    session.bagc.setSettings(down);
    paste(QStringLiteral("A-1;1\nA-2;2"));
    for (const QuickOrderItem &i : window->items())
        EXPECT_EQ(i.state, QuickOrderState::Waiting);
    // One link-failure message for the whole paste, not one per line.
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(rec.messages.first().text, kLinkFailedText);
}

TEST_F(QuickOrder, AReorderBringsTheOrdersLinesAtTodaysPrices)
{
    LocalTable orders(QStringLiteral("ONCEKILER"));
    client().OncekiSiparisler(kDealer, orders);
    ASSERT_GT(orders.rowCount(), 0);
    // The first order in the previous orders list is the one ordered again.
    const int idno = int(orders.intValue(0, orders.fieldIndex(QStringLiteral("IDNO"))));
    LocalTable lines(QStringLiteral("sepet"));
    client().SiparisAyrintisi2(kDealer, idno, lines);
    ASSERT_GT(lines.rowCount(), 0);

    // TekrarSiparisVer takes the order's lines as items, each naming the product it wants, and
    // looks them up at current prices.
    window->TekrarSiparisVer(idno);
    ASSERT_TRUE(test::spinUntil([&] { return lookups > 0; }, 30000));
    ASSERT_EQ(window->items().size(), lines.rowCount());
    for (int r = 0; r < lines.rowCount(); ++r) {
        const QuickOrderItem &i = item(r);
        EXPECT_EQ(i.wantedStokno, lines.intValue(r, lines.fieldIndex(QStringLiteral("STOKNO"))));
        // The order's quantity is cut to a whole number for the item.
        EXPECT_EQ(i.line.quantity, int(lines.realValue(r, lines.fieldIndex(QStringLiteral("MIKTAR")))));
        ASSERT_EQ(i.state, QuickOrderState::Found) << r;
        EXPECT_EQ(i.product()->stokno, i.wantedStokno);
    }
    EXPECT_EQ(basket(), (QMap<int, double>{})); // only a preview so far
}

TEST_F(QuickOrder, AnotherCustomerChosenSinceTheLookupSendsNothing)
{
    paste(product(40).finishkod);
    ASSERT_EQ(item(0).state, QuickOrderState::Found);
    // Another customer is chosen after the lookup and before the send.
    session.record().setCARINO(1002);
    window->SepeteEkleClick();
    // Gives any send that had started time to run before the state is read.
    test::spinFor(100);
    EXPECT_FALSE(window->isSending());
    ASSERT_EQ(rec.messages.size(), 1);
    // The refusal is one warning, and the basket stays empty.
    EXPECT_EQ(rec.messages.first().type, Msg::Warning);
    EXPECT_EQ(basket(), (QMap<int, double>{}));
}

// A product the basket holds gets the quick order's quantity on top of its own unless the dealer
// chooses to replace it.
TEST_F(QuickOrder, AProductInTheBasketGetsTheQuantityAddedOrReplacedAsChosen)
{
    client().SepetEkle2(dealer(), kDealer, 25, QString(), QString(), 5, 20, 0, 0, 0, 0, 0, 0, 0);
    sepet->SepetAl();
    ASSERT_TRUE(test::spinUntil([&] { return sepet->table().isOpen() && !sepet->sepetYukleme().isLoading(); }));
    // The first choice of the basket-quantity combo, adding, is selected at start.
    EXPECT_EQ(window->sepettekiMiktar->currentIndex(), 0) << "adding is the default";
    const struct
    {
        int choice;
        double after;
        const char *shown;
    } cases[] = {{0, 7.0, "eklenecek"}, {1, 2.0, "değişecek"}};
    double before = 5.0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.choice);
        window->sepettekiMiktar->setCurrentIndex(c.choice);
        paste(product(25).finishkod + QStringLiteral(";2"));
        const LocalTable &t = window->onizleme();
        const QString sepette = t.textValue(0, t.fieldIndex(QStringLiteral("SEPET")));
        // The preview's SEPET text shows the basket's current quantity and the word for what will
        // happen to it.
        EXPECT_TRUE(sepette.contains(QLocale().toString(before)) && sepette.contains(QString::fromUtf8(c.shown)))
            << sepette.toStdString();
        confirm();
        int lines = 0;
        EXPECT_EQ(basket(&lines), (QMap<int, double>{{25, c.after}}));
        EXPECT_EQ(lines, 1);
        // The second case starts from the quantity the first one left.
        before = c.after;
    }
}

// "TO-10140 abc" names a product with a quantity that cannot be read; a text that is no code
// with or without its last word stays unknown.
TEST_F(QuickOrder, AWordAfterAKnownCodeIsABadQuantity)
{
    // A known code followed by "abc" is a bad quantity; an unknown code followed by "abc" stays
    // not found.
    paste(product(26).finishkod + QStringLiteral(" abc\nYOK-000 abc\n"));
    ASSERT_EQ(window->items().size(), 2);
    EXPECT_EQ(item(0).state, QuickOrderState::BadLine);
    EXPECT_EQ(item(0).line.code, product(26).finishkod);
    EXPECT_TRUE(item(0).message.contains(QStringLiteral("\"abc\""))) << item(0).message.toStdString();
    const LocalTable &t = window->onizleme();
    // The preview's SONUC column names the fault as a bad quantity.
    EXPECT_EQ(t.textValue(0, t.fieldIndex(QStringLiteral("SONUC"))), QStringLiteral("Miktar hatalı"));
    EXPECT_EQ(item(1).state, QuickOrderState::NotFound);
    EXPECT_FALSE(window->SepeteEkle->isEnabled());
}

// One line priced four ways: the product dialog (typed quantity, Enter), the quick order's
// preview, the basket the server keeps, and the order it becomes: all agree to the kuruş.
TEST_F(QuickOrder, TheDialogThePreviewTheBasketAndTheOrderAgreeToTheKurus)
{
    const int adet = 7;
    QList<int> stoknos;
    // Twenty products, 41 to 60, priced the same four ways.
    for (int stokno = 41; stokno <= 60; ++stokno)
        stoknos << stokno;
    SepetSatirlari satirlar(session, *sepet);
    satirlar.setLinkPause(test::noPause);
    QMap<int, std::pair<double, double>> dialog; // stokno → VAT-inclusive unit price, line total
    for (int stokno : stoknos) {
        auto stok = std::make_shared<LocalTable>(QStringLiteral("stok"));
        client().StokAraGetirTolvek(product(stokno).finishkod, dealer(), *stok);
        int row = -1;
        for (int r = 0; r < stok->rowCount(); ++r)
            if (stok->intValue(r, stok->fieldIndex(QStringLiteral("STOK_STOKNO"))) == stokno)
                row = r;
        ASSERT_GE(row, 0) << stokno;
        // Products whose K is below 0 are skipped, as the plan skips a product without a price.
        if (stok->intValue(row, stok->fieldIndex(QStringLiteral("K"))) < 0)
            continue;
        stok->setCurrentRow(row);
        // Stands in for showing the product dialog: a zero-delay timer types the quantity once
        // exec has started the dialog's loop.
        satirlar.dialogGoster = [&](Tstokayarinti &d) {
            QTimer::singleShot(0, &d, [&] {
                d.adet->setFocus();
                d.adet->selectAll();
                QTest::keyClicks(d.adet, QString::number(adet));
                // The two totals are read before Enter, while the dialog shows them for the typed
                // quantity.
                dialog[stokno] = {d.kdvdahiltutar->value(), d.geneltutar->value()};
                QTest::keyClick(d.adet, Qt::Key_Return);
            });
            return d.exec();
        };
        satirlar.ekle(UrunKaynagi::Stok, *stok, stokno);
        // Waits for the add and the basket reload before the next product, so the adds do not
        // overlap.
        ASSERT_TRUE(test::spinUntil([&] { return !satirlar.isBusy() && !sepet->sepetYukleme().isLoading(); }, 30000));
    }
    ASSERT_FALSE(dialog.isEmpty());

    // The quick order's preview of the same products and quantity (a fresh basket, so the
    // preview prices the lines as adds).
    QStringList kodlar;
    // Only the products the dialog added, so the preview and the basket name the same products.
    for (int stokno : dialog.keys())
        kodlar << product(stokno).finishkod + QStringLiteral(";%1").arg(adet);
    QuickOrderWindow onizleme(session, *sepet);
    onizleme.setLinkPause(test::noPause);
    int bitti = 0;
    // Counts this window's lookups, not the fixture's.
    QObject::connect(&onizleme, &QuickOrderWindow::lookupFinished, [&] { ++bitti; });
    onizleme.kodlar->setPlainText(kodlar.join(QLatin1Char('\n')));
    onizleme.KontrolEtClick();
    ASSERT_TRUE(test::spinUntil([&] { return bitti > 0; }, 30000));

    LocalTable sepetTablosu(QStringLiteral("sepet"));
    client().SepetVer2(kDealer, sepetTablosu);
    ASSERT_EQ(sepetTablosu.rowCount(), dialog.size());
    auto alan = [](const LocalTable &t, int r, const char *f) {
        return t.realValue(r, t.fieldIndex(QLatin1String(f)));
    };
    double dialogToplami = 0;
    for (int r = 0; r < sepetTablosu.rowCount(); ++r) {
        const int stokno = int(sepetTablosu.intValue(r, sepetTablosu.fieldIndex(QStringLiteral("STOKNO"))));
        SCOPED_TRACE(stokno);
        // The unit price with VAT and the line total the dialog showed for this product.
        const auto [kdvDahil, genel] = dialog.value(stokno);
        EXPECT_EQ(alan(sepetTablosu, r, "MIKTAR"), adet);
        // The basket line's total with VAT is the dialog's "Tutar", its net plus VAT the same.
        EXPECT_EQ(alan(sepetTablosu, r, "KDVLITUTAR"), genel);
        // The net amount plus the VAT amount, rounded to two places, equals the dialog's total.
        EXPECT_EQ(IkiHaneYuvarla(alan(sepetTablosu, r, "NETTUTAR") + alan(sepetTablosu, r, "VERGITUTARI")), genel);
        // The unit price is the total over the quantity rounded to two places, e.g. 70.07 / 7 =
        // 10.01.
        EXPECT_EQ(IkiHaneYuvarla(genel / adet), kdvDahil);
        // The running total is rounded at each step, so it is compared kuruş by kuruş.
        dialogToplami = IkiHaneYuvarla(dialogToplami + genel);
        // The preview's net price and net amount are the line's.
        const LocalTable &t = onizleme.onizleme();
        int satir = -1;
        // The preview row is the item that found this product.
        for (int i = 0; i < onizleme.items().size(); ++i)
            if (onizleme.items().at(i).product() && onizleme.items().at(i).product()->stokno == stokno)
                satir = i;
        ASSERT_GE(satir, 0);
        EXPECT_EQ(t.realValue(satir, t.fieldIndex(QStringLiteral("NETFIYAT"))), alan(sepetTablosu, r, "NETBIRIMFIYAT"));
        EXPECT_EQ(t.realValue(satir, t.fieldIndex(QStringLiteral("TUTAR"))), alan(sepetTablosu, r, "NETTUTAR"));
    }
    // The basket totals computed from the server's lines must equal the dialog totals' sum.
    const SepetToplamlari sepetToplami = sepetToplamlariniHesapla(sepetTablosu);
    EXPECT_EQ(sepetToplami.genelToplam, dialogToplami);

    // The order: its detail's totals are the basket's.
    QSqlQuery q = reference().store().exec(QStringLiteral(
        "SELECT (SELECT id FROM delivery_types ORDER BY id LIMIT 1), sirano, cargo_type FROM cargo_firms LIMIT 1"));
    ASSERT_TRUE(q.next());
    ASSERT_TRUE(client().SiparisKaydetTolvek(dealer(), kDealer, q.value(0).toInt(), q.value(2).toInt(),
                                             QStringLiteral("\r\n"), dealer().Sirano(), q.value(1).toInt(), 0,
                                             QString()));
    LocalTable siparisler(QStringLiteral("ONCEKILER"));
    client().OncekiSiparisler(kDealer, siparisler);
    int idno = 0;
    // The newest order is the one with the highest IDNO.
    for (int r = 0; r < siparisler.rowCount(); ++r)
        idno = std::max(idno, int(siparisler.intValue(r, siparisler.fieldIndex(QStringLiteral("IDNO")))));
    LocalTable satirlarTablosu(QStringLiteral("sepet"));
    client().SiparisAyrintisi2(kDealer, idno, satirlarTablosu);
    ASSERT_EQ(satirlarTablosu.rowCount(), sepetTablosu.rowCount());
    const SiparisToplamlari siparisToplami = SiparisToplamlariHesapla(satirlarTablosu);
    // Each total of the order's detail equals the basket's.
    EXPECT_EQ(siparisToplami.toplam, sepetToplami.toplam);
    EXPECT_EQ(siparisToplami.indirim, sepetToplami.indirim);
    EXPECT_EQ(siparisToplami.vergi, sepetToplami.vergi);
    EXPECT_EQ(siparisToplami.genel, sepetToplami.genelToplam);
}

// The calls a confirmed preview makes, as the quantity dialog would make them.
TEST(QuickOrderPlan, AddsUpdatesAndLinesOfOneProduct)
{
    // Builds a found item with its one match chosen: price 100, discounts 10 and 5, VAT 20, and a
    // K of 0 unless given.
    auto found = [](int sourceLine, int stokno, int quantity, int k = 0) {
        QuickOrderItem i;
        i.line.sourceLine = sourceLine;
        i.line.code = QStringLiteral("K%1").arg(stokno);
        i.line.quantity = quantity;
        i.state = QuickOrderState::Found;
        QuickOrderProduct p;
        p.stokno = stokno;
        p.barkod = QStringLiteral("B%1").arg(stokno);
        p.adi = QStringLiteral("PARCA %1").arg(stokno);
        p.kdv = 20;
        p.k = k;
        p.fiyat = 100;
        p.ind1 = 10;
        p.ind2 = 5;
        i.matches << p;
        i.chosen = 0;
        return i;
    };
    // Product 7 is named twice (2 + 4), product 8 is in the basket, product 9 has a K below 0, and
    // product 10 is named with 6000 and 5000.
    QList<QuickOrderItem> items = {found(1, 7, 2),     found(2, 8, 3),     found(3, 7, 4),
                                   found(4, 9, 1, -1), found(5, 10, 6000), found(6, 10, 5000)};
    QuickOrderItem notFound;
    notFound.state = QuickOrderState::NotFound;
    items << notFound;

    // Product 8 is in the basket as line 55, with the line's own price and rates.
    LocalTable basket(QStringLiteral("sepet"));
    basket.define({{.name = QStringLiteral("SIRANO"), .type = FieldType::Integer},
                   {.name = QStringLiteral("STOKNO"), .type = FieldType::Integer},
                   {.name = QStringLiteral("BARKOD"), .type = FieldType::WideString},
                   {.name = QStringLiteral("STOKADI"), .type = FieldType::WideString},
                   {.name = QStringLiteral("MIKTAR"), .type = FieldType::Float},
                   {.name = QStringLiteral("KDV"), .type = FieldType::Integer},
                   {.name = QStringLiteral("BIRIMFIYAT"), .type = FieldType::Float},
                   {.name = QStringLiteral("INDIRIMORANI1"), .type = FieldType::Float},
                   {.name = QStringLiteral("INDIRIMORANI2"), .type = FieldType::Float},
                   {.name = QStringLiteral("INDIRIMORANI3"), .type = FieldType::Float},
                   {.name = QStringLiteral("INDIRIMORANI4"), .type = FieldType::Float}});
    basket.appendRow(
        {55, 8, QStringLiteral("SEPETBARKOD"), QStringLiteral("SEPETTEKI AD"), 5.0, 18, 80.0, 12.0, 0.0, 0.0, 0.0});

    QList<QPair<int, QString>> skipped;
    // 1001 and 77 come back as the lines' carino and verenid; here the basket's quantity is
    // replaced.
    const QList<QuickOrderSend> sends = planQuickOrder(items, basket, 1001, 77, skipped, BasketQuantity::Replace);
    ASSERT_EQ(sends.size(), 2);
    // Lines 1 and 3 name one product: one add with 6.
    EXPECT_FALSE(sends[0].update);
    EXPECT_EQ(sends[0].items, (QList<int>{0, 2}));
    EXPECT_EQ(sends[0].satir.stokno, 7);
    EXPECT_EQ(sends[0].satir.miktar, 6);
    EXPECT_EQ(sends[0].satir.barkod, QStringLiteral("B7"));
    EXPECT_EQ(sends[0].satir.fiyat, 100);
    EXPECT_EQ(sends[0].satir.ind1, 10);
    EXPECT_EQ(sends[0].satir.ind2, 5);
    EXPECT_EQ(sends[0].satir.kdv, 20);
    EXPECT_EQ(sends[0].satir.carino, 1001);
    EXPECT_EQ(sends[0].satir.verenid, 77);
    // The product in the basket: its line's values, the line number in place of the campaign flag.
    EXPECT_TRUE(sends[1].update);
    // The quantity the basket line held before, read from its MIKTAR.
    EXPECT_EQ(sends[1].oldQuantity, 5);
    EXPECT_EQ(sends[1].satir.stokno, 0);
    EXPECT_EQ(sends[1].satir.k, 55);
    EXPECT_EQ(sends[1].satir.miktar, 3);
    EXPECT_EQ(sends[1].satir.barkod, QStringLiteral("SEPETBARKOD"));
    EXPECT_EQ(sends[1].satir.stokadi, QStringLiteral("SEPETTEKI AD"));
    EXPECT_EQ(sends[1].satir.fiyat, 80);
    EXPECT_EQ(sends[1].satir.ind1, 12);
    EXPECT_EQ(sends[1].satir.kdv, 18);
    // No price (a campaign flag below 0), and one product's lines over the largest quantity.
    QList<int> skippedLines;
    for (const auto &[i, why] : skipped)
        skippedLines << i;
    std::sort(skippedLines.begin(), skippedLines.end());
    // Product 9's item and both of product 10's items (6000 + 5000) are skipped; the not-found
    // item is not listed.
    EXPECT_EQ(skippedLines, (QList<int>{3, 4, 5}));

    // Added to the basket's quantity (the default): 5 and 3.
    skipped.clear();
    const QList<QuickOrderSend> added = planQuickOrder(items, basket, 1001, 77, skipped);
    ASSERT_EQ(added.size(), 2);
    EXPECT_TRUE(added[1].update);
    // In the default adding mode product 8 gets 5 + 3 = 8, and product 7 still gets 6.
    EXPECT_EQ(added[1].satir.miktar, 8);
    EXPECT_EQ(added[0].satir.miktar, 6);
}

// A hostile workbook or paste is read on a worker (the window answers meanwhile) and ends with a
// message the dealer can act on; what the window keeps stays within the line limit.
TEST_F(QuickOrder, HostileWorkbooksAndPastesEndWithAMessage)
{
    QTemporaryDir dir;
    // Writes `count` rows, each holding `cell` with every "#" replaced by the row number.
    const auto rows = [](int count, const char *cell) {
        return [=](const test::RawWorkbook::Sink &out) {
            for (int r = 1; r <= count; ++r) {
                const QByteArray n = QByteArray::number(r);
                out("<row r=\"" + n + "\">" + QByteArray(cell).replace("#", n) + "</row>");
            }
        };
    };
    const struct
    {
        const char *what;
        std::function<void(test::RawWorkbook &)> make;
        int type;
        const char *message;
        int lines;
    } cases[] = {
        {"a cell at XFD in each of 2,000 rows",
         [&](test::RawWorkbook &w) { w.sheet(rows(2000, "<c r=\"XFD#\" t=\"inlineStr\"><is><t>x</t></is></c>")); },
         Msg::Warning, "Dosyada aranacak kod yok.", 0},
        {"a sheet that inflates past its limit",
         [&](test::RawWorkbook &w) {
             w.sheet([](const test::RawWorkbook::Sink &out) {
                 // Forty pieces of one MiB of blanks: little in the zip, far more once inflated.
                 const QByteArray blanks(1 << 20, ' ');
                 for (int i = 0; i < 40; ++i)
                     out(blanks);
             });
         },
         Msg::Error, "çok büyük", 0},
        {"12,000 rows of codes",
         [&](test::RawWorkbook &w) { w.sheet(rows(12000, "<c r=\"A#\" t=\"inlineStr\"><is><t>YOK-#</t></is></c>")); },
         Msg::Warning, "yalnızca ilk 5000 satır", kQuickOrderMaxLines},
    };
    // A long preview is not looked up here: it is stopped as soon as it starts.
    QObject::connect(window.get(), &QuickOrderWindow::linesRead, window.get(), [this] { window->VazgecClick(); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case's file is named after its index in the cases.
        const QString file = dir.filePath(QStringLiteral("%1.xlsx").arg(&c - cases));
        {
            test::RawWorkbook w(file);
            c.make(w);
            // The workbook must be complete before the window reads it.
            ASSERT_TRUE(w.close());
        }
        rec.messages.clear();
        // The next open-file dialog answers with this file.
        rec.nextOpenFileName = file;
        int read = 0;
        const auto done = QObject::connect(window.get(), &QuickOrderWindow::linesRead, [&] { ++read; });
        window->DosyaAcClick();
        // The click has returned while the file is still read: the window's own thread is free.
        EXPECT_TRUE(window->isReading() || read == 1);
        // The file is read, and any lookup stopped, within a minute.
        ASSERT_TRUE(test::spinUntil([&] { return read == 1 && !window->isLookingUp(); }, 60000));
        QObject::disconnect(done);
        ASSERT_EQ(rec.messages.size(), 1);
        EXPECT_EQ(rec.messages.first().type, c.type);
        EXPECT_TRUE(rec.messages.first().text.contains(QString::fromUtf8(c.message)))
            << rec.messages.first().text.toStdString();
        // Only the case that keeps lines checks their count.
        if (c.lines > 0) {
            EXPECT_EQ(window->items().size(), c.lines);
        }
        // The open button is enabled again after every case, whatever the message.
        EXPECT_TRUE(window->DosyaAc->isEnabled());
    }

    // A paste of 2.7 million lines: the box keeps the first 5,000 and says so.
    rec.messages.clear();
    window->kodlar->clear();
    QString huge;
    // About twelve characters per line, so the text is not copied again and again as it grows.
    huge.reserve(2700000 * 12);
    for (int i = 0; i < 2700000; ++i)
        huge += QStringLiteral("YOK-%1\t1\n").arg(i);
    // Through the clipboard, so the box's own paste path is the one that cuts the text.
    QGuiApplication::clipboard()->setText(huge);
    huge.clear();
    window->kodlar->paste();
    // Plus one for the empty block after the last line break.
    EXPECT_LE(window->kodlar->blockCount(), kQuickOrderMaxLines + 1);
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.messages.first().text.contains(QStringLiteral("yalnızca ilk 5000 satır")));
    QGuiApplication::clipboard()->clear();
    int read = 0;
    QObject::connect(window.get(), &QuickOrderWindow::linesRead, [&] { ++read; });
    window->KontrolEtClick();
    ASSERT_TRUE(test::spinUntil([&] { return read == 1 && !window->isLookingUp(); }, 60000));
    // The lines the box kept become exactly that many items.
    EXPECT_EQ(window->items().size(), kQuickOrderMaxLines);
    // "Kontrol Et" adds no second message for the cut text.
    EXPECT_EQ(rec.messages.size(), 1);
}

} // namespace
} // namespace velkor
