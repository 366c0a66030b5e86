/*
 * Percent-encodes text byte by byte over its UTF-8 form, keeping only the unreserved ASCII
 * characters and writing every other byte as "%" and two upper-case hex digits.
 */
#include "common/urlcoding.h"

#include <QByteArray>

namespace velkor {

QString UrlKodla(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const auto b = static_cast<unsigned char>(ch);
        const bool keep = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
            b == '.' || b == '_' || b == '~';
        if (keep) {
            out.append(QLatin1Char(ch));
        } else {
            out.append(QLatin1Char('%'));
            // High nibble first, then low: a space, byte 0x20, becomes "%20".
            out.append(QLatin1Char(hex[b >> 4]));
            out.append(QLatin1Char(hex[b & 0xf]));
        }
    }
    return out;
}

} // namespace velkor
