// The new and campaign products tabs: a load on every show with the customer's number (and type),
// the count captions, a link that cannot be opened keeping the list, and the width layout.

#include "catalogue/campaignproducts.h"
#include "catalogue/newproducts.h"
#include "common/linkcheck.h"
#include "common/localtable.h"
#include "common/recordingservices.h"
#include "link/session.h"
#include "ui/gridview.h"

#include "dbx/datapacket.h"
#include "dbx/olevariant.h"
#include "tests/support/eventloop.h"
#include "tests/support/linkdown.h"
#include "tests/support/referenceserver.h"
#include "tests/support/scriptedserver.h"

#include <QMutex>

#include <gtest/gtest.h>

namespace velkor {
namespace {

bool bekle(const ProductListScreen &s)
{
    return test::spinUntil([&] { return !s.isBusy() && s.grid()->isEnabled(); }, 20000);
}

// Loads the tab by showing it, as the tab control does; answers the caption it announced.
QString goster(ProductListScreen &s)
{
    QString caption;
    auto c = QObject::connect(&s, &TableScreen::captionChanged, [&](const QString &t) { caption = t; });
    s.hide();
    s.show();
    EXPECT_TRUE(bekle(s));
    QObject::disconnect(c);
    return caption;
}

TEST(ProductLists, EveryShowLoadsTheListAndCountsItInTheCaption)
{
    test::ReferenceServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    RecordingServices services;
    Session session;
    session.bagc.setSettings(server.settings());
    session.record().Kopyala(server.dealer());

    NewProductsScreen yeniler(session);
    CampaignProductsScreen kampanyali(session);
    for (ProductListScreen *s :
         {static_cast<ProductListScreen *>(&yeniler), static_cast<ProductListScreen *>(&kampanyali)}) {
        s->resize(1366, 600);
        const QString caption = goster(*s);
        const int rows = s->table().rowCount();
        EXPECT_GT(rows, 0) << s->objectName().toStdString();
        EXPECT_EQ(caption, QStringLiteral("%1=%2").arg(rows).arg(s->title()));
        // Shown again: loaded again.
        EXPECT_EQ(goster(*s), caption);
    }
    EXPECT_EQ(yeniler.title(), QStringLiteral("Yeni Stoklar"));
    EXPECT_EQ(kampanyali.title(), QStringLiteral("Kampanyalı"));
    // The campaign list carries the price before the campaign; numbers show as money.
    const LocalTable &k = kampanyali.table();
    ASSERT_TRUE(k.hasField(QStringLiteral("ESKIFIYAT")));
    EXPECT_EQ(k.field(k.fieldIndex(QStringLiteral("FIYAT"))).displayFormat, QStringLiteral("#,###,##0.00"));
    EXPECT_TRUE(services.messages.isEmpty());
}

// A server that answers the two lists from a script and records what it was asked.
struct ListeSunucusu
{
    test::ScriptedServer server;
    QMutex mutex;
    QList<QVariantList> urunler;
    QList<QList<int>> sorulan; // the arguments of each call

    ListeSunucusu()
    {
        auto cevap = [this](dbx::CallContext &ctx) {
            QMutexLocker lock(&mutex);
            QList<int> args;
            for (int i = 0; i < ctx.method().params.size() - 1; ++i)
                args << int(ctx.toInt(i));
            sorulan << args;
            dbx::ColumnDesc stokno, adi;
            stokno.name = QStringLiteral("STOK_STOKNO");
            stokno.type = dbx::Type::Int32;
            adi.name = QStringLiteral("ADI");
            adi.type = dbx::Type::WideString;
            ctx.setReturn(
                dbx::encodeOleVariant(dbx::OleVariant::fromPacket(dbx::encodeDataPacket({stokno, adi}, urunler))));
        };
        server.serve(QStringLiteral("YenilerVer2"), cevap);
        server.serve(QStringLiteral("KampanyaliVer2"), cevap);
    }
};

TEST(ProductLists, AskedForTheCustomerAndKeptWhenTheLinkIsDown)
{
    ListeSunucusu sunucu;
    ASSERT_TRUE(sunucu.server.started());
    RecordingServices services;
    Session session;
    session.bagc.setSettings(sunucu.server.settings());
    session.record().setCARINO(1004);
    session.record().setMusteriTipi(3);

    CampaignProductsScreen kampanyali(session);
    kampanyali.setLinkPause(test::noPause);
    // An empty campaign list: "0=Kampanyalı", which the tab shows without a count.
    EXPECT_EQ(goster(kampanyali), QStringLiteral("0=Kampanyalı"));
    sunucu.urunler = {{11, QStringLiteral("FREN BALATASI")}, {12, QStringLiteral("YAĞ FİLTRESİ")}};
    EXPECT_EQ(goster(kampanyali), QStringLiteral("2=Kampanyalı"));

    NewProductsScreen yeniler(session);
    yeniler.setLinkPause(test::noPause);
    EXPECT_EQ(goster(yeniler), QStringLiteral("2=Yeni Stoklar"));
    EXPECT_EQ(sunucu.sorulan, (QList<QList<int>>{{1004, 3}, {1004, 3}, {1004}}));

    ConnectionSettings kopuk = sunucu.server.settings();
    kopuk.port = QString::number(test::unusedLoopbackPort());
    session.bagc.setSettings(kopuk);
    EXPECT_EQ(goster(yeniler), QString()) << "no caption is announced";
    EXPECT_EQ(yeniler.table().rowCount(), 2) << "the list keeps its rows";
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages.first().text, kLinkFailedText);
    EXPECT_EQ(services.messages.first().type, Msg::Error);
}

TEST(ProductLists, WideScreensShareTheWidthByWeightNarrowOnesFitTheContent)
{
    RecordingServices services;
    Session session;
    CampaignProductsScreen kampanyali(session);
    kampanyali.resize(1200, 500);
    kampanyali.show();
    GridView *g = kampanyali.grid();
    auto weighted = [&] {
        // Shown at start: 14 columns, weights adding up to 24.
        const int u = (g->width() - 30) / 24;
        return g->columnWidth(QStringLiteral("ADI")) == 3 * u && g->columnWidth(QStringLiteral("BARKOD")) == 2 * u &&
            g->columnWidth(QStringLiteral("DURUM")) == u;
    };
    kampanyali.setScreenWidth(1153);
    kampanyali.KampanyaliGridDuzenle();
    EXPECT_TRUE(weighted());
    kampanyali.setScreenWidth(1152);
    kampanyali.KampanyaliGridDuzenle();
    EXPECT_FALSE(weighted()) << "best fit";

    // While the grid is disabled (a load runs) a resize leaves the widths alone.
    kampanyali.setScreenWidth(1366);
    kampanyali.KampanyaliGridDuzenle();
    const int adi = g->columnWidth(QStringLiteral("ADI"));
    g->setEnabled(false);
    kampanyali.resize(1000, 500);
    test::spinFor(50);
    EXPECT_EQ(g->columnWidth(QStringLiteral("ADI")), adi);
    g->setEnabled(true);
    kampanyali.resize(1100, 500);
    test::spinFor(50);
    EXPECT_NE(g->columnWidth(QStringLiteral("ADI")), adi);
}

} // namespace
} // namespace velkor
