#pragma once
// The customer search text as it is sent to the server.

#include <QString>

namespace velkor {

// The text with every dotless "ı" written as "i"; nothing else changes.
QString IHarfiDuzelt(const QString &text);

} // namespace velkor
