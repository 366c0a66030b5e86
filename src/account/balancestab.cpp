/*
 * Gives the "Bakiyeler" tab a fresh balances view on each non-spontaneous show and deletes it on
 * each such hide. A show first drops any old view, builds a Tbakiyesiparisler from the session's
 * connection and a copy of its record, applies the tab's rules for the customer type, embeds it,
 * adds it to the margin-free layout and loads at once. `m_view` is a QPointer, so it reads null
 * once the view is gone.
 */
#include "account/balancestab.h"

#include "account/balances.h"
#include "link/session.h"

#include <QHideEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velkor {

BakiyelerSekmesi::BakiyelerSekmesi(Session &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("sTabbakiyeler"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

BakiyelerSekmesi::~BakiyelerSekmesi() = default;

Tbakiyesiparisler *BakiyelerSekmesi::benimbakiyesiparisler() const
{
    return m_view.data();
}

void BakiyelerSekmesi::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from the task bar is no new show of the tab.
    if (!event->spontaneous())
        sTabbakiyelerShow();
}

void BakiyelerSekmesi::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        sTabbakiyelerHide();
}

void BakiyelerSekmesi::sTabbakiyelerShow()
{
    // Dropping the old view first means a second show without a hide never leaves two views in the
    // layout.
    sTabbakiyelerHide();
    auto *w = new Tbakiyesiparisler(m_session.bagc, m_session.copy(), this);
    m_view = w;
    // The rules go in before BakiyeAlalim, because column visibility must be set before loading.
    w->KurallariUygula(BakiyeKurallariniBul(m_session.record().MusteriTipi(), BakiyeYeri::Sekme));
    w->embedInTab();
    layout()->addWidget(w);
    w->BakiyeAlalim();
    w->show();
}

void BakiyelerSekmesi::sTabbakiyelerHide()
{
    // A QPointer that is already null gives null here, and deleting null does nothing, so hiding
    // twice is harmless.
    delete m_view.data();
    m_view = nullptr;
}

} // namespace velkor
