#pragma once
// The program's message box and the four forms every screen uses. All go through the services
// seam (common/services.h); called off the UI thread they are shown on it while the caller waits.

#include "common/services.h"

#include <QString>

namespace velkor {

// Shows `text` with the caption of `type` (Msg::Type), the buttons of the mask `buttons`
// (Msg::set of Msg::Button) and the focus on `focused`; returns the pressed button's Msg::Result.
int MesajGoster(const QString &text, int type, int buttons, int focused);

// Error box: "Hata", OK.
void HataMesaji(const QString &text);
// Information box: "Bilgi", OK.
void BilgiMesaji(const QString &text);
// Warning box: "Uyarı", OK.
void UyariMesaji(const QString &text);
// Yes/no question "Soru" with the focus on Yes or on No; true when the answer is Yes.
bool SoruSor(const QString &text, Msg::Button focused = Msg::Yes);

} // namespace velkor
