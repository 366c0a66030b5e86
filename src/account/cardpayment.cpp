#include "account/cardpayment.h"

#include "common/chromepath.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/urlcoding.h"
#include "server/callshapes.h"
#include "server/session.h"

#include <QShowEvent>
#include <QTimer>

namespace velkor {

QString OdemeSayfasiAdresi(const QString &host, int carino, const QString &cariAdi, const QString &durum)
{
    return QStringLiteral("https://") + host + QStringLiteral("/zelvankart.html?carino=") + QString::number(carino) +
           QStringLiteral("&sube=MERKEZ&firmasi=") + UrlKodla(cariAdi) + QStringLiteral("&bakiye=") + UrlKodla(durum);
}

CardPaymentScreen::CardPaymentScreen(Session &session, QWidget *parent)
    : QWidget(parent), m_session(session)
{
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

QString CardPaymentScreen::CariDurumAl()
{
    QString durum;
    try {
        ClonedCall(
            m_session.bagc, LinkMessage::Quiet,
            [&](TServerMethods1Client &c) { durum = c.CariDurumVer(m_session.record().CARINO()); }, m_pause);
    } catch (...) {
        durum.clear();
    }
    return durum;
}

void CardPaymentScreen::ssShow()
{
    const QString durum = CariDurumAl();
    if (durum.isEmpty()) {
        MesajGoster(kBaglantiHatasi, Msg::Error, Msg::set(Msg::Ok), Msg::Ok);
        emit stockPageRequested();
        emit handled();
        return;
    }
    const QString adres = OdemeSayfasiAdresi(m_session.bagc.hostName(), m_session.record().CARINO(),
                                             m_session.record().CariAdi(), durum);
    const QString chrome = (chromeYolu ? chromeYolu() : QString()).trimmed();
    if (chrome.isEmpty())
        MesajGoster(kChromeYok, Msg::Warning, Msg::set(Msg::Ok), Msg::Ok);
    else
        services().startProgramMaximised(chrome, {adres});
    emit handled();
}

} // namespace velkor
