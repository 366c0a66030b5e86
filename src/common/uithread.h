#pragma once

#include <functional>

namespace velkor {

// True on the application's main (UI) thread, and when no application object exists yet.
bool onUiThread();

// Runs `work` on the UI thread and waits for it: directly when already there (or when there is no
// application object), otherwise as a blocking queued call, so the UI thread must be running its
// event loop and must not be waiting for the caller.
void runOnUiThread(const std::function<void()> &work);

} // namespace velkor
