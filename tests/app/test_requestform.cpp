// The request form: the address it opens for this machine, the window, and "Kapat".

#include "app/login/requestform.h"
#include "app/requestform/requestformwindow.h"
#include "common/machineinfo.h"
#include "common/networkerrors.h"
#include "common/recordingservices.h"
#include "test_update_support.h"

#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace velkor;
using velkor::test::httpAnswer;
using velkor::test::LoopbackHttp;
using velkor::test::waitUntil;

namespace {

TEST(RequestFormAddress, CarinoZeroOneBlankUserAndTheMachineId)
{
    const struct
    {
        // web is the base as configured, id the machine id, url the fully encoded address
        // expected.
        const char *web, *id, *url;
    } cases[] = {
        {"http://b2b.velkor.example/", "WD12AB34",
         "http://b2b.velkor.example/formmailgonder.aspx?carino=0&kullanici=%20&id=WD12AB34"},
        {"http://b2b.velkor.example/site", "WD12AB34",
         "http://b2b.velkor.example/site/formmailgonder.aspx?carino=0&kullanici=%20&id=WD12AB34"},
        {" b2b.velkor.example ", "X", "http://b2b.velkor.example/formmailgonder.aspx?carino=0&kullanici=%20&id=X"},
        {"http://127.0.0.1:8080/", "00-1A-2B&x=1",
         "http://127.0.0.1:8080/formmailgonder.aspx?carino=0&kullanici=%20&id=00-1A-2B%26x%3D1"},
    };
    for (const auto &c : cases) {
        const QUrl url = IstekFormuAdresi(QString::fromLatin1(c.web), QString::fromLatin1(c.id));
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromLatin1(c.url));
        const QUrlQuery q(url);
        EXPECT_EQ(q.queryItemValue(QStringLiteral("carino")), QStringLiteral("0"));
        // Decoded, kullanici is a single blank, not empty; on the wire it is "%20".
        EXPECT_EQ(q.queryItemValue(QStringLiteral("kullanici"), QUrl::FullyDecoded), QStringLiteral(" "));
        // The id decodes back unchanged, so "00-1A-2B&x=1" stays one query item and cannot add an
        // item x.
        EXPECT_EQ(q.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded), QString::fromLatin1(c.id));
    }
}

TEST(RequestForm, WindowOpensThePageAndKapatClosesIt)
{
    velkor::test::ensureApplication();
    // LoopbackHttp answers on a local port with the answer callback and keeps each request's head
    // in heads.
    LoopbackHttp http;
    http.answer = [](const QByteArray &) {
        return httpAnswer(200, "OK", "<html><body><h2>İstek Formu</h2></body></html>",
                          {{"Content-Type", "text/html; charset=utf-8"}});
    };
    Tformistekyeni form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Velkor Otomotiv B2B Programı İstek Formu"));
    EXPECT_EQ(form.size(), QSize(780, 555));
    EXPECT_EQ(form.Button1->text(), QStringLiteral("Kapat"));

    // http.url(QString()) is the server's base address, so the form loads from the loopback
    // server.
    const QUrl url = IstekFormuAdresi(http.url(QString()).toString(), QStringLiteral("WD12AB34"));
    form.Ac(url);
    form.show();
    EXPECT_EQ(form.acilanAdres(), url);
    // The page is asked for exactly so on the wire.
    ASSERT_TRUE(waitUntil([&] { return !http.heads.isEmpty(); }, 20000)) << "the web view never asked for the page";
    // The request line proves the path and query go out exactly as built, with the blank still
    // "%20".
    EXPECT_TRUE(http.heads[0].startsWith("GET /formmailgonder.aspx?carino=0&kullanici=%20&id=WD12AB34 HTTP/1.1\r\n"))
        << http.heads[0].constData();
    EXPECT_TRUE(waitUntil([&] { return form.sitem->url() == url; })) << qPrintable(form.sitem->url().toString());

    form.Button1->click();
    // Kapat hides the window.
    EXPECT_FALSE(form.isVisible());
}

// A web host that cannot be reached shows a Turkish page of the form's own, and the view offers no
// browser menu in any case.
TEST(RequestForm, AnUnreachableHostShowsATurkishPageAndNoBrowserMenu)
{
    velkor::test::ensureApplication();
    // Listening on port 0 picks a free port; the probe is destroyed at the end of the block,
    // closing it, so a connection to that port is refused.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        closedPort = probe.serverPort();
    }
    Tformistekyeni form;
    // The view has no context menu, so no browser actions are offered.
    EXPECT_EQ(form.sitem->contextMenuPolicy(), Qt::NoContextMenu);
    const QUrl url =
        IstekFormuAdresi(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort), QStringLiteral("WD12AB34"));
    form.Ac(url);
    form.show();
    ASSERT_TRUE(waitUntil([&] { return !form.hataMetni().isEmpty(); }, 30000)) << "no page of our own";
    // A refused connection is described by the text netFailureText gives for NetFailure::Refused.
    EXPECT_EQ(form.hataMetni(), netFailureText(NetFailure::Refused));
    const QString page = Tformistekyeni::HataSayfasi(form.hataMetni(), url);
    EXPECT_TRUE(page.contains(QStringLiteral("İstek formu açılamadı")));
    EXPECT_TRUE(page.contains(QStringLiteral("Tekrar Dene")));
    // The address is shown HTML-escaped, so the "&" in its query appears as "&amp;".
    EXPECT_TRUE(page.contains(url.toString(QUrl::FullyEncoded).toHtmlEscaped()));
}

// IstekFormuAc starts the separate form program and returns only after it has exited, with
// acikIstekFormu null by then. The timers still fire during the call, and the login widget is
// disabled meanwhile and enabled again afterwards.
TEST(RequestForm, IstekFormuAcRunsTheFormProgramForThisMachineWhileTheLoginWaits)
{
    velkor::test::ensureApplication();
    LoopbackHttp http;
    http.answer = [](const QByteArray &) {
        return httpAnswer(200, "OK", "<html><body>form</body></html>", {{"Content-Type", "text/html"}});
    };
    QWidget login;
    login.show();
    bool loginDisabled = false;
    QByteArray asked;
    QTimer poll;
    poll.setInterval(50);
    // Once the program is running and has asked for the page, note the login's state and the
    // request, then end the program as a user closing it would.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!acikIstekFormu() || http.heads.isEmpty())
            return;
        loginDisabled = !login.isEnabled();
        asked = http.heads.at(0);
        acikIstekFormu()->terminate(); // the user closes the form
    });
    poll.start();
    // A guard that kills the program after a minute so a stuck form cannot keep the test waiting
    // forever.
    QTimer::singleShot(60000, [] {
        if (acikIstekFormu())
            acikIstekFormu()->kill();
    });
    const QString web = http.url(QString()).toString();
    IstekFormuAc(web, &login, QStringLiteral(VELKOR_REQUESTFORM_PROGRAM));
    EXPECT_EQ(acikIstekFormu(), nullptr);
    EXPECT_TRUE(loginDisabled);
    EXPECT_TRUE(login.isEnabled());
    // The program computes the same machine id as BilgisayarIdAl in this process.
    const QUrl expected = IstekFormuAdresi(web, BilgisayarIdAl());
    // With scheme and authority removed, the encoded address is the path and query that the
    // request line carries.
    EXPECT_TRUE(
        asked.startsWith("GET " + expected.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) + " HTTP/1.1\r\n"))
        << asked.constData();
}

TEST(RequestForm, AMissingFormProgramIsReportedNotHung)
{
    velkor::test::ensureApplication();
    RecordingServices rec;
    QWidget login;
    // A program path that does not exist yields one message with the "İstek formu açılamadı: "
    // prefix, and the login is enabled again, not left disabled.
    IstekFormuAc(QStringLiteral("http://127.0.0.1:9/"), &login, QStringLiteral("/nonexistent/velkor-requestform"));
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.messages.at(0).text.startsWith(QStringLiteral("İstek formu açılamadı: ")))
        << qPrintable(rec.messages.at(0).text);
    EXPECT_TRUE(login.isEnabled());
}

// The window stays on the form's site: only a link the person clicks to another web site opens,
// and in the system's browser; nothing else leaves the form.
TEST(RequestForm, ThePageStaysOnTheFormsSite)
{
    velkor::test::ensureApplication();
    const QUrl form(QStringLiteral("http://127.0.0.1:8080/formmailgonder.aspx?carino=0&kullanici=%20&id=X"));
    using P = QWebEnginePage;
    // stays is what acceptNavigationRequest must return; browser says whether the address must be
    // handed to the system's browser.
    const struct
    {
        const char *url;
        P::NavigationType type;
        bool mainFrame;
        bool stays;
        bool browser;
    } cases[] = {
        {"http://127.0.0.1:8080/formmailgonder.aspx", P::NavigationTypeFormSubmitted, true, true, false},
        {"http://127.0.0.1:8080/tesekkurler.html", P::NavigationTypeLinkClicked, true, true, false},
        {"HTTP://127.0.0.1:8080/a", P::NavigationTypeRedirect, true, true, false},
        {"http://127.0.0.1:8081/a", P::NavigationTypeOther, true, false, false},
        {"https://127.0.0.1:8080/a", P::NavigationTypeOther, true, false, false},
        {"http://localhost:8080/a", P::NavigationTypeRedirect, true, false, false},
        {"http://kotu.example/indir.exe", P::NavigationTypeOther, true, false, false},
        {"http://kotu.example/", P::NavigationTypeTyped, true, false, false},
        {"https://www.velkor.example/iletisim", P::NavigationTypeLinkClicked, true, false, true},
        {"file:///etc/passwd", P::NavigationTypeLinkClicked, true, false, false},
        {"javascript:alert(1)", P::NavigationTypeLinkClicked, true, false, false},
        {"data:text/html,<h1>x</h1>", P::NavigationTypeOther, true, false, false},
        // A frame inside the form is the form's own business.
        {"https://harita.example/", P::NavigationTypeOther, false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        // A new recorder and page for each case, so opened counts this case alone.
        RecordingServices rec;
        IstekFormuSayfasi page;
        page.setFormAdresi(form);
        // Without this call, a clicked link opens nothing, as the script check below shows.
        page.kullaniciEtkilesti(); // the person has just clicked
        EXPECT_EQ(page.acceptNavigationRequest(QUrl(QString::fromLatin1(c.url)), c.type, c.mainFrame), c.stays);
        EXPECT_EQ(rec.opened.size(), c.browser ? 1 : 0);
    }
    // A script that clicks links itself opens nothing; after the person's click, one browser
    // window, not a flood of them.
    RecordingServices rec;
    IstekFormuSayfasi page;
    page.setFormAdresi(form);
    // Twenty link clicks to different outside addresses, as a script would make them.
    const auto clickAll = [&] {
        for (int i = 0; i < 20; ++i)
            page.acceptNavigationRequest(QUrl(QStringLiteral("https://kotu.example/%1").arg(i)),
                                         P::NavigationTypeLinkClicked, true);
    };
    clickAll();
    EXPECT_TRUE(rec.opened.isEmpty());
    page.kullaniciEtkilesti();
    clickAll();
    // One interaction lets exactly one outside link open: the first, and none of the nineteen
    // after it.
    EXPECT_EQ(rec.opened, QStringList{QStringLiteral("https://kotu.example/0")});
}

TEST(RequestForm, AScriptCannotLeadTheWindowAway)
{
    velkor::test::ensureApplication();
    RecordingServices rec;
    // A second server stands for the other site; its heads staying empty proves the refused
    // navigation never sent a request.
    LoopbackHttp elsewhere;
    elsewhere.answer = [](const QByteArray &) {
        return httpAnswer(200, "OK", "<html><body>baska site</body></html>", {{"Content-Type", "text/html"}});
    };
    LoopbackHttp http;
    const QByteArray away = elsewhere.url(QStringLiteral("oltalama.html")).toEncoded();
    // The form page's script first sends the window to the other server, then after 300 ms to
    // /tesekkurler on the form's own server.
    http.answer = [&](const QByteArray &head) {
        if (head.startsWith("GET /tesekkurler"))
            return httpAnswer(200, "OK", "<html><body>tamam</body></html>", {{"Content-Type", "text/html"}});
        // The form's script first leads the window to another site, then to a page of its own.
        return httpAnswer(200, "OK",
                          "<html><body>form<script>location.href='" + away +
                              "';setTimeout(function(){location.href='/tesekkurler';},300);</script></body></html>",
                          {{"Content-Type", "text/html; charset=utf-8"}});
    };
    Tformistekyeni window;
    const QUrl url = IstekFormuAdresi(http.url(QString()).toString(), QStringLiteral("WD12AB34"));
    window.Ac(url);
    window.show();
    // Reaching /tesekkurler shows a same-site navigation still works after a refused one.
    ASSERT_TRUE(waitUntil([&] { return window.sitem->url().path() == QStringLiteral("/tesekkurler"); }, 30000))
        << qPrintable(window.sitem->url().toString());
    EXPECT_TRUE(elsewhere.heads.isEmpty());
    // A navigation the script makes to another site is not handed to the browser either.
    EXPECT_TRUE(rec.opened.isEmpty());
}

} // namespace
