#pragma once

#include <QString>

namespace velkor {

// Percent-encodes a query value: UTF-8 escapes for everything but letters, digits and "-._~",
// a space as %20 (never "+"). A "%" in the text is a character like any other ("%25"): a name
// such as "%100 OTO" or "A%26B" reaches the page as it is written.
QString UrlKodla(const QString &text);

} // namespace velkor
