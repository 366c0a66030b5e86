#pragma once
// The start-up of the main window after its frame is built: the login (GirisYap), the start loads
// in the background with their continuation, and the push channel's registration.
//
// The login dialog is reached through a runner so that the start-up does not depend on how the
// dialog is built; the application installs the real dialog, tests install a script.

#include <functional>

class QWidget;

namespace velkor {

class DataSnapConnection;
class Session;
class TForm1;
class TSonucBilgisi;

// Shows the login dialog modally over the shared connection and the session record (which the
// dialog fills in place). `owner` is the main window when it exists already, else null. Answers
// whether the dialog ended with the OK result.
using LoginDialogRunner = std::function<bool(QWidget *owner, DataSnapConnection &bagc, TSonucBilgisi &sbilgi)>;
void setLoginDialogRunner(LoginDialogRunner runner);

// Installs the real windows: the login dialog as the runner, and the customer choice, the request
// form and the update window as the windows the login opens. Called once by the process entry.
void installStartupWindows();

// Makes a session ready for the login: this machine's facts in the record (name, user, local
// address, machine id, in this order) and where the shared connection goes.
void prepareSession(Session &session);

// Runs the login over a session. Answers true after a successful login. Every other outcome ends
// the process with code 0 through the services seam and answers false (a test double returns
// from exitProcess, so the caller must stop then).
bool GirisYap(Session &session, QWidget *owner = nullptr);

// The same over the window's session, then adapts the window to the user type.
bool GirisYap(TForm1 &window);

// Starts the start loads; the continuation brings a minimised window back
// maximised and shows the opening adverts. Does not wait. An error that ended the loads is shown
// after the continuation.
void runStartLoads(TForm1 &window);

} // namespace velkor
