// The product search's prices as the stock grid and the product dialog read them: net and
// VAT-inclusive prices and the discount text must agree with the list price and the rates.
#include "tablechecks.h"

#include "tests/support/referenceserver.h"

#include "common/numbers.h"

using namespace velkor;
using namespace velkor::test;

namespace {

// The non-zero rates of a discount text such as "10+5+2" ("0" for none).
QList<double> ratesOf(const QString &text)
{
    QList<double> rates;
    for (const QString &part : text.split(QLatin1Char('+')))
        if (const double r = part.toDouble(); r != 0)
            rates << r;
    return rates;
}

// Checks every row of a search result; `customerRates` are the rates a non-campaign row carries.
void expectConsistentPrices(const LocalTable &t, const QList<double> &customerRates)
{
    for (int r = 0; r < t.rowCount(); ++r) {
        SCOPED_TRACE("product " + std::to_string(integer(t, r, "STOK_STOKNO")));
        const double list = real(t, r, "LISTEFIYAT1"), kamp = real(t, r, "KAMPFIYAT"), fiyat = real(t, r, "FIYAT");
        const double net = real(t, r, "NETFIYAT");
        const QList<double> ind = {real(t, r, "IND1"), real(t, r, "IND2"), real(t, r, "IND3"), real(t, r, "IND4")};
        QList<double> nonZero;
        for (double i : ind)
            if (i != 0)
                nonZero << i;
        EXPECT_GT(list, 0);
        EXPECT_DOUBLE_EQ(real(t, r, "KDVDAHIL"), IkiHaneYuvarla(net * (1 + integer(t, r, "KDV") / 100.0)));
        if (integer(t, r, "K") == 1) {
            // A campaign price is already net: no further discounts.
            EXPECT_GT(kamp, 0);
            EXPECT_LT(kamp, list);
            EXPECT_DOUBLE_EQ(fiyat, kamp);
            EXPECT_TRUE(nonZero.isEmpty());
            EXPECT_DOUBLE_EQ(net, kamp);
            EXPECT_EQ(text(t, r, "INDIRIMYAZI"), QStringLiteral("%%1").arg(qRound((1 - kamp / list) * 100)));
        } else {
            EXPECT_EQ(kamp, 0);
            EXPECT_DOUBLE_EQ(fiyat, list);
            EXPECT_EQ(nonZero, customerRates);
            double expected = fiyat;
            for (double i : ind)
                expected -= expected * i / 100;
            EXPECT_NEAR(net, expected, 0.005 + 1e-9);
            EXPECT_EQ(ratesOf(text(t, r, "INDIRIMYAZI")), nonZero) << text(t, r, "INDIRIMYAZI").toStdString();
        }
    }
}

class RemotePrices : public SharedReferenceServer
{};

} // namespace

TEST_F(RemotePrices, SearchPricesFollowTheCustomersRates)
{
    TServerMethods1Client &c = client();
    LocalTable customers;
    c.CariAra(representative(0), {}, customers);
    // Dealers with different rates, and the representative who has not chosen a customer.
    struct Case
    {
        const char *machine;
        bool representative;
    } cases[] = {{"DEMO-BAYI-1", false}, {"DEMO-BAYI-2", false}, {"DEMO-TEMSILCI-1", true}};
    QList<QList<double>> seen;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.machine);
        const TSonucBilgisi who = login(QString::fromLatin1(k.machine));
        QList<double> rates;
        if (!k.representative) {
            const int row = findRow(customers, "CARINO", who.CARINO());
            ASSERT_GE(row, 0);
            rates = ratesOf(text(customers, row, "INDIRIM"));
            ASSERT_FALSE(rates.isEmpty());
        }
        seen << rates;
        LocalTable t;
        c.StokAraGetirTolvek(QStringLiteral(" "), KopyaOlustur(who), t);
        ASSERT_GT(t.rowCount(), 50);
        expectConsistentPrices(t, rates);
        EXPECT_GT(intColumn(t, "K").count(1), 0); // campaign rows are among them
    }
    EXPECT_NE(seen[0], seen[1]);
}

TEST_F(RemotePrices, ASearchNarrowsByEveryWordAndAnEmptyTextFindsAll)
{
    TServerMethods1Client &c = client();
    const TSonucBilgisi who = dealer();
    LocalTable all, narrow, none;
    c.StokAraGetirTolvek(QString(), KopyaOlustur(who), all);
    c.StokAraGetirTolvek(QStringLiteral("FREN DISKI"), KopyaOlustur(who), narrow);
    c.StokAraGetirTolvek(QStringLiteral("BOYLEBIRPARCAYOK"), KopyaOlustur(who), none);
    EXPECT_GT(all.rowCount(), narrow.rowCount());
    ASSERT_GT(narrow.rowCount(), 0);
    for (int r = 0; r < narrow.rowCount(); ++r)
        EXPECT_TRUE(text(narrow, r, "ADI").contains(QStringLiteral("FREN DİSKİ")))
            << text(narrow, r, "ADI").toStdString();
    // No match is an empty result with its columns, not an error.
    EXPECT_EQ(none.rowCount(), 0);
    EXPECT_TRUE(none.hasField(QStringLiteral("IND1")));
}

TEST_F(RemotePrices, ADealersBasketLineCarriesTheSearchsPrice)
{
    TServerMethods1Client &c = client();
    const TSonucBilgisi who = dealer();
    LocalTable t, basket;
    c.StokAraGetirTolvek(QStringLiteral("FILTRE"), KopyaOlustur(who), t);
    // One product on campaign and one not; the dealer's own price and rates apply whatever it sends.
    for (const qint64 campaign : {0, 1}) {
        const int r = findRow(t, "K", campaign);
        if (r < 0)
            continue;
        SCOPED_TRACE(campaign ? "campaign" : "list price");
        c.SepetHepsiniSil(KopyaOlustur(who));
        c.SepetEkle2(KopyaOlustur(who), who.CARINO(), int(integer(t, r, "STOK_STOKNO")), {}, {}, 1, 20, 0.01, 99, 0, 0,
                     99, 99, 99);
        c.SepetVer2(who.CARINO(), basket);
        ASSERT_EQ(basket.rowCount(), 1);
        EXPECT_DOUBLE_EQ(real(basket, 0, "BIRIMFIYAT"), real(t, r, "FIYAT"));
        EXPECT_DOUBLE_EQ(real(basket, 0, "NETBIRIMFIYAT"), real(t, r, "NETFIYAT"));
        for (const char *i : {"1", "2", "3", "4"})
            EXPECT_EQ(real(basket, 0, ("INDIRIMORANI" + std::string(i)).c_str()),
                      real(t, r, ("IND" + std::string(i)).c_str()));
    }
    c.SepetHepsiniSil(KopyaOlustur(who));
}
