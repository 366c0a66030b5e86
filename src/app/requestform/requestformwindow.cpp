/*
 * Hosts the request form's web page in a dialog and keeps its main frame on the form's site. Ac
 * stores the address in both the dialog and the page and then loads it. The page's
 * acceptNavigationRequest allows same-site addresses and one data page of its own, and it hands
 * clicked outside links to tarayicidaAc. The dialog filters application-wide input, so clicks and
 * keys inside the view stamp the page's interaction timer, which tarayicidaAc requires. A failed
 * load of the form address is turned into a Turkish message, kept in m_hata and shown as the
 * dialog's own page.
 */
#include "app/requestform/requestformwindow.h"

#include "common/networkerrors.h"
#include "common/services.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>

namespace velkor {
namespace {

// The constructor centres the window with these same values, so both places change together.
constexpr int kGenislik = 780;
constexpr int kYukseklik = 555;

bool webAdresi(const QUrl &url)
{
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https");
}

int portOf(const QUrl &url)
{
    // Fills in the scheme's default port, so an https address with an explicit :443 and one
    // without compare equal; any other scheme gives -1.
    return url.port(url.scheme() == u"https" ? 443 : url.scheme() == u"http" ? 80 : -1);
}

} // namespace

bool formunSitesinde(const QUrl &form, const QUrl &url)
{
    // The host is compared without regard to case, but the scheme must match, so an http form does
    // not admit the https address of the same host. An invalid or non-web form address admits
    // nothing.
    return webAdresi(form) && url.isValid() && url.scheme() == form.scheme() &&
        url.host().compare(form.host(), Qt::CaseInsensitive) == 0 && portOf(url) == portOf(form);
}

IstekFormuSayfasi::IstekFormuSayfasi(QObject *parent)
    : QWebEnginePage(parent)
{
    // A link that asks for a new window: the person's own browser opens it, when it is a web address.
    connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &request) {
        // Only a request that the engine marks as user-initiated and that points to http or https
        // is passed on, and tarayicidaAc still demands recent input.
        if (request.isUserInitiated() && webAdresi(request.requestedUrl()))
            tarayicidaAc(request.requestedUrl());
    });
    // The form never downloads anything.
    connect(profile(), &QWebEngineProfile::downloadRequested, this, [this](QWebEngineDownloadRequest *download) {
        // The signal comes from the profile rather than the page, so only downloads that belong to
        // this page are cancelled.
        if (download->page() == this)
            download->cancel();
    });
}

void IstekFormuSayfasi::kendiSayfasiniGoster(const QString &html)
{
    // The flag must be set before setHtml, because the engine asks acceptNavigationRequest about
    // the resulting data address and the flag lets exactly that one through.
    m_kendiSayfasi = true;
    setHtml(html);
}

bool IstekFormuSayfasi::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // Subframes are not restricted; only the main frame is kept on the site.
    if (!isMainFrame || formunSitesinde(m_form, url))
        return true;
    // The window's own page (a data address) once, when the window itself shows it.
    if (m_kendiSayfasi && url.scheme() == u"data") {
        // The flag is used up here, so a later data address that the page opens by itself is
        // refused.
        m_kendiSayfasi = false;
        return true;
    }
    // Navigations elsewhere that are not link clicks are refused silently; only a clicked web link
    // is offered to the browser.
    if (type == NavigationTypeLinkClicked && webAdresi(url))
        tarayicidaAc(url);
    return false;
}

void IstekFormuSayfasi::tarayicidaAc(const QUrl &url)
{
    // For example, a click 1.5 s ago passes and one 2.5 s ago does not; a second opening within 1
    // s of the last is then dropped, so one click cannot open several tabs.
    if (!m_sonEtkilesim.isValid() || m_sonEtkilesim.elapsed() > 2000)
        return;
    if (m_sonAcilan.isValid() && m_sonAcilan.elapsed() < 1000)
        return;
    m_sonAcilan.start();
    services().openWithSystem(url.toString(QUrl::FullyEncoded));
}

Tformistekyeni::Tformistekyeni(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Velkor Otomotiv B2B Programı İstek Formu"));
    resize(kGenislik, kYukseklik);

    sitem = new QWebEngineView(this);
    sitem->setObjectName(QStringLiteral("sitem"));
    // The page is parented to the view and is destroyed with it.
    sayfa = new IstekFormuSayfasi(sitem);
    sitem->setPage(sayfa);
    // The page's input reaches widgets inside the view: the person's clicks and keys are seen here.
    qApp->installEventFilter(this);
    // The browser's own menu and error pages are English: neither is shown.
    sitem->setContextMenuPolicy(Qt::NoContextMenu);
    sitem->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // Only loads of the form address itself count. A success clears the error text, and the Tekrar
    // Dene link loads that same address, so a successful retry clears it too.
    connect(sayfa, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && info.url() == m_adres)
            m_hata.clear();
        if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || info.url() != m_adres)
            return;
        const int code = info.errorCode();
        QString why;
        // HTTP failures keep the text of their status code; the engine's network error codes are
        // grouped into a few NetFailure kinds, and unlisted codes fall to Other.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
            why = httpStatusText(code);
        } else {
            switch (code) {
            case -3: // the load was replaced by another: nothing failed
                return;
            case -102:
                why = netFailureText(NetFailure::Refused);
                break;
            case -105:
            case -137:
                why = netFailureText(NetFailure::HostNotFound);
                break;
            case -7:
            case -118:
                why = netFailureText(NetFailure::TimedOut);
                break;
            case -100:
            case -101:
            case -324:
                why = netFailureText(NetFailure::Closed);
                break;
            default:
                why = netFailureText(NetFailure::Other);
                break;
            }
        }
        m_hata = why;
        // The error page goes in through the page's one-shot data permission, because
        // acceptNavigationRequest would refuse a data address otherwise.
        sayfa->kendiSayfasiniGoster(HataSayfasi(why, m_adres));
    });

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("altBar"));
    Button1 = new QPushButton(QStringLiteral("Kapat"), bar);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Not auto-default, so Enter does not press Kapat through the dialog's default-button
    // handling.
    Button1->setAutoDefault(false);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 6, 8, 6);
    barLayout->addStretch(1);
    barLayout->addWidget(Button1);
    connect(Button1, &QPushButton::clicked, this, &Tformistekyeni::Button1Click);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sitem, 1);
    layout->addWidget(bar);

    // Centred on the owner's screen, or on the primary screen when there is no owner; with no
    // screen at all the window keeps the system's placement.
    QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(kGenislik / 2, kYukseklik / 2));
    }
}

QString Tformistekyeni::HataSayfasi(const QString &why, const QUrl &adres)
{
    // Both inserted texts are HTML-escaped, and the retry link points at the form address, which
    // acceptNavigationRequest allows as same-site.
    return QStringLiteral("<!DOCTYPE html><html lang=\"tr\"><head><meta charset=\"utf-8\">"
                          "<title>İstek Formu</title></head>"
                          "<body style=\"font-family: Tahoma, sans-serif; margin: 40px; color: #333;\">"
                          "<h2 style=\"color: #B00000;\">İstek formu açılamadı</h2>"
                          "<p>%1</p>"
                          "<p>İnternet bağlantınızı kontrol ediniz. Sorun sürerse Velkor Otomotiv ile "
                          "iletişime geçiniz.</p>"
                          "<p><a href=\"%2\">Tekrar Dene</a></p></body></html>")
        .arg(why.toHtmlEscaped(), adres.toString(QUrl::FullyEncoded).toHtmlEscaped());
}

void Tformistekyeni::Ac(const QUrl &adres)
{
    m_adres = adres;
    // The page must know the form address before the load, or the first navigation would be judged
    // against an empty site and refused.
    sayfa->setFormAdresi(adres);
    sitem->load(adres);
}

bool Tformistekyeni::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    // Presses, releases, key presses and touch starts count as the person acting.
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::KeyPress ||
        t == QEvent::TouchBegin) {
        auto *w = qobject_cast<QWidget *>(watched);
        // Input is delivered to widgets inside the view, so its descendants count as well.
        if (w && (w == sitem || sitem->isAncestorOf(w)))
            sayfa->kullaniciEtkilesti();
    }
    // Events are only observed here; passing them on leaves their delivery unchanged.
    return QDialog::eventFilter(watched, event);
}

void Tformistekyeni::Button1Click()
{
    close();
}

} // namespace velkor
