// The quantity dialog's amounts, the openers' differences, the arguments of an add and an update
// as the server receives them, and a double-click on a product already in the basket.

#include "basket/basket.h"
#include "basket/basketlines.h"
#include "basket/quantitydialog.h"
#include "common/linkcheck.h"
#include "common/messages.h"
#include "common/numbers.h"
#include "common/recordingservices.h"
#include "link/backgroundload.h"
#include "link/connection.h"
#include "link/session.h"
#include "ui/moneybox.h"
#include "ui/quantityspinbox.h"
#include "ui/tablescreen.h"

#include "tests/basket/basketserver.h"
#include "tests/support/eventloop.h"
#include "tests/support/linkdown.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(TutarlariHesapla, WorkedExamples)
{
    struct Case
    {
        double fiyat, miktar, kdv, d1, d2;
        double indirim, kdvDahil, genel;
    };
    const Case cases[] = {
        {100, 3, 20, 10, 5, 43.5, 102.60, 307.80}, // the total comes from the rounded VAT-inclusive price
        {10, 3, 18, 0, 0, 0, 11.80, 35.40},
        {10, 3, 18, -5, 0, 0, 11.80, 35.40}, // a rate below 0 is skipped
        {10, 0, 18, 0, 0, 0, 0, 0},          // a quantity of 0 shows 0.00
    };
    for (const Case &c : cases) {
        const SatirTutarlari t = satirTutarlariniHesapla(c.fiyat, c.miktar, c.kdv, c.d1, c.d2, 0, 0);
        EXPECT_NEAR(t.indirim, c.indirim, 1e-9) << c.fiyat << " x " << c.miktar;
        EXPECT_DOUBLE_EQ(t.kdvDahilBirim, c.kdvDahil);
        EXPECT_DOUBLE_EQ(t.genelTutar, c.genel);
    }

    Tstokayarinti d;
    d.kdvoran = 20;
    d.ind1 = 10;
    d.ind2 = 5;
    d.birimfiyat->setValue(100);
    d.adet->setValue(3);
    d.TutarlariHesapla();
    EXPECT_DOUBLE_EQ(d.kdvdahiltutar->value(), 102.60);
    EXPECT_DOUBLE_EQ(d.geneltutar->value(), 307.80);
    EXPECT_NEAR(d.indtutar->value(), 43.5, 1e-9);
}

// Records the arguments of SepetEkle2 and SepetGuncelle2 (ordinals 1..13) on top of the basket.
struct Sunucu : test::SepetSunucusu
{
    QList<QVariantList> eklenen, guncellenen;
    int cevap = 1; // what SepetEkle2 and SepetGuncelle2 answer
    Sunucu()
    {
        auto kaydet = [this](QList<QVariantList> &hedef) {
            return [this, &hedef](dbx::CallContext &ctx) {
                QVariantList a;
                for (int i = 1; i <= 13; ++i)
                    a << ctx.value(i);
                QMutexLocker lock(&mutex);
                hedef << a;
                ctx.setReturn(cevap);
            };
        };
        server.serve(QStringLiteral("SepetEkle2"), kaydet(eklenen));
        server.serve(QStringLiteral("SepetGuncelle2"), kaydet(guncellenen));
    }
};

class BasketLinesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sunucu.server.started());
        session.bagc.setSettings(sunucu.server.settings());
        session.record().setCARINO(1001);
        session.record().setSirano(77);
        session.record().setMusteriTipi(1);
        sunucu.satirlar = {test::sepetSatiri(11, 1, 501, 3, 100, 300, 43.5, 51.3)};
        sepet = std::make_unique<BasketScreen>(session);
        satirlar = std::make_unique<SepetSatirlari>(session, *sepet);
        liste = std::make_unique<TableScreen>(QStringLiteral("s"), QStringLiteral("YENILER"), QStringLiteral("g"),
                                              GridColumns{}, QString());
        auto alan = [](const char *n, FieldType t) {
            LocalField f;
            f.name = QString::fromLatin1(n);
            f.type = t;
            return f;
        };
        liste->table().define({alan("STOK_STOKNO", FieldType::Integer), alan("BARKOD", FieldType::WideString),
                               alan("ADI", FieldType::WideString), alan("KDV", FieldType::Integer),
                               alan("FIYAT", FieldType::Float), alan("IND1", FieldType::Float),
                               alan("IND2", FieldType::Float), alan("IND3", FieldType::Float),
                               alan("IND4", FieldType::Float), alan("K", FieldType::Integer),
                               alan("INDIRIMYAZI", FieldType::WideString)});
        liste->table().appendRow(QVariantList{501, "BRK501", "PARCA 501", 20, 100.0, 10.0, 5.0, 0.0, 0.0, 0, "10+5"});
        liste->table().appendRow(QVariantList{777, "BRK777", "PARCA 777", 18, 10.0, 10.0, 0.0, 2.0, 3.0, 1, "K"});
        satirlar->dialogGoster = [this](Tstokayarinti &d) {
            gosterilen.append({d.barkod->text(), d.Label2->text(), d.indirimoran->text(),
                               QString::number(d.adet->value()), QString::number(d.birimfiyat->isReadOnly())});
            d.adet->setValue(4);
            d.birimfiyat->setText(QStringLiteral("12.5"));
            return int(QDialog::Accepted);
        };
    }
    bool bekle()
    {
        return test::spinUntil([&] { return !sepet->isBusy() && !satirlar->isBusy(); }, 15000);
    }

    Sunucu sunucu;
    Session session;
    RecordingServices services;
    std::unique_ptr<BasketScreen> sepet;
    std::unique_ptr<SepetSatirlari> satirlar;
    std::unique_ptr<TableScreen> liste;
    QList<QStringList> gosterilen;
};

TEST_F(BasketLinesTest, AProductNotInTheBasketIsAddedWithItsArgumentsInOrder)
{
    ListedenSepete(*satirlar, *sepet, UrunKaynagi::Yeni, *liste, 1);
    ASSERT_TRUE(bekle());
    ASSERT_EQ(gosterilen.size(), 1);
    EXPECT_EQ(gosterilen.at(0), (QStringList{"BRK777", "Kampanyalı Fiyat:", "Kampanyalı K", "1", "0"}));
    ASSERT_EQ(sunucu.eklenen.size(), 1);
    const QVariantList a = sunucu.eklenen.at(0);
    // carino, stokno, barkod, stokadi, miktar, kdv, fiyat, ind1, verenid, k, ind2, ind3, ind4
    EXPECT_EQ(a.at(0).toInt(), 1001);
    EXPECT_EQ(a.at(1).toInt(), 777);
    EXPECT_EQ(a.at(2).toString(), QStringLiteral("BRK777"));
    EXPECT_EQ(a.at(3).toString(), QStringLiteral("PARCA 777"));
    EXPECT_DOUBLE_EQ(a.at(4).toDouble(), 4);
    EXPECT_DOUBLE_EQ(a.at(5).toDouble(), 18);
    EXPECT_DOUBLE_EQ(a.at(6).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(a.at(7).toDouble(), 10);
    EXPECT_EQ(a.at(8).toInt(), 77);
    EXPECT_EQ(a.at(9).toInt(), 1);
    EXPECT_DOUBLE_EQ(a.at(10).toDouble(), 0);
    EXPECT_DOUBLE_EQ(a.at(11).toDouble(), 2);
    EXPECT_DOUBLE_EQ(a.at(12).toDouble(), 3);
    EXPECT_TRUE(sunucu.guncellenen.isEmpty());
}

TEST_F(BasketLinesTest, AProductAlreadyInTheBasketChangesItsLine)
{
    ListedenSepete(*satirlar, *sepet, UrunKaynagi::Yeni, *liste, 0);
    ASSERT_TRUE(bekle());
    ASSERT_EQ(gosterilen.size(), 1);
    // Filled from the basket line: its quantity, its discount text.
    EXPECT_EQ(gosterilen.at(0), (QStringList{"BRK501", "Fiyat:", "İndirim: %10+5", "3", "0"}));
    EXPECT_TRUE(sunucu.eklenen.isEmpty());
    ASSERT_EQ(sunucu.guncellenen.size(), 1);
    const QVariantList a = sunucu.guncellenen.at(0);
    EXPECT_EQ(a.at(0).toInt(), 1001);
    EXPECT_EQ(a.at(1).toInt(), 0);
    EXPECT_EQ(a.at(2).toString(), QStringLiteral("BRK501"));
    EXPECT_EQ(a.at(3).toString(), QStringLiteral("PARCA 501"));
    EXPECT_DOUBLE_EQ(a.at(4).toDouble(), 4);
    EXPECT_DOUBLE_EQ(a.at(5).toDouble(), 20);
    EXPECT_DOUBLE_EQ(a.at(6).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(a.at(7).toDouble(), 10);
    EXPECT_EQ(a.at(8).toInt(), 77);
    EXPECT_EQ(a.at(9).toInt(), 11) << "the line number";
    EXPECT_DOUBLE_EQ(a.at(10).toDouble(), 5);
}

TEST_F(BasketLinesTest, CampaignRowsNeverAllowEditingThePrice)
{
    session.record().setMusteriTipi(2);
    liste->table().setCurrentRow(1);
    satirlar->ekle(UrunKaynagi::Kampanyali, liste->table(), 777);
    ASSERT_TRUE(bekle());
    ASSERT_EQ(gosterilen.size(), 1);
    EXPECT_EQ(gosterilen.at(0).at(4), QStringLiteral("1")) << "read-only";
    // The price sent is the row's, since the box could not be edited.
    ASSERT_EQ(sunucu.eklenen.size(), 1);
    EXPECT_DOUBLE_EQ(sunucu.eklenen.at(0).at(6).toDouble(), 10);
}

// The dialog shows what the line will cost: its amounts use the discount rates the add sends.
// A new product's row carries the customer's rates like a stock-list row (a row on campaign
// carries none); the campaign list's rows carry none, the campaign price being the price.
TEST_F(BasketLinesTest, TheDialogsAmountsUseTheRatesTheLineIsAddedWith)
{
    liste->table().appendRow(QVariantList{888, "BRK888", "PARCA 888", 20, 50.0, 0.0, 0.0, 0.0, 0.0, 1, "%20"});
    double kdvDahil = -1;
    double genel = -1;
    satirlar->dialogGoster = [&](Tstokayarinti &d) {
        d.TutarlariHesapla();
        kdvDahil = d.kdvdahiltutar->value();
        genel = d.geneltutar->value();
        return int(QDialog::Accepted);
    };
    struct Case
    {
        UrunKaynagi kaynak;
        int row, stokno;
        double kdvDahil; // quantity 1
    };
    const Case cases[] = {
        {UrunKaynagi::Stok, 0, 501, 102.60},      // 100 less 10 % and 5 %, plus 20 % VAT
        {UrunKaynagi::Yeni, 0, 501, 102.60},      // the same row in the new-products list
        {UrunKaynagi::Yeni, 1, 777, 10.10},       // 10 less 10 %, 2 % and 3 %, plus 18 %
        {UrunKaynagi::Kampanyali, 2, 888, 60.00}, // the campaign price plus 20 %
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stokno);
        sunucu.eklenen.clear();
        kdvDahil = genel = -1;
        liste->table().setCurrentRow(c.row);
        satirlar->ekle(c.kaynak, liste->table(), c.stokno);
        ASSERT_TRUE(bekle());
        EXPECT_DOUBLE_EQ(kdvDahil, c.kdvDahil);
        EXPECT_DOUBLE_EQ(genel, c.kdvDahil);
        ASSERT_EQ(sunucu.eklenen.size(), 1);
        // miktar 4, kdv 5, fiyat 6, ind1 7, ind2 10, ind3 11, ind4 12
        const QVariantList a = sunucu.eklenen.at(0);
        const SatirTutarlari sent =
            satirTutarlariniHesapla(a.at(6).toDouble(), a.at(4).toDouble(), a.at(5).toDouble(), a.at(7).toDouble(),
                                    a.at(10).toDouble(), a.at(11).toDouble(), a.at(12).toDouble());
        EXPECT_DOUBLE_EQ(sent.kdvDahilBirim, kdvDahil) << "the basket line would cost what the dialog showed";
    }
}

// The dialog as the dealer uses it: the real modal run, keys typed into its boxes, Enter pressed,
// then "Sipariş ekle" clicked; what the server receives is what was typed, or nothing.
TEST_F(BasketLinesTest, TheDialogSendsWhatWasTypedOrNothing)
{
    const QString nokta = QLocale().decimalPoint();
    const QString sifir = formatNumber(0.0, QString::fromLatin1(kMoneyPattern));
    struct Case
    {
        const char *what;
        int musteriTipi;
        QString adet;  // typed into "Adet"
        QString fiyat; // typed into the price (empty: left as it is)
        QString mesaj; // the warning; empty: the dialog closes and the line is sent
        QString tutar; // "Tutar:" while the text stands ("": not checked, "-": no amount)
        double miktar = 0, gidenFiyat = 0;
    };
    const Case cases[] = {
        {"empty quantity", 3, QString(), QString(), QStringLiteral("Lütfen adet giriniz !"), sifir},
        {"zero quantity", 3, QStringLiteral("0"), QString(),
         QStringLiteral("Adet 1 ile 10000 arasında bir tam sayı olmalı !"), sifir},
        {"seven", 3, QStringLiteral("7"), QString(), QString(), QString(), 7, 100},
        {"unreadable price", 1, QStringLiteral("2"), QStringLiteral("12") + nokta + QStringLiteral("5x"),
         QStringLiteral("Fiyat okunamadı: \"12") + nokta + QStringLiteral("5x\""), QStringLiteral("-")},
        {"negative price", 1, QStringLiteral("2"), QStringLiteral("-50"),
         QStringLiteral("Fiyat sıfırdan küçük olamaz !"), QString()},
        {"price typed", 1, QStringLiteral("2"), QStringLiteral("12") + nokta + QStringLiteral("5"), QString(),
         QString(), 2, 12.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        session.record().setMusteriTipi(c.musteriTipi);
        sunucu.eklenen.clear();
        services.messages.clear();
        bool kapandiEnter = false, kapandiTus = false;
        QString tutar;
        satirlar->dialogGoster = [&](Tstokayarinti &d) {
            QTimer::singleShot(0, &d, [&] {
                d.activateWindow();
                d.adet->setFocus();
                d.adet->selectAll();
                QTest::keyClick(d.adet, Qt::Key_Delete);
                QTest::keyClicks(d.adet, c.adet);
                if (!c.fiyat.isEmpty()) {
                    d.birimfiyat->setFocus();
                    d.birimfiyat->selectAll();
                    QTest::keyClicks(d.birimfiyat, c.fiyat);
                    d.adet->setFocus();
                }
                tutar = d.geneltutar->text();
                QTest::keyClick(d.adet, Qt::Key_Return);
                kapandiEnter = !d.isVisible();
                if (d.isVisible()) {
                    QTest::mouseClick(d.ParcaliTus1, Qt::LeftButton);
                    kapandiTus = !d.isVisible();
                }
                if (d.isVisible())
                    d.ParcaliTus2->click();
            });
            return d.exec();
        };
        liste->table().setCurrentRow(0);
        satirlar->ekle(UrunKaynagi::Stok, liste->table(), 501);
        ASSERT_TRUE(bekle());
        if (c.tutar == QLatin1String("-")) {
            EXPECT_TRUE(tutar.isEmpty()) << tutar.toStdString();
        } else if (!c.tutar.isEmpty()) {
            EXPECT_EQ(tutar, c.tutar);
        }
        if (c.mesaj.isEmpty()) {
            EXPECT_TRUE(kapandiEnter);
            ASSERT_EQ(sunucu.eklenen.size(), 1);
            EXPECT_DOUBLE_EQ(sunucu.eklenen.at(0).at(4).toDouble(), c.miktar);
            EXPECT_DOUBLE_EQ(sunucu.eklenen.at(0).at(6).toDouble(), c.gidenFiyat);
            EXPECT_TRUE(services.messages.isEmpty());
        } else {
            EXPECT_FALSE(kapandiEnter);
            EXPECT_FALSE(kapandiTus);
            EXPECT_TRUE(sunucu.eklenen.isEmpty());
            ASSERT_EQ(services.messages.size(), 2) << "once for Enter, once for the button";
            EXPECT_EQ(services.messages.at(0).text, c.mesaj);
            EXPECT_EQ(services.messages.at(0).type, Msg::Warning);
        }
    }
}

// A stock row with a price kind below 0 has no price: it never becomes a line at 0.
TEST_F(BasketLinesTest, AProductWithoutAPriceIsNeverAddedAtZero)
{
    liste->table().appendRow(QVariantList{999, "BRK999", "PARCA 999", 20, 75.0, 0.0, 0.0, 0.0, 0.0, -1, ""});
    int gosterildi = 0;
    QString fiyatYazisi;
    satirlar->dialogGoster = [&](Tstokayarinti &d) {
        ++gosterildi;
        fiyatYazisi = d.birimfiyat->text();
        QTimer::singleShot(0, &d, [&] {
            QTest::keyClick(d.adet, Qt::Key_Return); // the price left at 0
            if (d.isVisible()) {
                d.birimfiyat->setFocus();
                d.birimfiyat->selectAll();
                QTest::keyClicks(d.birimfiyat, QStringLiteral("40"));
                QTest::mouseClick(d.ParcaliTus1, Qt::LeftButton);
            }
        });
        return d.exec();
    };
    // A dealer is told why, and no dialog opens.
    session.record().setMusteriTipi(3);
    liste->table().setCurrentRow(2);
    satirlar->ekle(UrunKaynagi::Stok, liste->table(), 999);
    ASSERT_TRUE(bekle());
    EXPECT_EQ(gosterildi, 0);
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages.at(0).type, Msg::Warning);
    EXPECT_TRUE(services.messages.at(0).text.contains(QStringLiteral("fiyatı yok")))
        << services.messages.at(0).text.toStdString();
    EXPECT_TRUE(sunucu.eklenen.isEmpty());

    // A representative, who may set prices, must type one.
    services.messages.clear();
    session.record().setMusteriTipi(1);
    satirlar->ekle(UrunKaynagi::Stok, liste->table(), 999);
    ASSERT_TRUE(bekle());
    EXPECT_EQ(gosterildi, 1);
    EXPECT_EQ(fiyatYazisi, formatNumber(0.0, QString::fromLatin1(kMoneyPattern)));
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages.at(0).text, QStringLiteral("Bu ürünün fiyatı yok; lütfen fiyatı yazınız !"));
    ASSERT_EQ(sunucu.eklenen.size(), 1);
    EXPECT_DOUBLE_EQ(sunucu.eklenen.at(0).at(6).toDouble(), 40);
}

// The dealer must never believe a part is in the basket when the server did not take it.
TEST_F(BasketLinesTest, ARefusedAddIsToldAndTheBasketIsLoadedAgain)
{
    sunucu.cevap = 0;
    sepet->SepetAl();
    ASSERT_TRUE(bekle());
    const int yuklemeler = sunucu.yuklemeler;
    liste->table().setCurrentRow(0);
    satirlar->ekle(UrunKaynagi::Stok, liste->table(), 501);
    ASSERT_TRUE(bekle());
    ASSERT_EQ(sunucu.eklenen.size(), 1);
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages.at(0).type, Msg::Error);
    EXPECT_TRUE(services.messages.at(0).text.contains(QStringLiteral("PARCA 501")))
        << services.messages.at(0).text.toStdString();
    EXPECT_TRUE(services.messages.at(0).text.contains(QStringLiteral("kabul etmedi")));
    EXPECT_EQ(sunucu.yuklemeler, yuklemeler + 1);
}

// With the server away an add costs one link check and one message, with a busy cursor meanwhile,
// and no dialog asks for a quantity that could not be sent.
TEST_F(BasketLinesTest, WithTheServerDownOneAddGivesOneMessage)
{
    ConnectionSettings down = sunucu.server.settings();
    down.port = QString::number(test::unusedLoopbackPort());
    session.bagc.setSettings(down);
    sepet->sepetYukleme().setLinkPause(test::noPause);
    satirlar->setLinkPause(test::noPause);
    int gosterildi = 0;
    satirlar->dialogGoster = [&](Tstokayarinti &) {
        ++gosterildi;
        return int(QDialog::Accepted);
    };
    // A new product (its picture comes from the server first), and a double-click before the
    // basket was ever loaded.
    satirlar->ekle(UrunKaynagi::Yeni, liste->table(), 777);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ASSERT_TRUE(bekle());
    test::spinFor(50);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ListedenSepete(*satirlar, *sepet, UrunKaynagi::Stok, *liste, 1);
    ASSERT_TRUE(bekle());
    test::spinFor(50);
    EXPECT_EQ(gosterildi, 0);
    ASSERT_EQ(services.messages.size(), 2) << "one for each attempt";
    EXPECT_EQ(services.messages.at(0).text, kLinkFailedText);
    EXPECT_EQ(services.messages.at(1).text, kLinkFailedText);
}

} // namespace
} // namespace velkor

namespace velkor {
namespace {

// Pictures of the basket tab and the dialog at 1366x768, written only when VELKOR_SHOT_DIR names a
// folder (for looking at them; nothing is compared).
TEST_F(BasketLinesTest, ScreenshotsWhenAsked)
{
    const QString dir = qEnvironmentVariable("VELKOR_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "VELKOR_SHOT_DIR not set";
    sunucu.satirlar << test::sepetSatiri(12, 0, 502, 2, 10, 20, 0, 3.6)
                    << test::sepetSatiri(13, 1, 503, 5, 42.5, 212.5, 21.25, 38.25);
    sepet->setScreenWidth(1366);
    sepet->resize(1366, 768);
    sepet->show();
    ASSERT_TRUE(bekle());
    sepet->grab().save(dir + QStringLiteral("/basket.png"));

    Tstokayarinti d;
    d.barkod->setText(QStringLiteral("BRK777"));
    d.adi->setText(QStringLiteral("FREN BALATASI ÖN TAKIM"));
    d.finishkod->setText(QStringLiteral("FK-777"));
    d.marka->setText(QStringLiteral("MARKA"));
    d.model->setText(QStringLiteral("MODEL"));
    d.kdvoran = 20;
    d.ind1 = 10;
    d.ind2 = 5;
    d.indirimoran->setText(QStringLiteral("İndirim: %10+5"));
    d.birimfiyat->setValue(100);
    d.adet->setValue(3);
    d.show();
    d.TutarlariHesapla();
    d.grab().save(dir + QStringLiteral("/productdialog.png"));
}

} // namespace
} // namespace velkor
