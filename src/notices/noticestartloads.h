#pragma once
// The notices' share of the start loads and of a push's reload: the scrolling text, the three
// banners, the opening-advert count and the balloons, in that order, then (after the whole run)
// the opening adverts themselves. The main window hands over the controls they fill and decides
// where the steps stand among the others.

#include "link/startloads.h"
#include "notices/balloons.h"
#include "notices/banners.h"

#include <QObject>

class QWidget;

namespace velkor {

class MainView;

// Step names.
inline constexpr const char *kKayanYaziAl = "KayanYaziAl";
inline constexpr const char *kBannerREsimAl = "BannerREsimAl";
inline constexpr const char *kBannerREsimAlUst = "BannerREsimAlUst";
inline constexpr const char *kBannerREsimAlAlt = "BannerREsimAlAlt";
inline constexpr const char *kAcilisReklamAdetAl = "AcilisReklamAdetAl";
inline constexpr const char *kBalonYaz = "BalonYaz";

// The main window's controls the notices fill.
struct NoticePlaces
{
    BannerPlaces banners;
    BalloonTabs balloons;
    QWidget *announcements = nullptr; // its tab shows the advert count
};

class NoticeLoads : public QObject
{
    Q_OBJECT
public:
    NoticeLoads(MainView &view, NoticePlaces places, QObject *parent = nullptr);
    ~NoticeLoads() override;

    // Appends the notices' steps to `loads`, in order: KayanYaziAl, BannerREsimAl,
    // BannerREsimAlUst, BannerREsimAlAlt, AcilisReklamAdetAl, BalonYaz. Each asks the server in
    // the background (a clone of the session's connection, a copy of its record, the pause of
    // `loads`) and fills its controls on the UI thread.
    void addStartLoads(StartLoads &loads);

    // The number of opening adverts the server reported last (0 before, and after a failed count).
    int advertCount() const { return m_advertCount; }
    void setAdvertCount(int count) { m_advertCount = count; }

    // Shows the opening adverts (nothing while the count is 0) with the main window's search-key
    // actions; when a modal window is open (a dialog the user is working in, such as the order
    // confirmation), once the last one has closed. While a showing waits, a later one is the same.
    void showAdverts();

    // Fetches the balloons again at once (after a customer switch).
    void reloadBalloons();

private:
    MainView &m_view;
    NoticePlaces m_places;
    BannerLoads *m_banners;
    Balloons *m_balloons;
    int m_advertCount = 0;
};

} // namespace velkor
