#pragma once
// The request form "Velkor Otomotiv B2B Programı İstek Formu": shown when the server does not know
// this machine. It shows the service's web page on which the user asks for access for this
// computer; the page talks to the service itself. "Kapat" closes it, and the login then ends the
// process.
//
// The window is the only user of the web engine, by far the largest library the client would load:
// it lives in its own small library (velkor-requestform), which the client loads only when the form
// opens (app/login/requestform.h), so that the login appears without the web engine loaded.

#include <QDialog>
#include <QString>
#include <QUrl>

class QPushButton;
class QWebEngineView;

#if defined(VELKOR_REQUESTFORM_LIBRARY)
#define VELKOR_REQUESTFORM_EXPORT Q_DECL_EXPORT
#else
#define VELKOR_REQUESTFORM_EXPORT Q_DECL_IMPORT
#endif

namespace velkor {

class VELKOR_REQUESTFORM_EXPORT Tformistekyeni : public QDialog
{
    Q_OBJECT
public:
    explicit Tformistekyeni(QWidget *owner = nullptr);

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

} // namespace velkor

// The library's entry, looked up by name when the library is loaded: shows the form at `adres`
// modally over `owner` and returns when it is closed.
extern "C" VELKOR_REQUESTFORM_EXPORT void velkor_istek_formu_goster(const QUrl *adres, QWidget *owner);
