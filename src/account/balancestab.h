#pragma once
// The main window's "Bakiyeler" tab: every show builds a fresh balances window for the session
// customer, embedded over the whole tab and loading at once; leaving the tab frees it.

#include <QPointer>
#include <QWidget>

namespace velkor {

class Session;
class Tbakiyesiparisler;

class BakiyelerSekmesi : public QWidget
{
    Q_OBJECT
public:
    explicit BakiyelerSekmesi(Session &session, QWidget *parent = nullptr);
    ~BakiyelerSekmesi() override;

    // The embedded window while the tab is shown; none otherwise.
    Tbakiyesiparisler *benimbakiyesiparisler() const;

    void sTabbakiyelerShow();
    void sTabbakiyelerHide();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Session &m_session;
    QPointer<Tbakiyesiparisler> m_pencere;
};

} // namespace velkor
