#include "account/accountwarning.h"

#include "link/connection.h"
#include "link/servermethodsclient.h"
#include "link/session.h"

#include <QCoreApplication>
#include <QLabel>
#include <QThread>

#include <memory>

namespace velkor {

CariBakiyeUyarisi::CariBakiyeUyarisi(Session &session, QLabel *lbluyarbakiye, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_label(lbluyarbakiye)
{}

CariBakiyeUyarisi::~CariBakiyeUyarisi() = default;

void CariBakiyeUyarisi::CariBakiyeUyariBak()
{
    // Everything the thread needs is taken here: its own connection and the customer number.
    std::shared_ptr<DataSnapConnection> link = m_session.bagc.Clone();
    const int carino = m_session.record().CARINO();
    QPointer<CariBakiyeUyarisi> self(this);
    ++m_running;
    QThread *thread = QThread::create([self, link, carino, pause = m_pause] {
        std::optional<QString> AL;
        if (BaglantiKontrol(*link, 0, pause)) {
            try {
                TServerMethods1Client client(*link);
                AL = client.CariVadeGunGecmismiBul(carino);
            } catch (...) {
                // A passing fault of the check says nothing about the account: the last known
                // warning stays.
                AL.reset();
            }
        }
        link->close();
        // Handed over to the UI thread in the order the checks finish; dropped there when the
        // warning is gone by then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, AL, carino] {
                if (self)
                    self->teslimAl(AL, carino);
            },
            Qt::QueuedConnection);
    });
    thread->setObjectName(QStringLiteral("CariBakiyeUyariBak"));
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void CariBakiyeUyarisi::teslimAl(const std::optional<QString> &AL, int carino)
{
    --m_running;
    // The warning of a customer the session no longer acts for never reaches the label.
    if (AL && m_label && carino == m_session.record().CARINO())
        m_label->setText(*AL);
    emit checked();
}

void CariBakiyeUyarisi::cariDegisti()
{
    if (m_label)
        m_label->clear();
}

} // namespace velkor
