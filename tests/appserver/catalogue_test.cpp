/*
 * Tests catalogue reading: the product search's columns and types, prices derived from the
 * customer's discounts, matching of folded Turkish text word by word, departments, the new and
 * campaign lists, product pictures, sessions by machine id and the search's row limit. Price
 * checks recompute net and VAT-inclusive prices with netPrice and withVat, so the search and those
 * helpers must agree exactly. The last test builds its own ServerMethods over the same store, so
 * it can change the limit without touching the fixture's methods().
 */
#include "demofixture.h"

#include "appserver/pricing.h"
#include "appserver/servererror.h"

#include <QImage>

using namespace velkor::appserver;
using velkor::appserver::testing::DemoStoreTest;

namespace {

class CatalogueTest : public DemoStoreTest
{};

TEST_F(CatalogueTest, SearchCarriesTheColumnsScreensReadWithTheirKinds)
{
    const RowSet rs = methods().StokAraGetirTolvek(QStringLiteral("FREN"), dealer());
    ASSERT_GT(rs.rowCount(), 0);
    // Each column must exist with the dbx type the screens read it as. A missing column stops the
    // test before its type is read.
    const QList<QPair<QString, int>> expected = {
        {"STOK_STOKNO", dbx::Type::Int32},
        {"BARKOD", dbx::Type::WideString},
        {"ADI", dbx::Type::WideString},
        {"KDV", dbx::Type::Int32},
        {"LISTEFIYAT1", dbx::Type::Double},
        {"KAMPFIYAT", dbx::Type::Double},
        {"FIYAT", dbx::Type::Double},
        {"IND1", dbx::Type::Double},
        {"IND4", dbx::Type::Double},
        {"INDIRIMYAZI", dbx::Type::WideString},
        {"NETFIYAT", dbx::Type::Double},
        {"KDVDAHIL", dbx::Type::Double},
        {"Y", dbx::Type::Int32},
        {"K", dbx::Type::Int32},
        {"DURUM", dbx::Type::Int32},
        {"RESIM", dbx::Type::Int32},
        {"KALAN", dbx::Type::Double},
        {"OEM4", dbx::Type::WideString},
        {"BARKOD_BARKODNO", dbx::Type::WideString},
        {"TEKCEKIMFIYAT", dbx::Type::Double},
    };
    for (const auto &[name, type] : expected) {
        const int i = rs.indexOf(name);
        ASSERT_GE(i, 0) << name.toStdString();
        EXPECT_EQ(rs.columns[i].type, type) << name.toStdString();
    }
    // Every row must carry exactly one value per column.
    for (const QVariantList &row : rs.rows)
        ASSERT_EQ(row.size(), rs.columns.size());
}

TEST_F(CatalogueTest, SearchPricesFollowTheCustomersDiscounts)
{
    // Dealer 1 has 10 % and 5 %; every row's net and VAT price must follow from FIYAT and IND1-4.
    const RowSet rs = methods().StokAraGetirTolvek(QStringLiteral(" "), dealer());
    ASSERT_GT(rs.rowCount(), 100);
    bool sawCampaign = false, sawNormal = false;
    for (int r = 0; r < rs.rowCount(); ++r) {
        const double fiyat = rs.value(r, "FIYAT").toDouble();
        const Discounts d{rs.value(r, "IND1").toDouble(), rs.value(r, "IND2").toDouble(),
                          rs.value(r, "IND3").toDouble(), rs.value(r, "IND4").toDouble()};
        const double net = rs.value(r, "NETFIYAT").toDouble();
        EXPECT_DOUBLE_EQ(net, netPrice(fiyat, d));
        EXPECT_DOUBLE_EQ(rs.value(r, "KDVDAHIL").toDouble(), withVat(net, rs.value(r, "KDV").toInt()));
        // K of 1 marks a campaign row: the price is the campaign price, below the list price, and
        // the first discount is 0. Other rows keep the list price and discounts 10, 5, 2 and 0,
        // shown as 10+5+2.
        if (rs.value(r, "K").toInt() == 1) {
            sawCampaign = true;
            EXPECT_DOUBLE_EQ(fiyat, rs.value(r, "KAMPFIYAT").toDouble());
            EXPECT_LT(fiyat, rs.value(r, "LISTEFIYAT1").toDouble());
            EXPECT_DOUBLE_EQ(d[0], 0.0);
        } else {
            sawNormal = true;
            EXPECT_DOUBLE_EQ(rs.value(r, "KAMPFIYAT").toDouble(), 0.0);
            EXPECT_DOUBLE_EQ(fiyat, rs.value(r, "LISTEFIYAT1").toDouble());
            EXPECT_EQ(d, (Discounts{10, 5, 2, 0}));
            EXPECT_EQ(rs.value(r, "INDIRIMYAZI").toString(), QStringLiteral("10+5+2"));
        }
    }
    EXPECT_TRUE(sawCampaign);
    EXPECT_TRUE(sawNormal);

    // A representative before choosing a customer sees list prices; after choosing, the customer's.
    TSonucBilgisi rep = session("DEMO-TEMSILCI-2");
    // A representative's session carries no customer until one is chosen.
    ASSERT_EQ(rep.CARINO, 0);
    const RowSet plain = methods().StokAraGetirTolvek(QStringLiteral("FILTRESI"), rep);
    ASSERT_GT(plain.rowCount(), 0);
    // With no customer chosen there is no discount, so the net price equals the price.
    for (int r = 0; r < plain.rowCount(); ++r)
        EXPECT_DOUBLE_EQ(plain.value(r, "NETFIYAT").toDouble(), plain.value(r, "FIYAT").toDouble());
    rep.CARINO = 1001;
    const RowSet chosen = methods().StokAraGetirTolvek(QStringLiteral("FILTRESI"), rep);
    for (int r = 0; r < chosen.rowCount(); ++r) {
        // Only non-campaign rows are checked, because campaign rows drop the first discount.
        if (chosen.value(r, "K").toInt() == 0) {
            EXPECT_EQ(chosen.value(r, "INDIRIMYAZI").toString(), QStringLiteral("10+5+2"));
        }
    }
}

TEST_F(CatalogueTest, SearchMatchesFoldedTurkishTextAndEveryWord)
{
    // The client sends "ş" as "S" and "ı" as "I": "BALATASI" must find "BALATASI" stored with Turkish letters.
    const RowSet all = methods().StokAraGetirTolvek(QStringLiteral("FREN BALATASI"), dealer());
    ASSERT_GT(all.rowCount(), 0);
    for (int r = 0; r < all.rowCount(); ++r)
        EXPECT_TRUE(all.value(r, "ADI").toString().startsWith(QStringLiteral("FREN BALATASI")));
    const RowSet narrowed = methods().StokAraGetirTolvek(QStringLiteral("FREN BALATASI ON TORQEN"), dealer());
    // Each extra word must also match, so the result can only shrink and must here become strictly
    // smaller.
    EXPECT_LT(narrowed.rowCount(), all.rowCount());
    for (int r = 0; r < narrowed.rowCount(); ++r)
        EXPECT_EQ(narrowed.value(r, "MARKA").toString(), QStringLiteral("TORQEN"));
    // A word matching no product yields zero rows rather than an error.
    EXPECT_EQ(methods().StokAraGetirTolvek(QStringLiteral("YOKBOYLEPARCA"), dealer()).rowCount(), 0);
}

TEST_F(CatalogueTest, DepartmentsStartWithAllAndListTheBrands)
{
    // The departments come as one text split on |, with HEPSİ first.
    const QStringList parts = methods().DepartmanlariVer().split('|');
    ASSERT_GT(parts.size(), 2);
    EXPECT_EQ(parts.first(), QStringLiteral("HEPSİ"));
    EXPECT_TRUE(parts.contains(QStringLiteral("TORQEN")));
}

TEST_F(CatalogueTest, NewAndCampaignListsHoldOnlyTheirProducts)
{
    const int carino = dealer().CARINO;
    const RowSet yeni = methods().YenilerVer2(carino);
    ASSERT_GT(yeni.rowCount(), 0);
    for (int r = 0; r < yeni.rowCount(); ++r)
        EXPECT_EQ(yeni.value(r, "Y").toInt(), 1);
    const RowSet kamp = methods().KampanyaliVer2(carino, 3);
    ASSERT_GT(kamp.rowCount(), 0);
    for (int r = 0; r < kamp.rowCount(); ++r) {
        EXPECT_EQ(kamp.value(r, "K").toInt(), 1);
        EXPECT_DOUBLE_EQ(kamp.value(r, "FIYAT").toDouble(), kamp.value(r, "KAMPFIYAT").toDouble());
        // Each campaign item's old price must be above the campaign price it is sold at.
        EXPECT_GT(kamp.value(r, "ESKIFIYAT").toDouble(), kamp.value(r, "FIYAT").toDouble());
    }
    // The NEW and CAMPAIGN counts in BalonGetir must equal the sizes of the two lists.
    EXPECT_EQ(methods().BalonGetir(dealer()).value(0, "YENI").toInt(), yeni.rowCount());
    EXPECT_EQ(methods().BalonGetir(dealer()).value(0, "KAMPANYA").toInt(), kamp.rowCount());
}

TEST_F(CatalogueTest, ProductPictureIsAJpegOfTheReportedLength)
{
    const int stokno = store().scalar("SELECT min(stokno) FROM products WHERE resim=1").toInt();
    qint64 boy = -1;
    const QByteArray jpeg = methods().ResimVer5(stokno, boy);
    EXPECT_EQ(boy, jpeg.size());
    EXPECT_GE(boy, 1200);
    EXPECT_FALSE(QImage::fromData(jpeg, "JPG").isNull());

    const int without = store().scalar("SELECT min(stokno) FROM products WHERE resim=0").toInt();
    // A product without a picture answers empty bytes with length 0, while an unknown product
    // number throws.
    EXPECT_TRUE(methods().ResimVer5(without, boy).isEmpty());
    EXPECT_EQ(boy, 0);
    EXPECT_THROW(methods().ResimVer5(999999, boy), ServerError);
}

TEST_F(CatalogueTest, MachineIdsAnswerTheirAccountOrAnUnknownRecord)
{
    const TSonucBilgisi d = dealer();
    EXPECT_TRUE(d.Varmi);
    EXPECT_EQ(d.ADI, QStringLiteral("BAYI1"));
    EXPECT_EQ(d.SIFRE, QStringLiteral("1234"));
    EXPECT_EQ(d.AKTIF, 1);
    EXPECT_EQ(d.MusteriTipi, 3);
    EXPECT_EQ(d.Version, 11);
    EXPECT_EQ(d.CARINO, 1001);
    EXPECT_FALSE(d.CariAdi.isEmpty());
    EXPECT_FALSE(d.SaticiAdi.isEmpty());

    const TSonucBilgisi rep = session("DEMO-TEMSILCI-2");
    EXPECT_EQ(rep.MusteriTipi, 2);
    EXPECT_EQ(session("DEMO-PASIF").AKTIF, 0);
    EXPECT_EQ(session("DEMO-ESKI-SURUM").Version, 12);

    const TSonucBilgisi unknown = session("BILINMEYEN-MAKINE");
    EXPECT_FALSE(unknown.Varmi);
    EXPECT_EQ(unknown.Version, 11); // so the client reaches its request form, not the updater

    // A newly registered machine with the representative account must open the TEMSILCI1 session.
    registerDemoMachine(store(), "YENI-MAKINE", DemoAccount::Representative);
    EXPECT_EQ(session("YENI-MAKINE").ADI, QStringLiteral("TEMSILCI1"));
}

} // namespace

namespace {

TEST_F(CatalogueTest, SearchAnswersAtMostItsLimitAndEverythingWithoutOne)
{
    const int products = store().scalar(QStringLiteral("SELECT count(*) FROM products")).toInt();
    ASSERT_GT(products, 5);
    // The distributor's cap by default.
    EXPECT_EQ(methods().searchLimit(), 1000);
    // With an empty query every product matches, so the row count is the smaller of the product
    // count and the cap.
    EXPECT_EQ(methods().StokAraGetirTolvek(QString(), dealer()).rowCount(), std::min(products, 1000));

    // A separate ServerMethods over the same store lets the limit change without affecting the
    // fixture's methods().
    ServerMethods capped(store());
    capped.setSearchLimit(5);
    EXPECT_EQ(capped.StokAraGetirTolvek(QString(), dealer()).rowCount(), 5);
    // A limit of 0 means no cap, so every product is returned.
    capped.setSearchLimit(0);
    EXPECT_EQ(capped.StokAraGetirTolvek(QString(), dealer()).rowCount(), products);
    // The new-products list keeps its own cap whatever the search's is.
    EXPECT_LE(capped.YenilerVer2(dealer().CARINO).rowCount(), 1000);
}

} // namespace
