// The banner and scrolling-text loaders against a server that answers what each test gives.
#include "pictures.h"

#include "common/recordingservices.h"
#include "notices/banners.h"
#include "notices/gifresim.h"
#include "notices/marquee.h"
#include "link/connection.h"

#include "tests/support/eventloop.h"
#include "tests/support/scriptedserver.h"

#include <QMutex>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::encoded;
using test::filled;

// What one banner method answers: the bytes and the length reported for them.
struct Answer
{
    // The bytes the method returns; parameter 0 carries the reported length.
    QByteArray bytes;
    qint64 size = -1; // -1: the bytes' own length
};

// Serves the three banner methods from `answers` and the scrolling text from `text`, and lays out
// a window with a 519×123 right banner holding a built-in picture, a top strip of height 0, and a
// bottom panel with a hidden picture marquee above a 40-high text marquee.
class BannerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.started()) << server.error().toStdString();
        bagc.setSettings(server.settings());
        for (const char *method : {"BannerResimVer", "BannerResimVer2", "BannerResimVer3"})
            server.serve(QString::fromLatin1(method), [this, method](dbx::CallContext &ctx) {
                QMutexLocker lock(&mutex);
                // A method with no answer gets a default Answer: empty bytes, so it reports a
                // length of 0.
                const Answer a = answers.value(QString::fromLatin1(method));
                // A size unlike the bytes' own makes a short or overlong stream, such as 5000
                // reported for a small PNG.
                ctx.set(0, a.size < 0 ? qint64(a.bytes.size()) : a.size);
                ctx.setReturn(a.bytes);
            });
        server.serve(QStringLiteral("KayanYaziGetir"), [this](dbx::CallContext &ctx) {
            QMutexLocker lock(&mutex);
            ctx.setReturn(text);
        });

        window.resize(1000, 400);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        places.GifResim1 = new TGifResim(&window);
        places.GifResim1->setFixedSize(519, 123);
        // The picture a failed or empty load must leave in place; tests compare its 519×123 size.
        places.GifResim1->setPicture(filled(QSize(519, 123), Qt::darkBlue)); // the built-in one
        places.RxGIFAnimator2 = new TGifResim(&window);
        // The top strip stays collapsed until a GIF arrives and takes the GIF's height.
        places.RxGIFAnimator2->setFixedHeight(0);
        places.Panel5 = new QWidget(&window);
        places.Panel5->setFixedHeight(kBottomTextHeight);
        auto *bottom = new QVBoxLayout(places.Panel5);
        bottom->setContentsMargins(0, 0, 0, 0);
        places.RealTimeMarquee1 = new TMarquee(places.Panel5);
        places.RealTimeMarquee1->hide();
        places.kayanyazi = new TMarquee(places.Panel5);
        places.kayanyazi->setFixedHeight(40);
        bottom->addWidget(places.RealTimeMarquee1);
        bottom->addWidget(places.kayanyazi);
        column->addWidget(places.GifResim1);
        column->addWidget(places.RxGIFAnimator2);
        column->addStretch(1);
        column->addWidget(places.Panel5);
        // The loaders get the places once every widget exists.
        loads = std::make_unique<BannerLoads>(places);
        loads->setLinkPause([](int) {});
        window.show();
    }

    void answer(const char *method, Answer a)
    {
        QMutexLocker lock(&mutex);
        answers[QString::fromLatin1(method)] = std::move(a);
    }

    // Runs one loader and waits for it to end.
    void run(void (BannerLoads::*loader)(const DataSnapConnection &, LoadDone))
    {
        bool ended = false;
        (loads.get()->*loader)(bagc, [&](std::exception_ptr) { ended = true; });
        // The end callback's exception pointer goes unused; a failure shows through
        // `services.messages`, which tests check.
        ASSERT_TRUE(test::spinUntil([&] { return ended; }));
    }

    RecordingServices services;
    test::ScriptedServer server;
    DataSnapConnection bagc;
    QMutex mutex;
    QHash<QString, Answer> answers;
    QString text;
    QWidget window;
    BannerPlaces places;
    std::unique_ptr<BannerLoads> loads;
};

TEST_F(BannerTest, BottomBitmap100PixelsHighMakesThePanel140)
{
    // A 100-pixel-high BMP: the picture marquee takes 100 and the text keeps 40, so the panel
    // grows to 100 + 40 = 140.
    answer("BannerResimVer3", {encoded(filled(QSize(300, 100), Qt::yellow), "BMP")});
    run(&BannerLoads::BannerREsimAlAlt);
    EXPECT_EQ(places.Panel5->height(), 140);
    EXPECT_EQ(places.RealTimeMarquee1->height(), 100);
    EXPECT_TRUE(places.RealTimeMarquee1->isVisible());
    EXPECT_TRUE(places.RealTimeMarquee1->isActive());
    ASSERT_EQ(places.RealTimeMarquee1->itemCount(), 1);
    EXPECT_EQ(places.RealTimeMarquee1->itemStyle(0), TMarquee::ItemStyle::OwnerDrawn);
    EXPECT_EQ(places.RealTimeMarquee1->itemWidth(0), 300); // drawn from the held picture
    EXPECT_EQ(places.kayanyazi->height(), 40);

    // No picture any more: the panel holds just the text.
    answer("BannerResimVer3", {QByteArray(), 0});
    // An empty answer with length 0 drops the picture, so the panel falls back from 140 to the
    // text's 40.
    run(&BannerLoads::BannerREsimAlAlt);
    EXPECT_EQ(places.Panel5->height(), 40);
    EXPECT_EQ(places.kayanyazi->height(), 40);
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(BannerTest, BadOrShortBannersChangeNothingAndSayNothing)
{
    const QByteArray bmp = encoded(filled(QSize(50, 30), Qt::green), "BMP");
    const QByteArray gif = test::animatedGif(QSize(800, 60));
    const struct
    {
        const char *method;
        Answer answer;
        const char *why;
    } cases[] = {
        {"BannerResimVer", {QByteArray("\x89PNG garbage that is no picture")}, "unreadable right banner"},
        {"BannerResimVer", {encoded(filled(QSize(10, 10), Qt::red), "PNG"), 5000}, "fewer bytes than reported"},
        {"BannerResimVer", {QByteArray(), 0}, "nothing published keeps the built-in picture"},
        {"BannerResimVer2", {bmp}, "top strip takes GIF only"},
        {"BannerResimVer2", {gif.left(24)}, "broken GIF"},
        {"BannerResimVer3", {QByteArray("BM12345678"), 10}, "bottom picture of 10 bytes"},
        {"BannerResimVer3", {gif}, "bottom picture takes BMP only"},
        {"BannerResimVer3", {bmp, bmp.size() + 1}, "bottom stream short"},
    };
    // Every case runs all three loaders; the two methods without an answer return nothing, so each
    // case also checks that empty answers keep every default.
    for (const auto &c : cases) {
        answer(c.method, c.answer);
        run(&BannerLoads::BannerREsimAl);
        run(&BannerLoads::BannerREsimAlUst);
        run(&BannerLoads::BannerREsimAlAlt);
        EXPECT_EQ(places.GifResim1->currentImage().size(), QSize(519, 123)) << c.why;
        EXPECT_EQ(places.RxGIFAnimator2->height(), 0) << c.why;
        EXPECT_EQ(places.Panel5->height(), 40) << c.why;
        EXPECT_FALSE(places.RealTimeMarquee1->isVisible()) << c.why;
        // Cleared so the next case starts with only its own method answered.
        answers.clear();
    }
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(BannerTest, AnimatedBannersPlayAndTheTopStripTakesTheGifsHeight)
{
    answer("BannerResimVer", {test::animatedGif(QSize(519, 123))});
    answer("BannerResimVer2", {test::animatedGif(QSize(900, 48))});
    run(&BannerLoads::BannerREsimAl);
    run(&BannerLoads::BannerREsimAlUst);
    EXPECT_TRUE(places.GifResim1->holdsGif());
    EXPECT_TRUE(places.GifResim1->isPlaying());
    EXPECT_TRUE(places.RxGIFAnimator2->isPlaying());
    // The strip takes the GIF's own height of 48.
    EXPECT_EQ(places.RxGIFAnimator2->height(), 48);

    // Nothing published for the strip any more: it collapses.
    answer("BannerResimVer2", {QByteArray(), 0});
    // An empty answer collapses the strip back to 0 and drops its picture.
    run(&BannerLoads::BannerREsimAlUst);
    EXPECT_EQ(places.RxGIFAnimator2->height(), 0);
    EXPECT_FALSE(places.RxGIFAnimator2->hasPicture());

    // A JPEG for the right banner replaces the GIF.
    answer("BannerResimVer", {encoded(filled(QSize(400, 100), Qt::cyan), "JPEG")});
    // A still JPEG replaces the playing GIF at its own 400×100 size.
    run(&BannerLoads::BannerREsimAl);
    EXPECT_FALSE(places.GifResim1->holdsGif());
    EXPECT_EQ(places.GifResim1->currentImage().size(), QSize(400, 100));
}

TEST_F(BannerTest, ScrollingTextRestartsOnEveryLoadAndBlankRunsEmpty)
{
    // Bold markup and a javascript link, to show the text is stored exactly as received.
    text = QStringLiteral("<b>Hoş geldiniz</b> <a href=\"javascript:x\">tıkla</a>");
    run(&BannerLoads::KayanYaziAl);
    EXPECT_EQ(places.kayanyazi->text(), text); // kept as received; drawn through the allow-list
    EXPECT_TRUE(places.kayanyazi->isActive());
    // One tick moves the scroll before the reload; a blank text then leaves no items while the
    // marquee keeps running.
    places.kayanyazi->tick();
    text = QStringLiteral("   ");
    run(&BannerLoads::KayanYaziAl);
    EXPECT_EQ(places.kayanyazi->itemCount(), 0);
    EXPECT_TRUE(places.kayanyazi->isActive());
}

TEST_F(BannerTest, AServerThatCannotBeReachedShowsTheConnectionBoxAndChangesNothing)
{
    // A first load from the working server sets the text the failed load must keep.
    text = QStringLiteral("eski");
    run(&BannerLoads::KayanYaziAl);
    DataSnapConnection down;
    ConnectionSettings s = server.settings();
    // Port 1 makes the link fail; the wait below allows 20 seconds for the connection to give up.
    s.port = QStringLiteral("1");
    down.setSettings(s);
    bool ended = false;
    loads->KayanYaziAl(down, [&](std::exception_ptr) { ended = true; });
    ASSERT_TRUE(test::spinUntil([&] { return ended; }, 20000));
    EXPECT_EQ(places.kayanyazi->text(), QStringLiteral("eski"));
    // Exactly one message, the link-failure text.
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages.first().text, kLinkFailedText);
}

} // namespace
} // namespace velkor
