#pragma once

#include <QString>

namespace velkor {

// Percent-encodes a query value: UTF-8 escapes for everything but letters, digits and "-._~",
// a space as %20 (never "+"), and a "%" already in the text left as it is.
QString UrlKodla(const QString &text);

} // namespace velkor
