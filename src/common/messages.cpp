/*
 * Sends every message box through services().message on the UI thread. The four fixed forms pass
 * their Msg type, button mask and focus to MesajGoster.
 */
#include "common/messages.h"

#include "common/uithread.h"

namespace velkor {

int MesajGoster(const QString &text, int type, int buttons, int focused)
{
    int result = Msg::ResultNone;
    // The lambda writes result by reference, and the return reads it after runOnUiThread comes
    // back.
    runOnUiThread([&] { result = services().message(text, type, buttons, focused); });
    return result;
}

void HataMesaji(const QString &text)
{
    MesajGoster(text, Msg::Error, Msg::set(Msg::Ok), Msg::Ok);
}

void BilgiMesaji(const QString &text)
{
    MesajGoster(text, Msg::Information, Msg::set(Msg::Ok), Msg::Ok);
}

void UyariMesaji(const QString &text)
{
    MesajGoster(text, Msg::Warning, Msg::set(Msg::Ok), Msg::Ok);
}

bool SoruSor(const QString &text, Msg::Button focused)
{
    return MesajGoster(text, Msg::Question, Msg::set(Msg::Yes) | Msg::set(Msg::No), focused) == Msg::ResultYes;
}

} // namespace velkor
