#pragma once
// The check before every server call: reopen the link, retrying for a few seconds.

#include "common/openable.h"

#include <QString>

#include <functional>

namespace velkor {

inline constexpr int kLinkCheckAttempts = 11;
inline constexpr int kLinkCheckPauseMs = 500;
inline const QString kLinkFailedText = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");

// Waits `ms` milliseconds. The default simply sleeps: running the event loop here would let
// queued work (a push reload, say) reach the same connection in the middle of the check. Checks on
// the UI thread therefore hold it for up to 5.5 s when the server is down; screens should run
// their server work on workers.
using Pause = std::function<void(int ms)>;
void defaultPause(int ms);

// Closes `link`, then tries to open it up to 11 times, 500 ms apart. When every attempt fails and
// `showMessage` is 1, the error box kLinkFailedText is shown once (on the UI thread; a worker
// waits for it). Returns whether the link is open. Never throws.
bool BaglantiKontrol(Openable &link, int showMessage, const Pause &pause = defaultPause);

} // namespace velkor
