#include "app/startup/startup.h"

#include "app/mainwindow/mainwindow.h"
#include "common/services.h"

#include <QApplication>
#include <QDebug>
#include <QPointer>

namespace velkor {
namespace {

LoginDialogRunner &runner()
{
    static LoginDialogRunner r;
    return r;
}

} // namespace

void setLoginDialogRunner(LoginDialogRunner r)
{
    runner() = std::move(r);
}

const LoginDialogRunner &loginDialogRunner()
{
    return runner();
}

bool GirisYap(TForm1 &w)
{
    // Without a dialog nobody can log in, which ends the process like a cancelled login.
    const bool ok = runner() && runner()(w, w.bagc, w.sbilgi);
    if (!ok) {
        services().exitProcess(0);
        return false;
    }
    if (w.sbilgi.Disip().trimmed().isEmpty()) {
        services().exitProcess(0);
        return false;
    }
    w.KullaniciTipineGoreAyarla();
    return true;
}

void BaslangicYuklemeleriniBaslat(TForm1 &w)
{
    QPointer<TForm1> window(&w);
    w.baslangicYuklemeleri.runAll([window](bool) {
        if (!window)
            return;
        if (window->isMinimized()) {
            window->showMaximized();
            window->activateWindow();
        }
        if (window->AcilisReklamGoster)
            window->AcilisReklamGoster(*window);
    });
}

void TForm1::GirisSonrasiBaslat()
{
    // Runs once the window is set up: the login first, which returns only when somebody has
    // logged in.
    if (!GirisYap(*this))
        return;
    // Then the start loads, in the background.
    BaslangicYuklemeleriniBaslat(*this);
    // The push channel goes where the connection goes.
    DSClientCallbackChannelManager1.copyFrom(bagc);
    // Last the push callback, registered once for the life of the process. A server that refuses
    // it leaves the client without pushes; everything else works.
    if (!geriBildirim) {
        geriBildirim = new TGeriBildirim(this);
        geriBildirim->addReloadHook([this] { GeriBildirimAlQue(); });
    }
    QString error;
    if (!DSClientCallbackChannelManager1.RegisterCallback(geriBildirim, &error))
        qWarning().noquote() << "push channel not registered:" << error;
}

} // namespace velkor
