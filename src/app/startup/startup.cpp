/*
 * Drives the login step of start-up. The login dialog is held in a static std::function that the
 * application or a test installs, and prepareSession fills the session record and aims the shared
 * connection before it runs. GirisYap ends the process on any failed login. runStartLoads starts
 * the background loads with a continuation that outlives nothing it touches.
 */
#include "app/startup/startup.h"

#include "app/mainwindow/mainwindow.h"
#include "app/startup/serviceconfig.h"
#include "common/machineinfo.h"
#include "common/services.h"
#include "link/session.h"

#include <QApplication>
#include <QPointer>

namespace velkor {
namespace {

LoginDialogRunner &runner()
{
    // Empty until setLoginDialogRunner is called; GirisYap then treats the missing dialog as a
    // cancelled login.
    static LoginDialogRunner r;
    return r;
}

} // namespace

void setLoginDialogRunner(LoginDialogRunner r)
{
    runner() = std::move(r);
}

void prepareSession(Session &session)
{
    TSonucBilgisi &record = session.record();
    record.setBilgiSayarAdi(BilgisayarAdiAl());
    record.setBilgisayarKullanici(KullaniciAdiAl());
    record.setIcip(YerelIpAl());
    record.setBILGISAYARID(BilgisayarIdAl());
    session.bagc.setHostName(serviceConfig().host);
    session.bagc.setPort(serviceConfig().port);
}

bool GirisYap(Session &session, QWidget *owner)
{
    // Without a dialog nobody can log in, which ends the process like a cancelled login.
    const bool ok = runner() && runner()(owner, session.bagc, session.record());
    // A dialog that returned OK but left Disip blank after trimming still counts as a failed
    // login.
    if (!ok || session.record().Disip().trimmed().isEmpty()) {
        services().exitProcess(0);
        // exitProcess may return under a test double, so the false result tells the caller to
        // stop.
        return false;
    }
    return true;
}

bool GirisYap(TForm1 &w)
{
    if (!GirisYap(w.session(), &w))
        return false;
    w.adaptToUserType();
    return true;
}

void runStartLoads(TForm1 &w)
{
    // The QPointer turns null if the window is deleted before the loads finish, and the
    // continuation then does nothing.
    QPointer<TForm1> window(&w);
    w.startLoads().runAll([window](bool) {
        if (!window)
            return;
        if (window->isMinimized()) {
            window->showMaximized();
            window->activateWindow();
        }
        window->AcilisReklamGoster();
    });
}

} // namespace velkor
