#pragma once
// How a detail window (an order, an invoice, a collection) gets its data before it opens: its
// calls, one after the other, each on a private clone with its own link check, in the background,
// so the window it is opened from keeps answering and shows it is busy.
//
//     auto lines = std::make_shared<LocalTable>(…);
//     DetayYukle(load, bagc, {[lines](TServerMethods1Client &c) { c.SiparisAyrintisi2(…, *lines); }, …},
//                [lines](const QList<bool> &linked) { /* UI thread: build and show the window */ });
//
// A step whose link cannot be opened shows the link box and the next step runs (that part of the
// window stays empty); a step whose call raises shows the error's text and ends the loading: no
// window. `linked[i]` tells whether step i reached the server. A cancelled wait ends it silently.

#include <QList>

#include <functional>

namespace velkor {

class BackgroundLoad;
class DataSnapConnection;
class TServerMethods1Client;

using DetayAdimi = std::function<void(TServerMethods1Client &)>;

// Runs `steps` on `load` (which reports its own link failures through the steps from now on).
// Returns at once; `done` runs on the UI thread after the last step.
void DetayYukle(BackgroundLoad &load, const DataSnapConnection &bagc, QList<DetayAdimi> steps,
                std::function<void(const QList<bool> &linked)> done);

} // namespace velkor
