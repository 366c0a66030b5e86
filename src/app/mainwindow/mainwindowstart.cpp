// The main window's start after the login: the start loads, then the push channel.

#include "app/mainwindow/mainwindow.h"

#include "app/startup/startup.h"

#include <QDebug>

namespace velkor {

void TForm1::logInAndStart()
{
    // Runs once the window is set up: the login first, which returns only when somebody has
    // logged in.
    if (GirisYap(*this))
        startAfterLogin();
}

void TForm1::startAfterLogin()
{
    // The start loads, in the background.
    runStartLoads(*this);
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
