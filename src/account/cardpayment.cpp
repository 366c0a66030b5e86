#include "account/cardpayment.h"

#include "common/chromepath.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/urlcoding.h"
#include "link/backgroundload.h"
#include "link/servermethodsclient.h"
#include "link/session.h"

#include <QShowEvent>
#include <QTimer>

namespace velkor {

QString OdemeSayfasiAdresi(const QString &host, int carino, const QString &cariAdi, const QString &durum)
{
    return QStringLiteral("https://") + host + QStringLiteral("/zelvankart.html?carino=") + QString::number(carino) +
        QStringLiteral("&sube=MERKEZ&firmasi=") + UrlKodla(cariAdi) + QStringLiteral("&bakiye=") + UrlKodla(durum);
}

CardPaymentScreen::CardPaymentScreen(Session &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_durumYukleme(new BackgroundLoad(this))
{
    // The tab's own message stands for every failure: no connection box besides it.
    m_durumYukleme->setLinkFailure(LinkFailure::Silent);
    chromeYolu = [] { return ChromeYolu(); };
    setObjectName(QStringLiteral("ss"));
}

void CardPaymentScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Right after the tab change, not inside it: the flow may show a box and change the tab.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, &CardPaymentScreen::ssShow);
}

void CardPaymentScreen::CariDurumAl(std::function<void(const QString &)> sonra)
{
    // Quietly on a clone in the background: the tab stays usable while the status comes; a dead
    // link, a raised call or no answer all come back as an empty status.
    m_durumYukleme->setLinkPause(m_pause);
    auto durum = std::make_shared<QString>();
    m_durumYukleme->request<QString>(
        m_session.bagc,
        [carino = m_session.record().CARINO()](TServerMethods1Client &c, QString &out) {
            out = c.CariDurumVer(carino);
        },
        [durum](QString &out) { *durum = out; },
        [durum, sonra = std::move(sonra)](const LoadOutcome &) { sonra(*durum); });
}

void CardPaymentScreen::ssShow()
{
    CariDurumAl([this](const QString &durum) { devamEt(durum); });
}

void CardPaymentScreen::devamEt(const QString &durum)
{
    if (durum.isEmpty()) {
        MesajGoster(kBaglantiHatasi, Msg::Error, Msg::set(Msg::Ok), Msg::Ok);
        emit stockPageRequested();
        emit handled();
        return;
    }
    const QString adres =
        OdemeSayfasiAdresi(m_session.bagc.hostName(), m_session.record().CARINO(), m_session.record().CariAdi(), durum);
    const QString chrome = (chromeYolu ? chromeYolu() : QString()).trimmed();
    if (chrome.isEmpty())
        MesajGoster(kChromeYok, Msg::Warning, Msg::set(Msg::Ok), Msg::Ok);
    else
        services().startProgramMaximised(chrome, {adres});
    emit handled();
}

} // namespace velkor
