#pragma once
// The request form "Velkor Otomotiv B2B Programı İstek Formu": shown when the server does not know
// this machine. It shows the service's web page on which the user asks for access for this
// computer; the page talks to the service itself. "Kapat" closes it, and the login then ends the
// process.
//
// The window is the only user of the web engine, by far the largest library the client would load
// (with the GL stack it needs set up before the application object exists): it runs as its own
// small program, velkor-requestform, which the client starts when the form opens
// (app/login/requestform.h), so that the login appears without any of that loaded.
//
// The window has no address bar: it stays on the form. Its page goes only to addresses of the
// form's own scheme, host and port; a link to anywhere else that the person clicks opens in the
// system's browser (through the services seam), and a script that leads elsewhere, or clicks such a
// link itself, goes nowhere.
// Nothing is downloaded.

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>

class QPushButton;
class QWebEngineView;

namespace velkor {

// Whether `url` is on the form's own site: the same scheme, host and port as `form`.
bool formunSitesinde(const QUrl &form, const QUrl &url);

// The form's page: its main frame stays on the form's site.
class IstekFormuSayfasi : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit IstekFormuSayfasi(QObject *parent = nullptr);

    // The form's address; its site is where the page may go.
    void setFormAdresi(const QUrl &adres) { m_form = adres; }
    // The person has just clicked or typed in the page: a link to another site that follows at
    // once is theirs, not a script's.
    void kullaniciEtkilesti() { m_sonEtkilesim.start(); }

    // Shows the window's own page (the Turkish one for a form that cannot be had).
    void kendiSayfasiniGoster(const QString &html);

    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    // Asks the system's browser for `url` when the person has just acted in the page, and at most
    // once a second: a page's script that clicks links itself opens nothing.
    void tarayicidaAc(const QUrl &url);

    QUrl m_form;
    bool m_kendiSayfasi = false;
    QElapsedTimer m_sonAcilan;
    QElapsedTimer m_sonEtkilesim;
};

class Tformistekyeni : public QDialog
{
    Q_OBJECT
public:
    explicit Tformistekyeni(QWidget *owner = nullptr);

    // Points the web view at `adres`.
    void Ac(const QUrl &adres);
    // The address the web view was last told to open.
    QUrl acilanAdres() const { return m_adres; }

    void Button1Click();

    // When the page cannot be had (its host is down or unknown, or it answers with an error
    // status), the view shows a Turkish page of its own instead of the browser's English one, with
    // a link to try again. Empty while the page is fine.
    QString hataMetni() const { return m_hata; }
    // The page shown then, for `why` (a text of common/networkerrors.h) and the form's address.
    static QString HataSayfasi(const QString &why, const QUrl &adres);

    QWebEngineView *sitem = nullptr;
    IstekFormuSayfasi *sayfa = nullptr;
    QPushButton *Button1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QUrl m_adres;
    QString m_hata;
};

} // namespace velkor
