#include "app/startup/startup.h"

#include "app/mainwindow/mainwindow.h"
#include "app/startup/serviceconfig.h"
#include "common/machineinfo.h"
#include "common/services.h"
#include "link/session.h"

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

void OturumuHazirla(Session &session)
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
    if (!ok || session.record().Disip().trimmed().isEmpty()) {
        services().exitProcess(0);
        return false;
    }
    return true;
}

bool GirisYap(TForm1 &w)
{
    if (!GirisYap(w.session, &w))
        return false;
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
    if (GirisYap(*this))
        GirisiIzleyenleriBaslat();
}

void TForm1::GirisiIzleyenleriBaslat()
{
    // The start loads, in the background.
    BaslangicYuklemeleriniBaslat(*this);
    // The push channel goes where the connection goes.
    DSClientCallbackChannelManager1.copyFrom(bagc);
    // Last the push callback, registered once for the life of the process. A server that cannot be
    // reached or refuses it leaves the client without pushes until the channel's later tries open
    // it; everything else works.
    if (!geriBildirim) {
        geriBildirim = new TGeriBildirim(this);
        geriBildirim->addReloadHook([this] { GeriBildirimAlQue(); });
    }
    QString error;
    if (!DSClientCallbackChannelManager1.RegisterCallback(geriBildirim, &error))
        qWarning().noquote() << "push channel not registered:" << error;
}

} // namespace velkor
