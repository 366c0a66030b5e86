#include "ui/zoomimage.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSlider>
#include <QTest>

using namespace velkor;

namespace {

// A 300 x 100 picture in a 600 x 400 area: whole, it is 600 x 200, centred.
struct ZoomFixture : ::testing::Test
{
    ZoomImage view;
    void SetUp() override
    {
        QImage picture(300, 100, QImage::Format_RGB32);
        picture.fill(Qt::red);
        view.resize(600, 400);
        view.setImage(picture);
        view.show();
    }
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(&view, Qt::LeftButton, {}, from);
        QTest::mouseMove(&view, from + (to - from) / 2);
        QTest::mouseMove(&view, to);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
    }
};

} // namespace

TEST_F(ZoomFixture, ThePictureShowsWholeThenZoomsAboutTheCentreAndStaysOverTheArea)
{
    EXPECT_EQ(view.zoom(), 100);
    EXPECT_EQ(view.imageRect(), QRectF(0, 100, 600, 200));
    EXPECT_TRUE(view.zoomSlider()->isVisible());

    // The slider zooms; the centre stays put.
    view.zoomSlider()->setValue(200);
    EXPECT_EQ(view.zoom(), 200);
    EXPECT_EQ(view.imageRect(), QRectF(-300, 0, 1200, 400));

    // Dragged right by 100: the picture follows; past its left edge it stops.
    drag({300, 200}, {400, 200});
    EXPECT_EQ(view.imageRect(), QRectF(-200, 0, 1200, 400));
    drag({300, 200}, {600, 200});
    EXPECT_EQ(view.imageRect(), QRectF(0, 0, 1200, 400)); // never leaves the area uncovered
    // Zoomed out again: whole and centred, however it was dragged.
    view.setZoom(100);
    EXPECT_EQ(view.imageRect(), QRectF(0, 100, 600, 200));
    view.setZoom(1000);
    EXPECT_EQ(view.zoom(), ZoomImage::kMaxZoom);

    // A new picture starts whole.
    view.setImage(QImage(60, 40, QImage::Format_RGB32));
    EXPECT_EQ(view.zoom(), 100);
    EXPECT_EQ(view.imageRect(), QRectF(0, 0, 600, 400));
    view.setImage(QImage());
    EXPECT_TRUE(view.imageRect().isEmpty());
    EXPECT_FALSE(view.zoomSlider()->isVisible());
}

TEST_F(ZoomFixture, AClickIsAPressAndReleaseWithoutADrag)
{
    QSignalSpy clicks(&view, &ZoomImage::clicked);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_EQ(clicks.size(), 1);
    view.setZoom(300);
    drag({200, 150}, {260, 150});
    EXPECT_EQ(clicks.size(), 1); // a drag is no click
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(200, 150));
    EXPECT_EQ(clicks.size(), 1);
}
