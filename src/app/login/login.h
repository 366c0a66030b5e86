#pragma once
// The login dialog `Tgirisform`, shown modally before the main window. It looks up the external
// IP, asks the server for the account registered under this machine's id (`BuyukGetir`), compares
// the typed user name and password with it and applies the gates: another client version goes to
// the update window, an unknown machine to the request form, a representative to the customer
// choice. It ends with the OK result only after a successful login; every other way out ends the
// process (through the services seam) or leaves the dialog without OK.

#include "app/login/externalip.h"
#include "app/login/loginhooks.h"
#include "common/machinefacts.h"
#include "link/connectionsettings.h"
#include "link/records/tsonucbilgisi.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velkor {

class BusyIndicator;
class DataSnapConnection;

inline const QString kGirisBaslik = QStringLiteral("Giriş");
inline const QString kKullaniciAdiGirin = QStringLiteral("Lütfen kullanıcı adını giriniz !");
inline const QString kSifreGirin = QStringLiteral("Lütfen kullanıcı şifresini giriniz !");
inline const QString kIpAlinamadi = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyiniz !");
inline const QString kBaglantiKurulamadi = QStringLiteral("Bağlantı Kurulamadı !");
inline const QString kGirisHatali = QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !");
inline const QString kBaglaniyor = QStringLiteral("Bağlanıyor...");
inline const QString kGirisTamam = QStringLiteral("Giriş!");

inline constexpr int kGirisGenislik = 368;
inline constexpr int kGirisYukseklik = 550;

class Tgirisform : public QDialog
{
    Q_OBJECT
public:
    // FormCreate: computes the machine id and reads ayar.ini (both from `facts`, whose data folder
    // holds the file). `bagim` and `Bilgim` belong to the caller and must outlive the dialog;
    // `Bilgim` is filled in place.
    Tgirisform(DataSnapConnection &bagim, TSonucBilgisi &Bilgim, QWidget *parent = nullptr,
               const MachineFacts &facts = machineFacts());
    ~Tgirisform() override;

    // ---- dialog state
    QString idsi;
    DataSnapConnection &bagim;
    TSonucBilgisi &Bilgim;

    // ---- controls
    QLabel *Label1 = nullptr; // " Kullanıcı Adı:"
    QLineEdit *adi = nullptr;
    QLabel *Label2 = nullptr; // " Şifre:"
    QLineEdit *sifre = nullptr;
    QCheckBox *benihatirla = nullptr;
    QPushButton *Button1 = nullptr; // "Giriş"
    QPushButton *Button2 = nullptr; // "Vazgeç"
    BusyIndicator *RxGIFAnimator1 = nullptr;
    QLabel *Label3 = nullptr; // the distributor's contact text

    // ---- what the dialog reaches out to (replaceable by tests)
    GirisKancalari kancalar = varsayilanGirisKancalari();
    DisIpAyarlari disIp = disIpAyarlari();
    // The system's hand (stop) sound before the empty-field warnings.
    std::function<void()> elSesi;

    // The settings file this dialog reads and writes.
    QString ayarDosyasi() const { return m_ayarDosyasi; }
    void AyarOku();
    void AyarKaydet();

    void Button1Click();
    void Button2Click();
    void Devamet(const QString &disIp);

    // The server step, run on a worker: the quiet link check on a clone of the connection (made
    // from `bagimAyarlari`, the settings of `bagim`), the
    // account for `idsi` copied into `bilgi`, then the machine facts and a second IP lookup.
    // False when the link cannot be opened, the call fails (its message is shown) or the server
    // sends no account. `bilgi` is only written on success.
    static bool BilgiGetir(const ConnectionSettings &bagimAyarlari, const QString &idsi, TSonucBilgisi &bilgi,
                           const MachineFacts &facts, const DisIpAyarlari &disIp, const IptalBayragi &iptal);

    // True while a login started by Button1 has not come back to the dialog.
    bool girisSuruyor() const { return m_suruyor; }

signals:
    // A login attempt has come to its end on the UI thread (whatever the outcome).
    void girisBitti();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void done(int result) override;

private:
    bool m_ayarUyarildi = false; // the user has been told that ayar.ini cannot be written
    bool adiKeyDown();
    bool sifreKeyDown();
    void bosAlanUyarisi(const QString &text, QLineEdit *field);
    void Kapilar(bool basarili, const TSonucBilgisi &bilgi);
    void YeniSurumIndir();
    void IstekFormuAc();
    bool CariSecimiAc();
    void girisiGeriVer(QLineEdit *focus);
    void bitir();

    const MachineFacts &m_facts;
    QString m_ayarDosyasi;
    std::shared_ptr<IptalBayragi> m_iptal = std::make_shared<IptalBayragi>();
    bool m_suruyor = false;
};

} // namespace velkor
