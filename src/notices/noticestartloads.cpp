/*
 * Supplies the notice steps for a start-load run and shows the opening adverts afterwards. Each
 * step is wrapped in a StartStep that reads the run's link pause and the session connection only
 * when it runs. The advert-count step fills m_advertCount, which showAdverts reads later, either
 * at once or after one named polling timer sees no modal window open.
 */
#include "notices/noticestartloads.h"

#include "link/backgroundload.h"
#include "link/session.h"
#include "notices/openingadverts.h"
#include "notices/searchkey.h"
#include "ui/mainview.h"

#include <QApplication>
#include <QTimer>

namespace velkor {

NoticeLoads::NoticeLoads(MainView &view, NoticePlaces places, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_places(std::move(places))
    , m_banners(new BannerLoads(m_places.banners, this))
    , m_balloons(new Balloons(m_places.balloons, this))
{
    setObjectName(QStringLiteral("duyurular"));
    m_banners->setObjectName(QStringLiteral("afisler"));
    m_balloons->setObjectName(QStringLiteral("balonlar"));
    // The customer number is read from the session record at each call, so the balloons follow a
    // customer switch; the view must outlive this object.
    m_balloons->setCurrentCustomer([&view] { return view.session().record().CARINO(); });
}

NoticeLoads::~NoticeLoads() = default;

void NoticeLoads::addStartLoads(StartLoads &loads)
{
    // The steps capture `loads` by reference, so it must outlive them, and its linkPause is taken
    // when a step runs, not when it is added.
    auto bannerStep = [this, &loads](void (BannerLoads::*loader)(const DataSnapConnection &, LoadDone)) {
        return StartStep([this, &loads, loader](StepDone done) {
            m_banners->setLinkPause(loads.linkPause);
            (m_banners->*loader)(m_view.session().bagc, std::move(done));
        });
    };
    loads.add(QLatin1String(kKayanYaziAl), bannerStep(&BannerLoads::KayanYaziAl));
    loads.add(QLatin1String(kBannerREsimAl), bannerStep(&BannerLoads::BannerREsimAl));
    loads.add(QLatin1String(kBannerREsimAlUst), bannerStep(&BannerLoads::BannerREsimAlUst));
    loads.add(QLatin1String(kBannerREsimAlAlt), bannerStep(&BannerLoads::BannerREsimAlAlt));
    loads.add(QLatin1String(kAcilisReklamAdetAl), StartStep([this, &loads](StepDone done) {
                  BackgroundLoad &load = stepLoad(*this, QLatin1String(kAcilisReklamAdetAl), loads);
                  AcilisReklamAdetAl(load, m_view.session().bagc, m_advertCount, m_places.balloons.tabs,
                                     m_places.announcements, std::move(done));
              }));
    loads.add(QLatin1String(kBalonYaz), StartStep([this, &loads](StepDone done) {
                  m_balloons->setLinkPause(loads.linkPause);
                  m_balloons->BalonYaz(m_view.session().bagc, m_view.session().copy(), std::move(done));
              }));
}

void NoticeLoads::showAdverts()
{
    auto show = [this] {
        // m_advertCount is read when this runs, so a count refreshed during a wait is the one
        // used; a count of 0 shows nothing.
        AcilisReklamGoster(m_advertCount, m_view.dialogParent(), m_view.session().bagc, m_view.session().copy(),
                           searchKeyActions(m_view));
    };
    const QString name = QStringLiteral("acilisReklamBekleyisi");
    if (findChild<QTimer *>(name, Qt::FindDirectChildrenOnly))
        return;
    if (!QApplication::activeModalWidget()) {
        show();
        return;
    }
    auto *wait = new QTimer(this);
    wait->setObjectName(name);
    wait->setInterval(200);
    connect(wait, &QTimer::timeout, this, [wait, show] {
        if (QApplication::activeModalWidget())
            return;
        // Stopping keeps later ticks out of the adverts window's modal run. The timer lives on
        // until its deferred deletion, so its name is cleared, letting a showAdverts call during
        // that run start a new wait instead of returning at the lookup.
        wait->stop();
        wait->deleteLater();
        wait->setObjectName(QString());
        show();
    });
    wait->start();
}

void NoticeLoads::reloadBalloons()
{
    m_balloons->yenile(m_view.session().bagc, m_view.session().copy());
}

} // namespace velkor
