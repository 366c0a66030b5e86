/*
 * Turns hexadecimal text into bytes two characters at a time. digitValue maps each character to
 * 0-15, or to -1, so a bad character can be reported by its one-based place.
 */
#include "common/hexcoz.h"

namespace velkor {
namespace {

int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

QByteArray HexCoz(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() / 2 + 1);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        int value = 0;
        // The last step may hold a single character: for "ABC" the second step reads only "C" and
        // appends 0x0C.
        const qsizetype end = std::min(i + 2, text.size());
        for (qsizetype j = i; j < end; ++j) {
            const int digit = digitValue(text.at(j));
            if (digit < 0)
                throw HexError(QStringLiteral("Resim verisi bozuk: %1. karakter ('%2') onaltılık bir rakam değil.")
                                   .arg(j + 1)
                                   .arg(text.at(j))
                                   .toStdString());
            value = value * 16 + digit;
        }
        out.append(char(value));
    }
    return out;
}

} // namespace velkor
