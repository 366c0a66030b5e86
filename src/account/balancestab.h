#pragma once
// The main window's "Bakiyeler" tab: every show puts a fresh balances view of the session
// customer over the whole tab, loading at once (nothing of a previous customer can stay); leaving
// the tab frees it.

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

    // The view while the tab is shown; none otherwise.
    Tbakiyesiparisler *benimbakiyesiparisler() const;

    void sTabbakiyelerShow();
    void sTabbakiyelerHide();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Session &m_session;
    QPointer<Tbakiyesiparisler> m_view;
};

} // namespace velkor
