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
    QPushButton *Button1 = nullptr;

private:
    QUrl m_adres;
    QString m_hata;
};

} // namespace velkor
