#pragma once
// The account statement tab "Cari Ekstre": the movements of the session customer's account in the
// server's order, with the running balance and its side that the client adds. An invoice or a
// collection/payment line opens its document ("Hareket İncele" or a double-click).
//
// Every show of the tab reloads the statement in the background; a show while a load runs is
// remembered and loaded after it, so one load at a time writes the statement.

#include "common/linkcheck.h"
#include "ui/tablescreen.h"

class QAction;
class QMenu;

namespace velkor {

class BackgroundLoad;
class Session;

class StatementScreen : public TableScreen
{
    Q_OBJECT
public:
    explicit StatementScreen(Session &session, QWidget *parent = nullptr);

    // The tab's show: reloads the statement of the session customer.
    void sccariekstreShow();
    // "Hareket İncele": the detail window of the focused line's document, when it has one.
    void H1Click();
    void cxGridDBTableView4DblClick();

    BackgroundLoad &ekstreYukleme() const { return host().loader(); }
    BackgroundLoad &ayrintiYukleme() const { return *m_ayrintiYukleme; }
    // The pause between link-check attempts (tests shorten it).
    void setLinkPause(Pause pause);

    QMenu *popekstre = nullptr;
    QAction *H1 = nullptr;

protected:
    void shown() override;

private:
    Session &m_session;
    BackgroundLoad *m_ayrintiYukleme; // an invoice's or a collection's detail
    Pause m_pause = defaultPause;
};

} // namespace velkor
