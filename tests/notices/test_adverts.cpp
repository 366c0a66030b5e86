// The announcements tab and the opening adverts window: against the reference server's demo
// adverts, and against a scripted server for counts and pictures the demo never sends.
#include "pictures.h"

#include "appserver/recordjson.h"
#include "appserver/records.h"
#include "common/hexcoz.h"
#include "common/localtable.h"
#include "common/recordingservices.h"
#include "notices/announcements.h"
#include "notices/openingadverts.h"
#include "link/backgroundload.h"
#include "link/connection.h"
#include "link/records/tacilisekran.h"
#include "ui/counttabwidget.h"
#include "ui/gridview.h"
#include "ui/zoomimage.h"

#include "tests/support/eventloop.h"
#include "tests/support/referenceserver.h"
#include "tests/support/scriptedserver.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMutex>
#include <QApplication>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace velkor {
namespace {

// Upper-case hex text of the bytes, the form the scripted server puts in an advert's picture
// field; two bytes 0x89 0x50 give "8950", and HexCoz turns it back, as the first test compares.
QString hexOf(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// One advert record with the four fields the screens read; every other field keeps its default.
appserver::TAcilisEkran advert(int sira, const QString &baslik, const QString &arama, const QString &resim)
{
    appserver::TAcilisEkran e;
    e.SiraNo = sira;
    e.Baslik = baslik;
    e.Arama = arama;
    e.Resim = resim;
    return e;
}

// Serves the three advert methods from `adverts` and `count`, which tests set separately so the
// count can disagree with the list; the mutex guards them and `asked` between the test body and
// the handlers.
class ScriptedAdverts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.started()) << server.error().toStdString();
        bagc.setSettings(server.settings());
        server.serve(QStringLiteral("AcilisEkranlarVer2"), [this](dbx::CallContext &ctx) {
            QMutexLocker lock(&mutex);
            appserver::TAcilisEkranlariki all;
            all.Ekranlar = adverts;
            ctx.setReturn(appserver::recordJsonText(all));
        });
        // The count comes from `count` alone, never from the list's size, which lets a test report
        // zero adverts while one is published.
        server.serve(QStringLiteral("AcilisReklamAdet"), [this](dbx::CallContext &ctx) {
            QMutexLocker lock(&mutex);
            ctx.setReturn(count);
        });
        // Argument 0 is a zero-based index; each one is recorded in `asked`, and an index past the
        // list answers a default-built advert through QList::value.
        server.serve(QStringLiteral("AcilisREklamVer"), [this](dbx::CallContext &ctx) {
            QMutexLocker lock(&mutex);
            const int sira = ctx.toInt(0);
            asked << sira;
            ctx.setReturn(appserver::recordJsonText(adverts.value(sira)));
        });
    }

    // Both values change under one lock, so a handler never pairs a new list with an old count.
    void setAdverts(QList<appserver::TAcilisEkran> list, int n)
    {
        QMutexLocker lock(&mutex);
        adverts = std::move(list);
        count = n;
    }

    RecordingServices services;
    test::ScriptedServer server;
    DataSnapConnection bagc;
    QMutex mutex;
    QList<appserver::TAcilisEkran> adverts;
    int count = 0;
    QList<int> asked;
};

TEST_F(ScriptedAdverts, AnnouncementsAreReplacedAndBadHexKeepsTheOldRowsWithAClearMessage)
{
    const QString png = hexOf(test::encoded(test::filled(QSize(60, 40), Qt::red), "PNG"));
    setAdverts({advert(1, QStringLiteral("Bir"), QStringLiteral("#KAMPANYA#"), png),
                advert(2, QStringLiteral("İki"), QStringLiteral("FREN"), QString())},
               2);
    AnnouncementsScreen screen(bagc);
    // A pause that does nothing, so the screen's fetch does not wait on it.
    screen.setLinkPause([](int) {});
    for (int round = 0; round < 2; ++round) { // shown twice: replaced, not doubled
        screen.sTabSheetduyuruShow();
        ASSERT_TRUE(test::spinUntil([&] { return !screen.isBusy(); }));
        ASSERT_EQ(screen.table().rowCount(), 2);
    }
    const int resim = screen.table().fieldIndex(QStringLiteral("RESIM"));
    // The picture column holds the decoded bytes, not the hex text.
    EXPECT_EQ(screen.table().value(0, resim).toByteArray(), HexCoz(png));
    EXPECT_TRUE(screen.table().isNull(1, resim)); // no picture, still a row

    // A picture field with X, Y and Z, which are no hex digits, keeps the two rows already shown
    // and gives one message containing "onaltılık".
    setAdverts({advert(1, QStringLiteral("Bozuk"), QString(), QStringLiteral("89504XYZ"))}, 1);
    screen.sTabSheetduyuruShow();
    ASSERT_TRUE(test::spinUntil([&] { return !screen.isBusy(); }));
    EXPECT_EQ(screen.table().rowCount(), 2);
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_TRUE(services.messages.first().text.contains(QStringLiteral("onaltılık")))
        << services.messages.first().text.toStdString();

    // An empty list with a count of zero empties the table, and the grid still has sorting off.
    setAdverts({}, 0);
    screen.sTabSheetduyuruShow();
    ASSERT_TRUE(test::spinUntil([&] { return !screen.isBusy(); }));
    EXPECT_EQ(screen.table().rowCount(), 0);
    EXPECT_FALSE(screen.grid()->isSortingEnabled());
}

TEST_F(ScriptedAdverts, DoubleClickActsOnTheKeyAndNothingOnBlankOrEmpty)
{
    // "#YENİ#" matches the new-items action, a blank key does nothing, and " #KAMPANYA# " with its
    // spaces is not the campaign key, so it goes to the search as written; the expected list shows
    // exactly these two.
    setAdverts({advert(1, QStringLiteral("a"), QStringLiteral("#YENİ#"), QString()),
                advert(2, QStringLiteral("b"), QStringLiteral("  "), QString()),
                advert(3, QStringLiteral("c"), QStringLiteral(" #KAMPANYA# "), QString())},
               3);
    AnnouncementsScreen screen(bagc);
    QStringList done;
    screen.setSearchKeyActions({[&] { done << QStringLiteral("kampanya"); }, [&] { done << QStringLiteral("yeni"); },
                                [&](const QString &t) { done << QStringLiteral("ara:") + t; }});
    // A double-click before any load, on the empty grid, must run no action.
    screen.cxGridduyuruBandedDuyuruDblClick(); // empty grid
    screen.sTabSheetduyuruShow();
    ASSERT_TRUE(test::spinUntil([&] { return !screen.isBusy(); }));
    for (int row = 0; row < 3; ++row) {
        screen.grid()->setFocusedTableRow(row);
        screen.cxGridduyuruBandedDuyuruDblClick();
    }
    EXPECT_EQ(done, (QStringList{"yeni", "ara: #KAMPANYA# "}));
}

// Pages with a button and waits for the fetch.
void page(Tacilisreklam &w, void (Tacilisreklam::*button)())
{
    (w.*button)();
    // Waits until the window is no longer fetching, so the labels checked next show the advert the
    // button asked for.
    ASSERT_TRUE(test::spinUntil([&] { return !w.isBusy(); }));
}

TEST_F(ScriptedAdverts, PagingStaysWithinTheCountTheServerGives)
{
    const QString jpeg = hexOf(test::encoded(test::filled(QSize(600, 400), Qt::blue), "JPEG"));
    setAdverts({advert(1, QStringLiteral("Bir"), QString(), jpeg), advert(2, QStringLiteral("İki"), QString(), jpeg),
                advert(3, QStringLiteral("Üç"), QString(), jpeg)},
               3);
    Tacilisreklam w;
    w.setLinkPause([](int) {});
    // An empty record; the first fetch asks for index 0 and the labels show position over count,
    // "1 / 3".
    w.Ac(bagc, TSonucBilgisi());
    ASSERT_TRUE(test::spinUntil([&] { return !w.isBusy(); }));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Bir"));
    EXPECT_EQ(w.Label2->text(), QStringLiteral("1 / 3"));
    EXPECT_EQ(w.picture().size(), QSize(600, 400));
    // Previous is enabled even on the first advert; pressing it there asks nothing.
    EXPECT_TRUE(w.Button1->isEnabled());

    page(w, &Tacilisreklam::Button1Click); // nothing before the first
    // Trace: Previous on the first asks nothing, then Next asks indexes 1 and 2, and the third
    // Next stops at 3 / 3, so `asked` is {0, 1, 2}.
    page(w, &Tacilisreklam::Button2Click);
    page(w, &Tacilisreklam::Button2Click);
    page(w, &Tacilisreklam::Button2Click); // nothing after the last
    EXPECT_EQ(w.Label2->text(), QStringLiteral("3 / 3"));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Üç"));
    EXPECT_EQ(asked, (QList<int>{0, 1, 2}));

    // The count shrank on the server: the next fetch brings it, and Next stays put beyond it.
    setAdverts(adverts.mid(0, 2), 2);
    // From position 3, Previous fetches index 1 and with it the new count of 2; Next then finds
    // `sirasi` equal to `adet` and fetches nothing, so `asked` gains only the 1.
    page(w, &Tacilisreklam::Button1Click);
    EXPECT_EQ(w.adet, 2);
    page(w, &Tacilisreklam::Button2Click);
    EXPECT_EQ(w.sirasi, 2);
    EXPECT_EQ(asked, (QList<int>{0, 1, 2, 1}));
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(ScriptedAdverts, ACountOfZeroNeverPagesAndAPictureThatIsNoJpegSaysSo)
{
    // A count of zero with one advert published: the opening fetch of index 0 still runs and
    // reports the non-JPEG picture, and Next stays at position 1 without asking again.
    setAdverts({advert(1, QStringLiteral("Bir"), QString(), hexOf(QByteArray("not a jpeg")))}, 0);
    Tacilisreklam w;
    w.setLinkPause([](int) {});
    w.Ac(bagc, TSonucBilgisi());
    ASSERT_TRUE(test::spinUntil([&] { return !w.isBusy(); }));
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_TRUE(services.messages.first().text.contains(QStringLiteral("JPEG")));
    EXPECT_TRUE(w.Button2->isEnabled());
    page(w, &Tacilisreklam::Button2Click);
    EXPECT_EQ(w.sirasi, 1);
    EXPECT_EQ(asked, QList<int>{0});
}

TEST_F(ScriptedAdverts, KeysPageOrCloseAndThePictureClosesWithItsKey)
{
    setAdverts({advert(1, QStringLiteral("Bir"), QStringLiteral("  "), QString()),
                advert(2, QStringLiteral("İki"), QStringLiteral("FREN BALATASI"), QString())},
               2);
    // Each case: keys sent, whether the picture is then clicked, the dialog result and the search
    // key left in `arama`.
    const struct
    {
        QList<int> keys;
        bool clickPicture;
        int result;
        QString arama;
    } cases[] = {
        {{Qt::Key_Right}, true, QDialog::Accepted, QStringLiteral("FREN BALATASI")},
        {{}, true, QDialog::Rejected, QStringLiteral("  ")}, // blank key: closes without a choice
        {{Qt::Key_Right, Qt::Key_Left, Qt::Key_Return}, false, QDialog::Rejected, QStringLiteral("  ")},
        {{Qt::Key_Escape}, false, QDialog::Rejected, QStringLiteral("  ")},
        {{Qt::Key_A}, false, QDialog::Rejected, QStringLiteral("  ")},
    };
    // Traced: Right moves to the second advert, whose click accepts with "FREN BALATASI"; Right,
    // Left and Return come back to the blank first key and Return does not accept; Escape and A
    // leave the result Rejected with the first key.
    for (const auto &c : cases) {
        Tacilisreklam w;
        w.Ac(bagc, TSonucBilgisi());
        ASSERT_TRUE(test::spinUntil([&] { return !w.isBusy(); }));
        w.show();
        for (int key : c.keys) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(w.Button2, &press); // the window sees keys before its controls
            ASSERT_TRUE(test::spinUntil([&] { return !w.isBusy(); }));
        }
        if (c.clickPicture)
            w.cxImage1Click();
        EXPECT_EQ(w.result(), c.result);
        EXPECT_EQ(w.arama, c.arama);
    }
}

class ReferenceAdverts : public test::SharedReferenceServer
{};

TEST_F(ReferenceAdverts, TheDemoAdvertsCountOnTheTabAndOpenTheirLists)
{
    RecordingServices services;
    DataSnapConnection bagc(settings());
    CountTabWidget tabs;
    auto *duyuru = new QWidget(&tabs);
    tabs.addTab(duyuru, QStringLiteral("Duyurular"));
    int adet = -1;
    BackgroundLoad load;
    bool ended = false;
    // Fetches the count in the background into `adet`, writes it before the tab's title as
    // "4=Duyurular", and calls the end callback, with an exception pointer, when done.
    AcilisReklamAdetAl(load, bagc, adet, &tabs, duyuru, [&](std::exception_ptr) { ended = true; });
    ASSERT_TRUE(test::spinUntil([&] { return ended; }));
    EXPECT_EQ(adet, 4);
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("4=Duyurular"));

    // The window with the second advert ("#YENİ#") chosen by a click on its picture.
    QStringList done;
    const SearchKeyActions actions{[&] { done << QStringLiteral("kampanya"); }, [&] { done << QStringLiteral("yeni"); },
                                   [&](const QString &t) { done << QStringLiteral("ara:") + t; }};
    // The window is driven by the callback, whose return is taken as the dialog's result: it pages
    // to the second advert, checks the picture and its zoom slider, and clicks the picture to
    // choose its key.
    AcilisReklamGoster(adet, nullptr, bagc, dealer(), actions, [](Tacilisreklam &w) {
        EXPECT_TRUE(test::spinUntil([&] { return !w.isBusy(); }));
        w.Button2Click();
        EXPECT_TRUE(test::spinUntil([&] { return !w.isBusy(); }));
        EXPECT_FALSE(w.picture().isNull());
        EXPECT_EQ(w.cxImage1->image(), w.picture());
        EXPECT_FALSE(w.cxImage1->zoomSlider()->isHidden()); // the picture has its zoom slider
        QTest::mouseClick(w.cxImage1, Qt::LeftButton, {}, QPoint(300, 150));
        return w.result();
    });
    EXPECT_EQ(done, QStringList{"yeni"});
    // With a count of zero no window opens, so the callback must never run.
    AcilisReklamGoster(0, nullptr, bagc, dealer(), actions, [](Tacilisreklam &) -> int {
        ADD_FAILURE() << "no window without adverts";
        return 0;
    });
    EXPECT_TRUE(services.messages.isEmpty());
}

} // namespace
} // namespace velkor
