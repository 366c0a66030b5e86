#pragma once
// "Şifre Değiştirme İsteği" (`Tkullanicikayit`): the customer's company and user details, mostly
// filled in already, with which the user asks the distributor for a new password.
//
// On opening, the company name and the user name come from the session record and the address,
// phone and tax details are fetched in the background by the machine identifier (the link message
// when the server cannot be reached; the edits then stay empty, and an edit the user has already
// typed into is never overwritten). "Gönder" checks the nine required edits in order, then sends
// the fourteen edit texts as typed in the background; "Gönder" and closing rest until the send
// has ended. A link that cannot be opened shows the link message only; an error of the server's
// answer shows its own text. The window stays open after a send.

#include "common/linkcheck.h"
#include "link/connection.h"
#include "link/records/tsonucbilgisi.h"

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velkor {

class BackgroundLoad;

// What the window asks for; it only ever asks for a new password.
enum class TIstek { teski };

inline constexpr const char *kSifreIstegiBasligi = "Şifre Değiştirme İsteği";
inline constexpr const char *kIstekGonderildi = "İsteğiniz Gönderildi!";

class Tkullanicikayit : public QDialog
{
    Q_OBJECT
public:
    explicit Tkullanicikayit(QWidget *parent = nullptr);
    ~Tkullanicikayit() override;

    // Sets the window up on a copy of `_c`'s settings and of the session record `_b`, and starts
    // fetching the customer's details.
    void Ac(const DataSnapConnection &_c, const TSonucBilgisi &_b);

    void Button2Click(); // "Gönder": checks, then sends in the background
    void Button1Click(); // "Kapat"

    // A fetch or a send is running.
    bool isBusy() const;
    void setLinkPause(Pause pause);

    // A required edit and the warning shown when it is empty, in the order they are checked.
    struct Zorunlu
    {
        QLineEdit *edit;
        QString uyari;
    };
    QList<Zorunlu> zorunluAlanlar() const;

    TIstek durum = TIstek::teski;
    QString _idsi;
    DataSnapConnection con;
    TSonucBilgisi Bilgim;

    QLabel *lblid = nullptr;
    QLineEdit *firmaadi = nullptr;
    QLineEdit *adres1 = nullptr;
    QLineEdit *adres2 = nullptr;
    QLineEdit *ilce = nullptr;
    QLineEdit *sehir = nullptr;
    QLineEdit *telefon = nullptr;
    QLineEdit *fax = nullptr;
    QLineEdit *vd = nullptr;
    QLineEdit *vn = nullptr;
    QLineEdit *yetkili = nullptr;
    QLineEdit *kullaniciadi = nullptr;
    QLineEdit *sifre = nullptr;
    QLineEdit *mail = nullptr;
    QLineEdit *kargoambar = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button1 = nullptr;

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setSending(bool sending);

    BackgroundLoad *m_bilgiYukleme; // the customer's details
    BackgroundLoad *m_gonderme;     // the request
    bool m_sending = false;
};

} // namespace velkor
