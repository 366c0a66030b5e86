#pragma once
// What a server push reloads (TForm1::GeriBildirimAlQue, started on the UI thread, the server work
// in the background): the header, the scrolling text, the three banners, the advert count and the
// balloons, in that order, then the opening adverts. The department list and the tab contents are
// left alone.

#include <QStringList>

namespace velkor {

// The start-load steps a push reruns, in order.
QStringList pushReloadSteps();

} // namespace velkor
