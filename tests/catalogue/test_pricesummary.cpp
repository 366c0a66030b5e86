// The drawn "Fiyat Bilgisi" cell of the stock grid.
#include "catalogue/pricesummary.h"

#include "common/localtable.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace velkor {
namespace {

// In this locale '.' groups thousands and ',' marks decimals, as the expected texts show.
const QLocale kTurkish(QLocale::Turkish, QLocale::Turkey);

TEST(PriceSummary, ThreeLinesWithoutACampaignPriceAndFourWithOne)
{
    // A campaign price of 0 leaves its line out, giving three lines, each ending with CR LF.
    FiyatBilgisi fiyat{1234.5, 0.0, 987.65, 1185.18};
    EXPECT_EQ(fiyatBilgisiMetni(fiyat, kTurkish),
              QStringLiteral("Liste Fiyatı: 1.234,50\r\n"
                             "NetFiyat: 987,65\r\n"
                             "KDV li Fiyat: 1.185,18\r\n"));
    // Any positive campaign price, even 0.01, adds the "Kampanyalı Fiyat" line after the list
    // price.
    fiyat.kampFiyati = 0.01;
    EXPECT_EQ(fiyatBilgisiMetni(fiyat, kTurkish),
              QStringLiteral("Liste Fiyatı: 1.234,50\r\n"
                             "Kampanyalı Fiyat: 0,01\r\n"
                             "NetFiyat: 987,65\r\n"
                             "KDV li Fiyat: 1.185,18\r\n"));
    // The separators are the locale's.
    EXPECT_TRUE(fiyatBilgisiMetni(fiyat, QLocale::c()).startsWith(QStringLiteral("Liste Fiyatı: 1,234.50\r\n")));
}

TEST(PriceSummary, ReadsTheRowsPricesAndTreatsMissingOnesAsZero)
{
    LocalTable stok(QStringLiteral("stok"));
    stok.define({{QStringLiteral("LISTEFIYAT1"), FieldType::Float},
                 {QStringLiteral("KAMPFIYAT"), FieldType::Float},
                 {QStringLiteral("NETFIYAT"), FieldType::Float}});
    stok.appendRow({100.0, 90.0, 80.0});
    const FiyatBilgisi f = fiyatBilgisiOku(stok, 0);
    EXPECT_DOUBLE_EQ(f.listeFiyati, 100.0);
    EXPECT_DOUBLE_EQ(f.kampFiyati, 90.0);
    EXPECT_DOUBLE_EQ(f.netFiyat, 80.0);
    // The table has no column for the VAT-inclusive price, so it reads as 0.
    EXPECT_DOUBLE_EQ(f.kdvDahil, 0.0);
    // Row 5 does not exist in a one-row table; every price then reads as 0.
    EXPECT_DOUBLE_EQ(fiyatBilgisiOku(stok, 5).listeFiyati, 0.0);
}

TEST(PriceSummary, RowColoursAndTheSelectedColour)
{
    // Selection takes the selected colour whatever the row number.
    EXPECT_EQ(fiyatBilgisiZemini(true, 3), QColor(213, 232, 255));
    // Even rows get one colour and odd rows another; row 200000 is even, so it matches row 0.
    EXPECT_EQ(fiyatBilgisiZemini(false, 0), QColor(242, 246, 251));
    EXPECT_EQ(fiyatBilgisiZemini(false, 1), QColor(251, 251, 243));
    EXPECT_EQ(fiyatBilgisiZemini(false, 200000), QColor(242, 246, 251));
}

TEST(PriceSummary, TextStandsRightAlignedTenPixelsInsideTheFilledCell)
{
    // A black image, so any pixel in the cell that is not the fill colour is ink, and any pixel
    // outside it still black was not painted.
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QRect cell(20, 0, 200, 100);
    const QColor fill(242, 246, 251);
    {
        QPainter p(&image);
        fiyatBilgisiCiz(p, cell, fiyatBilgisiMetni({1.0, 0.0, 1.0, 1.18}, kTurkish), fill);
    }
    // Bounds start inverted, so the first ink pixel found sets all four.
    int leftmostInk = cell.right(), rightmostInk = cell.left();
    int topInk = cell.bottom(), bottomInk = cell.top();
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (image.pixelColor(x, y) != fill) {
                leftmostInk = std::min(leftmostInk, x);
                rightmostInk = std::max(rightmostInk, x);
                topInk = std::min(topInk, y);
                bottomInk = std::max(bottomInk, y);
            }
    ASSERT_GT(rightmostInk, leftmostInk) << "nothing drawn";
    // The text's right edge lies between 10 and 14 pixels inside the cell's right border.
    EXPECT_LE(rightmostInk, cell.right() - 10);
    EXPECT_GE(rightmostInk, cell.right() - 14) << "right-aligned";
    // Right alignment must still leave more than 10 pixels free on the left.
    EXPECT_GT(leftmostInk, cell.left() + 10);
    // Centred in the height: as much room above as below, give or take a line's leading.
    EXPECT_NEAR(topInk - cell.top(), cell.bottom() - bottomInk, 8);
    // Nothing outside the cell.
    EXPECT_EQ(image.pixelColor(cell.left() - 1, 50), QColor(Qt::black));
    // The fill stops at the cell on both sides.
    EXPECT_EQ(image.pixelColor(cell.right() + 1, 50), QColor(Qt::black));
}

} // namespace
} // namespace velkor
