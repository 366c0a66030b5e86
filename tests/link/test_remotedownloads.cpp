// Byte streams from the reference server through the call object: every one arrives with exactly
// the length the server reports, and its content is what it claims to be.
#include "tablechecks.h"

#include "tests/support/referenceserver.h"

#include <QFileInfo>
#include <QImage>

using namespace velkor;
using namespace velkor::test;

class RemoteDownloads : public SharedReferenceServer
{};

TEST_F(RemoteDownloads, PicturesAndDocumentsArriveWholeAndReadable)
{
    TServerMethods1Client &c = client();
    LocalTable stok;
    c.StokAraGetirTolvek(QStringLiteral(" "), dealer(), stok);
    // findRow gives a negative row when no product has that RESIM value; only a pictured product
    // is required.
    const int withPicture = findRow(stok, "RESIM", 1), without = findRow(stok, "RESIM", 0);
    ASSERT_GE(withPicture, 0);

    // Pictures decode as pictures.
    const struct
    {
        const char *what;
        RemoteStream stream;
    } pictures[] = {
        {"product picture", c.ResimVer5(int(integer(stok, withPicture, "STOK_STOKNO")))},
        {"header banner", c.BannerResimVer()},
        {"top strip", c.BannerResimVer2()},
        {"bottom strip", c.BannerResimVer3()},
    };
    for (const auto &p : pictures) {
        SCOPED_TRACE(p.what);
        const std::optional<QByteArray> bytes = p.stream.bytes();
        // On failure reports how many bytes arrived against the length the server gave.
        ASSERT_TRUE(bytes.has_value()) << p.stream.stream.size() << " bytes, reported " << p.stream.boy;
        EXPECT_GT(bytes->size(), kStreamChunkSize); // more than one chunk to read
        EXPECT_FALSE(QImage::fromData(*bytes).isNull());
    }

    // A product without a picture: nothing to read, reported as length 0.
    if (without >= 0) {
        const RemoteStream none = c.ResimVer5(int(integer(stok, without, "STOK_STOKNO")));
        EXPECT_EQ(none.boy, 0);
        EXPECT_FALSE(none.bytes().has_value());
    }

    // Every listed document, under the file name its path ends in, whole.
    LocalTable docs;
    c.DosyaListesi2(docs);
    ASSERT_GT(docs.rowCount(), 0);
    for (int r = 0; r < docs.rowCount(); ++r) {
        SCOPED_TRACE(text(docs, r, "ACIKLAMA").toStdString());
        // Fetches each document by its SIRANO; its name must be the last component of the listed
        // DOSYAYOL path.
        const RemoteDocument d = c.BelgeIndir(int(integer(docs, r, "SIRANO")));
        EXPECT_EQ(d.adi, QFileInfo(text(docs, r, "DOSYAYOL")).fileName());
        const std::optional<QByteArray> bytes = d.bytes();
        ASSERT_TRUE(bytes.has_value());
        // The suffix picks the content check: PDF start and end markers, fixed leading bytes for
        // xlsx, otherwise a decodable image.
        const QString suffix = QFileInfo(d.adi).suffix();
        if (suffix == QStringLiteral("pdf"))
            EXPECT_TRUE(bytes->startsWith("%PDF") && bytes->trimmed().endsWith("%%EOF"));
        else if (suffix == QStringLiteral("xlsx"))
            EXPECT_TRUE(bytes->startsWith("PK\x03\x04"));
        else
            EXPECT_FALSE(QImage::fromData(*bytes).isNull());
    }
}

TEST_F(RemoteDownloads, ReceiptsAndReportsArriveAsWholePdfs)
{
    TServerMethods1Client &c = client();
    const TSonucBilgisi rep = representative(0);
    // The first card payment of any customer and its receipt.
    int receipt = 0;
    // Walks customers 1001 to 1024 and stops at the first Tahsilat row, whose IDNO gives the
    // receipt number; 0 means none was found.
    for (int carino = 1001; carino <= 1024 && !receipt; ++carino) {
        LocalTable t;
        c.CariEkstreVer(carino, t);
        for (int r = 0; r < t.rowCount() && !receipt; ++r)
            if (text(t, r, "TURADI") == QStringLiteral("Tahsilat"))
                receipt = c.SanalposSiranoVer(int(integer(t, r, "IDNO")));
    }
    ASSERT_GT(receipt, 0);
    // Today as a count of days from 1899-12-30, the day form passed as tarih1 and tarih2.
    const double today = double(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    const struct
    {
        const char *what;
        RemoteStream stream;
    } pdfs[] = {
        {"card receipt", c.SAnalPosPdfVer(receipt)},
        {"customer summary", c.RaporGetir(6, 0, rep.Sirano(), 1001, QStringLiteral("."), today, today)},
        {"receivables", c.RaporGetir(6, 0, rep.Sirano(), 0, QStringLiteral("."), today, today)},
        {"sales table", c.RaporGetir(7, 0, rep.Sirano(), 0, QStringLiteral("."), today - 365, today)},
    };
    for (const auto &p : pdfs) {
        SCOPED_TRACE(p.what);
        // Here the received size must equal the reported boy exactly, before the content is read.
        EXPECT_EQ(p.stream.stream.size(), p.stream.boy);
        const std::optional<QByteArray> bytes = p.stream.bytes();
        ASSERT_TRUE(bytes.has_value());
        EXPECT_TRUE(bytes->startsWith("%PDF-"));
        EXPECT_TRUE(bytes->trimmed().endsWith("%%EOF"));
    }
}
