#pragma once
// Puts the login dialog Tgirisform behind the start-up's login step (GirisYap): the dialog is
// created over the shared connection and the session record, without an owner window (it has its
// own taskbar button), and shown modally.

namespace velkor {

void installLoginDialog();

} // namespace velkor
