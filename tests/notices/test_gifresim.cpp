// The animated picture control and the marquee strip.
#include "pictures.h"

#include "common/recordingservices.h"
#include "notices/gifresim.h"
#include "notices/marquee.h"

#include "tests/support/eventloop.h"

#include <QMouseEvent>
#include <QApplication>
#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::animatedGif;
using test::encoded;
using test::filled;

// Loading never starts playback. The first setAnimate(true) starts it and shows the GIF as
// transparent. A repeated true keeps the current frame, and false stops playback and reads back as
// off.
TEST(TGifResim, AnimateWrittenTwiceStartsOnce)
{
    TGifResim g;
    ASSERT_TRUE(g.loadPicture(animatedGif(QSize(40, 20), 4)));
    EXPECT_TRUE(g.holdsGif());
    EXPECT_FALSE(g.isPlaying()); // loading does not start it
    g.setAnimate(true);
    EXPECT_TRUE(g.isPlaying());
    EXPECT_TRUE(g.Transparent());
    // Up to 5000 ms are allowed for the animation to reach its third frame.
    ASSERT_TRUE(test::spinUntil([&] { return g.currentFrameNumber() >= 2; }, 5000));
    const int frame = g.currentFrameNumber();
    g.setAnimate(true); // no restart from the first frame
    EXPECT_GE(g.currentFrameNumber(), frame);
    g.setAnimate(false);
    EXPECT_FALSE(g.isPlaying());
    EXPECT_FALSE(g.Animate());
}

// For still formats only the switch is stored: nothing plays and the picture is not transparent.
TEST(TGifResim, OnAStillPictureOnlyTheSwitchChanges)
{
    for (const char *format : {"PNG", "JPEG", "BMP"}) {
        TGifResim g;
        ASSERT_TRUE(g.loadPicture(encoded(filled(QSize(30, 10), Qt::red), format))) << format;
        EXPECT_FALSE(g.holdsGif());
        g.setAnimate(true);
        EXPECT_TRUE(g.Animate());
        EXPECT_FALSE(g.Transparent()) << format;
        EXPECT_FALSE(g.isPlaying());
    }
}

// A switch already on when a GIF loads does not start it; playback needs off, then load, then on.
TEST(TGifResim, ANewGifPlaysAfterFalseLoadTrue)
{
    TGifResim g;
    g.setAnimate(true);
    ASSERT_TRUE(g.loadPicture(animatedGif(QSize(10, 10))));
    EXPECT_FALSE(g.isPlaying()); // the switch was already on
    g.setAnimate(false);
    ASSERT_TRUE(g.loadPicture(animatedGif(QSize(20, 8))));
    g.setAnimate(true);
    EXPECT_TRUE(g.isPlaying());
    // The shown frame has the new GIF's size, so the second load replaced the first picture.
    EXPECT_EQ(g.currentImage().size(), QSize(20, 8));
}

// Failed loads leave the earlier 12x12 picture in place. The second argument limits which format
// is accepted. gifLogicalHeight reads the height from the GIF data and gives 0 for a header too
// short to hold it.
TEST(TGifResim, UnreadableOrWrongKindKeepsThePicture)
{
    TGifResim g;
    ASSERT_TRUE(g.loadPicture(encoded(filled(QSize(12, 12), Qt::blue), "PNG")));
    QByteArray truncated = animatedGif(QSize(30, 30)).left(20);
    for (const QByteArray &bad : {QByteArray("not a picture at all"), QByteArray(), truncated})
        EXPECT_FALSE(g.loadPicture(bad));
    EXPECT_FALSE(g.loadPicture(encoded(filled(QSize(5, 5), Qt::red), "PNG"), "gif"));  // GIF only
    EXPECT_FALSE(g.loadPicture(encoded(filled(QSize(5, 5), Qt::red), "JPEG"), "bmp")); // BMP only
    EXPECT_EQ(g.currentImage().size(), QSize(12, 12));
    EXPECT_EQ(gifLogicalHeight(animatedGif(QSize(30, 17))), 17);
    EXPECT_EQ(gifLogicalHeight(QByteArray("GIF8")), 0);
}

// With width 200 the item's left edge is 200 minus the number of ticks. After w + 200 ticks it
// reaches -w, and the next tick puts it back at 200, so the loop is w + 200 ticks long.
TEST(TMarquee, MovesRightToLeftOnePixelPerTickAndLoopsAfterAFullGap)
{
    TMarquee m;
    m.resize(200, 40);
    m.setText(QStringLiteral("<b>Velkor</b> kampanya"));
    EXPECT_TRUE(m.isActive());
    ASSERT_EQ(m.itemCount(), 1);
    const int w = m.itemWidth(0);
    ASSERT_GT(w, 0);
    EXPECT_EQ(m.itemLeft(0), 200); // enters from the right edge
    m.tick();
    EXPECT_EQ(m.itemLeft(0), 199);
    EXPECT_EQ(m.loopLength(), w + 200);
    // The loop starts at 1 because one tick has already run.
    for (int i = 1; i < w + 200; ++i)
        m.tick();
    EXPECT_EQ(m.itemLeft(0), -w); // just gone on the left
    m.tick();
    EXPECT_EQ(m.itemLeft(0), 200); // and back at the right edge
}

// Text of blanks only leaves no items, yet the strip stays active. Setting a new text resets the
// offset to 0.
TEST(TMarquee, BlankTextRunsEmptyAndANewTextRestarts)
{
    TMarquee m;
    m.resize(300, 40);
    m.setText(QStringLiteral("bir"));
    for (int i = 0; i < 50; ++i)
        m.tick();
    m.setText(QStringLiteral("   "));
    EXPECT_EQ(m.itemCount(), 0);
    EXPECT_TRUE(m.isActive());
    m.setText(QStringLiteral("iki"));
    EXPECT_EQ(m.offset(), 0);
    EXPECT_EQ(m.text(), QStringLiteral("iki"));
}

// Only the https link opens. The javascript link is kept as plain text, so clicking it does
// nothing.
TEST(TMarquee, OnlyAllowedLinksAreOpened)
{
    RecordingServices services;
    TMarquee m;
    m.resize(400, 40);
    m.setText(QStringLiteral("<a href=\"https://velkor.example/kampanya\">KAMPANYA</a> "
                             "<a href=\"javascript:alert(1)\">ZARARLI</a>"));
    m.show();
    // Scroll until the first link's start stands inside the strip.
    while (m.itemLeft(0) > 10)
        m.tick();
    // The point is 5 px inside the item's left edge, halfway down the 40-px strip.
    const QPoint onLink(m.itemLeft(0) + 5, 20);
    EXPECT_EQ(m.linkAt(onLink), QStringLiteral("https://velkor.example/kampanya"));
    // Hovering shows the pointing hand; the release, not a press, opens the link.
    QMouseEvent move(QEvent::MouseMove, onLink, m.mapToGlobal(onLink), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&m, &move);
    EXPECT_EQ(m.cursor().shape(), Qt::PointingHandCursor);
    QMouseEvent release(QEvent::MouseButtonRelease, onLink, m.mapToGlobal(onLink), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&m, &release);
    EXPECT_EQ(services.opened, QStringList{"https://velkor.example/kampanya"});

    // The hostile link is plain text: nothing under it opens.
    const QPoint farRight(m.itemLeft(0) + m.itemWidth(0) - 5, 20);
    EXPECT_TRUE(m.linkAt(farRight).isEmpty());
}

} // namespace
} // namespace velkor
