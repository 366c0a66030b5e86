#pragma once
// The request form "Velkor Otomotiv B2B Programı İstek Formu": shown when the server does not know
// this machine. It shows the service's web page on which the user asks for access for this
// computer; the page talks to the service itself. "Kapat" closes it, and the login then ends the
// process.

#include <QDialog>
#include <QString>
#include <QUrl>

class QPushButton;
class QWebEngineView;

namespace velkor {

class Tformistekyeni : public QDialog
{
    Q_OBJECT
public:
    explicit Tformistekyeni(QWidget *owner = nullptr);

    // The form's page for machine `makineId` at the service's web address `webAdresi`
    // (plain HTTP; a missing "http://" or closing "/" is added): "formmailgonder.aspx" with
    // carino 0, kullanici one blank and id the machine id.
    static QUrl IstekAdresi(const QString &webAdresi, const QString &makineId);

    // Points the web view at `adres`.
    void Ac(const QUrl &adres);
    // The address the web view was last told to open.
    QUrl acilanAdres() const { return m_adres; }

    void Button1Click();

    QWebEngineView *sitem = nullptr;
    QPushButton *Button1 = nullptr;

private:
    QUrl m_adres;
};

// Shows the request form for this computer (machine id from BilgisayarIdAl) modally and returns
// when it is closed. The caller ends the process.
void IstekFormuAc(const QString &webAdresi, QWidget *owner = nullptr);

} // namespace velkor
