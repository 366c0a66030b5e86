#pragma once
// The balloons: the counts in the corners of five main tabs, fetched in one call (BalonGetir).
// Each row of the answer carries, by position, the basket lines, new products, campaign products,
// announcements and open-order balances; every row writes the five captions in that order, so the
// last row's counts stay. An answer without rows changes nothing, and neither does an answer for a
// customer the session no longer acts for.

#include "common/linkcheck.h"
#include "link/backgroundload.h"
#include "link/records/tsonucbilgisi.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <exception>
#include <functional>

namespace velkor {

class CountTabWidget;
class DataSnapConnection;
class LocalTable;

// The captions a row of the answer writes: "N=Sepet", "N=Yeni Stoklar", "N=Kampanyalı",
// "N=Duyurular", "N=Bakiyeler". The first four are whole numbers; the fifth is a floating-point
// value written in its shortest form (3.0 gives "3").
QStringList balloonCaptions(const LocalTable &answer, int row);

// The tabs the balloons are written on, in the order of the answer's values.
struct BalloonTabs
{
    CountTabWidget *tabs = nullptr;
    QList<QWidget *> pages; // ssepet, syeniler, skampanyali, sTabSheetduyuru, sTabbakiyeler
};

class Balloons : public QObject
{
    Q_OBJECT
public:
    Balloons(BalloonTabs tabs, QObject *parent = nullptr);
    ~Balloons() override;

    void setLinkPause(Pause pause);

    // Fetches the counts in the background with a copy of the session record and writes the
    // captions on the UI thread; the server that cannot be reached shows the connection box and
    // no caption changes. `done` gets an error of the call.
    void BalonYaz(const DataSnapConnection &bagc, const TSonucBilgisi &bilgi,
                  std::function<void(std::exception_ptr)> done = {});

    // Fetches the counts again at once, apart from a BalonYaz that may be running: after a customer
    // switch. The connection box shows when the server cannot be reached; an error of the call
    // shows its text.
    void yenile(const DataSnapConnection &bagc, const TSonucBilgisi &bilgi);

    // The customer the session acts for now: counts fetched for another one are dropped.
    void setCurrentCustomer(std::function<int()> carino) { m_currentCustomer = std::move(carino); }

    // Writes every row's captions in order (the last row's stay).
    void yaz(const LocalTable &answer);

private:
    void iste(BackgroundLoad &load, const DataSnapConnection &bagc, const TSonucBilgisi &bilgi,
              BackgroundLoad::After after);

    BackgroundLoad *m_load;
    BackgroundLoad *m_yenileme;
    BalloonTabs m_tabs;
    std::function<int()> m_currentCustomer;
};

} // namespace velkor
