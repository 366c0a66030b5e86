#pragma once
// The overdue warning of the basket tab: whenever the tab is shown, the server is asked on a
// thread of its own, over a connection of its own, whether the customer has payments past their
// term (CariVadeGunGecmismiBul); its text goes into the red label `lbluyarbakiye`, and an empty
// text clears it.
//
// A server that cannot be reached or a call that raises leaves the label as it is: the last known
// warning stays. Several checks may run at once: the one that finishes last sets the text. A check
// of a customer the session no longer acts for is dropped, and a customer switch clears the label.

#include "common/linkcheck.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QLabel;

namespace velkor {

class Session;

class CariBakiyeUyarisi : public QObject
{
    Q_OBJECT
public:
    CariBakiyeUyarisi(Session &session, QLabel *lbluyarbakiye, QObject *parent = nullptr);
    ~CariBakiyeUyarisi() override;

    // Starts one check (the connection is cloned and the customer number taken here).
    void CariBakiyeUyariBak();

    // The session acts for another customer: the previous one's warning goes.
    void cariDegisti();

    // Checks started and not yet handed back.
    int running() const { return m_running; }
    // The pause between link-check attempts (tests shorten it).
    void setLinkPause(Pause pause) { m_pause = std::move(pause); }

signals:
    // A check has ended (the label may have changed).
    void checked();

private:
    // On the UI thread: the text a check found, or nothing when the server could not be reached.
    void teslimAl(const std::optional<QString> &AL, int carino);

    Session &m_session;
    QPointer<QLabel> m_label;
    Pause m_pause = defaultPause;
    int m_running = 0;
};

} // namespace velkor
