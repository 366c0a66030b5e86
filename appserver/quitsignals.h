#pragma once
// Termination signals (SIGTERM, SIGINT, SIGHUP) end the application's event loop instead of the
// process, so the server closes its store and removes its temporary database folder on its way
// out. A signal that arrives before the event loop runs ends it as soon as it starts. Nothing on
// Windows, where a console program has no such signals.

namespace velkor::appserver {

// Installs the handlers once; later calls do nothing. False when the handlers could not be set up
// (the signals then keep their default effect).
bool quitOnTerminationSignals();

} // namespace velkor::appserver
