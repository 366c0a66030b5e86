/*
 * Only U+0131 is replaced; capital İ and others stay.
 */
#include "account/searchtext.h"

namespace velkor {

QString IHarfiDuzelt(const QString &text)
{
    QString out = text;
    out.replace(QChar(0x0131), QLatin1Char('i'));
    return out;
}

} // namespace velkor
