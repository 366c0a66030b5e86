#include "basket/basket.h"

#include "basket/basketcolumns.h"
#include "server/backgroundload.h"
#include "server/servermethodsclient.h"
#include "server/session.h"

namespace velkor {

BasketScreen::BasketScreen(Session &session, QWidget *parent)
    : TableScreen(QStringLiteral("ssepet"), QStringLiteral("sepet"), QStringLiteral("cxGrid2"), SepetKolonlari(),
                  QStringLiteral("Sepet"), parent)
    , m_session(session)
    , m_sepetYukleme(new BackgroundLoad(this))
{
    connect(m_sepetYukleme, &BackgroundLoad::busyChanged, this, &TableScreen::setBusy);
}

void BasketScreen::SepetAl()
{
    m_sepetYukleme->requestTable(
        m_session.bagc, QStringLiteral("sepet"),
        [carino = m_session.record().CARINO()](TServerMethods1Client &c, LocalTable &t) { c.SepetVer2(carino, t); },
        [this](std::shared_ptr<LocalTable> t) { showTable(std::move(t)); });
}

} // namespace velkor
