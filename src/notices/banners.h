#pragma once
// The distributor's decoration of the main window: the right banner of the header, the strip
// above the tabs, the picture above the bottom text, and the scrolling text at the bottom. Each
// loader asks the server in the background (BackgroundLoad: a clone of the shared connection,
// the link check with its box when the server cannot be reached) and changes the controls on the
// UI thread once its answer is in.
//
// A banner arrives as a stream and the length the server reports for it. Length 0 means the
// distributor publishes nothing for that place (the place's empty action); otherwise the stream is
// read in 1024-byte chunks on the worker and used only when exactly that many bytes came, and only
// when they hold a picture the place can show (checked on the worker too): right banner any
// raster format (animated GIFs play), top strip GIF only, bottom picture BMP only and more than 10
// bytes. Anything else (a short stream, bad bytes, an error of the call) leaves the place as it
// is, without a message. The scrolling text restarts from its beginning on every load; an error
// of its call is handed to the caller.

#include "common/linkcheck.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace velkor {

class BackgroundLoad;
class DataSnapConnection;
class TGifResim;
class TMarquee;

// The controls the loaders fill, owned by the main window.
struct BannerPlaces
{
    TGifResim *GifResim1 = nullptr;      // right end of the header
    TGifResim *RxGIFAnimator2 = nullptr; // strip between the search bar and the tabs
    QWidget *Panel5 = nullptr;           // bottom panel: the picture marquee above the text
    TMarquee *RealTimeMarquee1 = nullptr;
    TMarquee *kayanyazi = nullptr;
};

// Called once when a load has ended; with the error that should end a sequence, or none.
using LoadDone = std::function<void(std::exception_ptr error)>;

// Height of the bottom panel without a picture: just the text.
inline constexpr int kBottomTextHeight = 40;

class BannerLoads : public QObject
{
    Q_OBJECT
public:
    explicit BannerLoads(BannerPlaces places, QObject *parent = nullptr);
    ~BannerLoads() override;

    void setLinkPause(Pause pause);

    void KayanYaziAl(const DataSnapConnection &bagc, LoadDone done = {});
    void BannerREsimAl(const DataSnapConnection &bagc, LoadDone done = {});
    void BannerREsimAlUst(const DataSnapConnection &bagc, LoadDone done = {});
    void BannerREsimAlAlt(const DataSnapConnection &bagc, LoadDone done = {});

    // What a loader does on the UI thread with a checked answer.
    void kayanYaziGoster(const QString &text);
    void sagBannerGoster(const QByteArray &bytes);
    void ustBannerGoster(const QByteArray &bytes);
    void ustBannerBosalt();
    void altBannerGoster(const QImage &bitmap);
    void altBannerBosalt();

    // The bottom picture as loaded last (hidden; the picture marquee draws copies of it).
    const QImage &Image3() const { return m_image3; }

    // Draws the picture marquee's one item: a copy of the bottom picture.
    void RealTimeMarquee1DrawItem(int item, QImage &bitmap) const;

private:
    BackgroundLoad *m_text;
    BackgroundLoad *m_right;
    BackgroundLoad *m_top;
    BackgroundLoad *m_bottom;
    BannerPlaces m_places;
    QImage m_image3;
};

} // namespace velkor
