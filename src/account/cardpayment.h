#pragma once
// The card-payment tab "Sanal Pos" (`ss`): it has no content of its own. Showing it asks the
// server for the customer's account status (CariDurumVer) and opens the distributor's payment
// page for this customer in the installed Chrome browser, maximised, outside the client. Without
// a status (server down, a failing call, an empty answer) it says so and goes back to the stock
// tab; without Chrome it warns and stays.

#include "common/linkcheck.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace velkor {

class BackgroundLoad;
class Session;

// The payment page for a customer: "https://<host>/zelvankart.html?carino=N&sube=MERKEZ&firmasi=
// <name>&bakiye=<status>", the name and the status encoded as query values.
QString OdemeSayfasiAdresi(const QString &host, int carino, const QString &cariAdi, const QString &durum);

inline const QString kBaglantiHatasi = QStringLiteral("Bağlantı Hatası \r\nLütfen Sonra Tekrar Deneyiniz !");
inline const QString kChromeYok =
    QStringLiteral("Sisteminiz Güvenli Değil\r\nÖdeme Alamıyoruz !\r\nLütfen Windows'u güncelleyiniz");

class CardPaymentScreen : public QWidget
{
    Q_OBJECT
public:
    explicit CardPaymentScreen(Session &session, QWidget *parent = nullptr);

    // The tab was shown: status (in the background), then address and browser; `handled` follows.
    void ssShow();
    // Asks for the customer's account status in the background and hands it to `sonra` on the UI
    // thread; empty on any failure (a dead link, a raised call, no answer).
    void CariDurumAl(std::function<void(const QString &)> sonra);

    // Where the browser is; ChromeYolu by default (tests answer it).
    std::function<QString()> chromeYolu;
    // The pause between link-check attempts (tests shorten it).
    void setLinkPause(Pause pause) { m_pause = std::move(pause); }

signals:
    // The stock tab should be the active page again.
    void stockPageRequested();
    // A show has been handled (for tests and the screenshot tool).
    void handled();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void devamEt(const QString &durum);

    Session &m_session;
    BackgroundLoad *m_durumYukleme;
    Pause m_pause = defaultPause;
};

} // namespace velkor
