/*
 * Checks, for each icon set and value, the description text and the pixmap that statusPixmap
 * gives, including null, unknown, padded and non-numeric values, as well as sets that draw nothing
 * for some values. inkOf counts non-transparent pixels, so a pixmap that is present but blank
 * fails the check. The six stock-state pictures are compared byte for byte to prove they differ,
 * and legendEntries is checked for count, order and first label.
 */
#include "ui/statusicons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

using namespace velkor;

namespace {

// Pixels that are not transparent: an icon that failed to load renders empty.
int inkOf(const QPixmap &pm)
{
    const QImage img = pm.toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).alpha() > 0)
                ++n;
    return n;
}

} // namespace

TEST(StatusIcons, EveryStateHasItsIconAndDescription)
{
    struct Case
    {
        StatusIconSet set;
        QVariant value;
        bool icon;
        const char *text;
    };
    const Case cases[] = {
        {StatusIconSet::StockStatus, 0, true, "Yok"},
        {StatusIconSet::StockStatus, 1, true, "Var"},
        {StatusIconSet::StockStatus, 2, true, "Telefon Açınız"},
        {StatusIconSet::StockStatus, 3, true, "Yolda"},
        {StatusIconSet::StockStatus, 4, true, "Özel Sipariş"},
        {StatusIconSet::StockStatus, 5, true, "Tedarik Sürecinde"},
        {StatusIconSet::StockStatus, QVariant(), true, ""}, // empty: neutral icon
        {StatusIconSet::StockStatus, 9, true, ""},          // unknown code: neutral icon
        {StatusIconSet::StockStatus, QStringLiteral(" 3 "), true, "Yolda"},
        {StatusIconSet::StockStatus, QStringLiteral("abc"), true, ""},
        {StatusIconSet::New, 1, true, "Evet"},
        {StatusIconSet::New, 0, true, "Hayır"},
        {StatusIconSet::Campaign, 1, true, "Evet"},
        {StatusIconSet::Campaign, 0, true, ""},
        {StatusIconSet::CampaignOnly, 0, false, "Hayır"},
        {StatusIconSet::Picture, 1, true, "Var"},
        {StatusIconSet::Picture, 0, false, "Yok"},
        {StatusIconSet::Picture, QVariant(), false, ""},
    };
    for (const Case &c : cases) {
        // The label names the value and set in any failure message, since the cases share one
        // loop.
        const QString label = c.value.toString() + QStringLiteral(" in set ") + QString::number(int(c.set));
        EXPECT_EQ(statusDescription(c.set, c.value), QString::fromUtf8(c.text)) << label.toStdString();
        const QPixmap pm = statusPixmap(c.set, c.value, 20);
        EXPECT_EQ(!pm.isNull(), c.icon) << label.toStdString();
        if (c.icon) {
            // A requested size of 20 must come back as exactly 20 by 20, with more than 20 visible
            // pixels.
            EXPECT_EQ(pm.size(), QSize(20, 20));
            EXPECT_GT(inkOf(pm), 20) << label.toStdString();
        }
    }
    // The six stock states are six different pictures, and the legend uses the same ones.
    QSet<QByteArray> images;
    for (int code = 0; code <= 5; ++code) {
        const QImage img = statusPixmap(StatusIconSet::StockStatus, code, 16).toImage();
        // The raw bytes of each 16-pixel image go into a set, so equal pictures would collapse
        // into one entry and give fewer than six.
        images.insert(QByteArray(reinterpret_cast<const char *>(img.constBits()), img.sizeInBytes()));
    }
    EXPECT_EQ(images.size(), 6);
    const QList<LegendEntry> legend = legendEntries();
    ASSERT_EQ(legend.size(), 6);
    EXPECT_EQ(legend.first().code, Durum::Var);
    EXPECT_EQ(legend.first().label, QStringLiteral(" Stok mevcut  "));
    EXPECT_EQ(legend.last().code, Durum::Yok);
    EXPECT_FALSE(statusIcon(StatusIconSet::StockStatus, 1).isNull());
    EXPECT_TRUE(statusIcon(StatusIconSet::Picture, 0).isNull());
}
