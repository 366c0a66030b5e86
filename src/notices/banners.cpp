/*
 * Loads the four banner places, each through its own background load. The three picture loaders
 * share bannerLoad. It calls a server method on the worker, sorts the answer into Keep, Empty or
 * Show with a check for each place, and hands the result to an apply step on the UI thread. The
 * bottom picture is kept in m_image3, and the picture marquee draws copies of it through the
 * DrawItem callback, which the constructor binds and the destructor unbinds.
 */
#include "notices/banners.h"

#include "notices/gifresim.h"
#include "notices/marquee.h"
#include "link/backgroundload.h"
#include "link/remotestream.h"
#include "link/servermethodsclient.h"

#include <QWidget>

namespace velkor {
namespace {

// What a banner's answer asks of its place.
struct BannerAnswer
{
    // Keep is the default, so an answer that fails a check changes nothing in its place.
    enum Action { Keep, Empty, Show } action = Keep;
    QByteArray bytes;
    QImage bitmap; // the bottom picture, decoded on the worker
};

using BannerCheck = std::function<bool(BannerAnswer &)>;

// Asks one banner method and checks its bytes on the worker; any error leaves the place as it is.
void bannerLoad(BackgroundLoad &load, const DataSnapConnection &bagc, RemoteStream (TServerMethods1Client::*method)(),
                BannerCheck check, std::function<void(BannerAnswer &)> apply, LoadDone done)
{
    load.request<BannerAnswer>(
        bagc,
        [method, check = std::move(check)](TServerMethods1Client &c, BannerAnswer &answer) {
            try {
                const RemoteStream stream = (c.*method)();
                // A reported length of zero is the only way to reach Empty. The right banner's
                // apply ignores Empty, so that banner is never cleared.
                if (stream.boy == 0) {
                    answer.action = BannerAnswer::Empty;
                    return;
                }
                const std::optional<QByteArray> bytes = stream.bytes();
                if (!bytes)
                    return; // fewer or more bytes than reported
                answer.bytes = *bytes;
                // A check may fill more of the answer: the bottom picture's check decodes its
                // bitmap here, on the worker.
                if (check(answer))
                    answer.action = BannerAnswer::Show;
            } catch (...) {
                // Resetting the whole answer drops any bytes or bitmap already set, so an
                // exception ends as Keep and never leaves the worker function.
                answer = BannerAnswer();
            }
        },
        std::move(apply),
        [done = std::move(done)](const LoadOutcome &outcome) {
            if (done)
                done(outcome.error);
        });
}

} // namespace

BannerLoads::BannerLoads(BannerPlaces places, QObject *parent)
    : QObject(parent)
    , m_text(new BackgroundLoad(this))
    , m_right(new BackgroundLoad(this))
    , m_top(new BackgroundLoad(this))
    , m_bottom(new BackgroundLoad(this))
    , m_places(places)
{
    if (m_places.RealTimeMarquee1)
        m_places.RealTimeMarquee1->DrawItem = [this](int item, QImage &bitmap) {
            RealTimeMarquee1DrawItem(item, bitmap);
        };
}

BannerLoads::~BannerLoads()
{
    if (m_places.RealTimeMarquee1)
        m_places.RealTimeMarquee1->DrawItem = nullptr;
}

void BannerLoads::setLinkPause(Pause pause)
{
    for (BackgroundLoad *load : {m_text, m_right, m_top, m_bottom})
        load->setLinkPause(pause);
}

void BannerLoads::KayanYaziAl(const DataSnapConnection &bagc, LoadDone done)
{
    m_text->request<QString>(
        bagc, [](TServerMethods1Client &c, QString &text) { text = c.KayanYaziGetir(); },
        [this](QString &text) { kayanYaziGoster(text); },
        [done = std::move(done)](const LoadOutcome &outcome) {
            if (done)
                done(outcome.error);
        });
}

void BannerLoads::kayanYaziGoster(const QString &text)
{
    TMarquee *m = m_places.kayanyazi;
    // Stopping and clearing before adding makes every load start the text from its beginning. Text
    // that is blank or only spaces leaves the marquee running with no items.
    m->Stop();
    m->clearItems();
    if (!text.trimmed().isEmpty())
        m->addItem(text, TMarquee::ItemStyle::Html);
    m->Start();
}

void BannerLoads::BannerREsimAl(const DataSnapConnection &bagc, LoadDone done)
{
    bannerLoad(
        *m_right, bagc, &TServerMethods1Client::BannerResimVer,
        [](BannerAnswer &a) { return isReadablePicture(a.bytes); },
        [this](BannerAnswer &a) {
            if (a.action == BannerAnswer::Show)
                sagBannerGoster(a.bytes);
        },
        std::move(done));
}

void BannerLoads::sagBannerGoster(const QByteArray &bytes)
{
    TGifResim *g = m_places.GifResim1;
    g->setAnimate(false);
    g->loadPicture(bytes);
    g->setAnimate(true);
}

void BannerLoads::BannerREsimAlUst(const DataSnapConnection &bagc, LoadDone done)
{
    bannerLoad(
        *m_top, bagc, &TServerMethods1Client::BannerResimVer2,
        [](BannerAnswer &a) { return gifLogicalHeight(a.bytes) > 0 && isReadablePicture(a.bytes, "gif"); },
        [this](BannerAnswer &a) {
            if (a.action == BannerAnswer::Empty)
                ustBannerBosalt();
            else if (a.action == BannerAnswer::Show)
                ustBannerGoster(a.bytes);
        },
        std::move(done));
}

void BannerLoads::ustBannerGoster(const QByteArray &bytes)
{
    TGifResim *g = m_places.RxGIFAnimator2;
    g->setAnimate(false);
    // A picture the control cannot load leaves animation off and the strip's height unchanged.
    if (!g->loadPicture(bytes, "gif"))
        return;
    g->setAnimate(true);
    g->setFixedHeight(gifLogicalHeight(bytes));
}

void BannerLoads::ustBannerBosalt()
{
    m_places.RxGIFAnimator2->clearPicture();
    m_places.RxGIFAnimator2->setFixedHeight(0);
}

void BannerLoads::BannerREsimAlAlt(const DataSnapConnection &bagc, LoadDone done)
{
    bannerLoad(
        *m_bottom, bagc, &TServerMethods1Client::BannerResimVer3,
        [](BannerAnswer &a) {
            // Streams of ten bytes or fewer are rejected before any decoding; an 8-byte stream
            // stays Keep.
            if (a.bytes.size() <= 10 || !isReadablePicture(a.bytes, "bmp"))
                return false;
            a.bitmap = QImage::fromData(a.bytes, "BMP");
            return !a.bitmap.isNull();
        },
        [this](BannerAnswer &a) {
            if (a.action == BannerAnswer::Empty)
                altBannerBosalt();
            else if (a.action == BannerAnswer::Show)
                altBannerGoster(a.bitmap);
        },
        std::move(done));
}

void BannerLoads::altBannerGoster(const QImage &bitmap)
{
    m_image3 = bitmap;
    TMarquee *m = m_places.RealTimeMarquee1;
    m->Stop();
    m->clearItems();
    // One owner-drawn item with no text; RealTimeMarquee1DrawItem supplies its picture.
    m->addItem(QString(), TMarquee::ItemStyle::OwnerDrawn);
    m->setFixedHeight(bitmap.height());
    m->show();
    m->Start();
    // The panel holds the picture above the text: a 60-pixel bitmap gives 60 + 40 = 100.
    m_places.Panel5->setFixedHeight(bitmap.height() + kBottomTextHeight);
}

void BannerLoads::altBannerBosalt()
{
    // The panel holds just the text again; the picture strip has no room left, so it stops
    // rather than being squeezed over the text.
    m_places.Panel5->setFixedHeight(kBottomTextHeight);
    m_places.RealTimeMarquee1->Stop();
    m_places.RealTimeMarquee1->hide();
}

void BannerLoads::RealTimeMarquee1DrawItem(int, QImage &bitmap) const
{
    // QImage::copy makes a deep copy, so whatever the marquee does to its bitmap never reaches
    // m_image3.
    bitmap = m_image3.copy();
}

} // namespace velkor
