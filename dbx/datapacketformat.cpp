// Packed decimals and code-page text of the data packet.

#include "dbx/datapacket.h"
#include "dbx/datapacket_p.h"

#include <QHash>
#include <QMutex>
#include <QStringDecoder>

#include <algorithm>
#include <memory>
#include <vector>

namespace dbx::packet {

// Reads a two-byte header, then the digits packed two per byte, high nibble first. Byte 0 is the
// digit count, and byte 1 holds the decimal places in its low six bits and the sign in its top
// bit. On a bad header or digit it sets *error and leaves *out untouched. Example: 04 02 12 34
// gives digits 1234 with two places, so "12.34".
bool bcdToText(const uchar *p, int size, QString *out, const char **error)
{
    if (size < 2) {
        *error = "BCD value shorter than its header";
        return false;
    }
    const int precision = p[0];
    const int places = p[1] & 0x3F;
    const bool negative = (p[1] & 0x80) != 0;
    if (precision > kBcdMaxDigits) {
        *error = "BCD precision above 32 digits";
        return false;
    }
    if (places > precision) {
        *error = "BCD with more decimal places than digits";
        return false;
    }
    // The digits take (precision + 1) / 2 bytes, and with an odd precision the low nibble of the
    // last byte is never read.
    if (2 + (precision + 1) / 2 > size) {
        *error = "BCD digits past the end of the value";
        return false;
    }
    char digits[kBcdMaxDigits];
    for (int i = 0; i < precision; ++i) {
        const uchar b = p[2 + i / 2];
        const int d = (i % 2 == 0) ? (b >> 4) : (b & 0x0F);
        if (d > 9) {
            *error = "BCD digit above 9";
            return false;
        }
        digits[i] = char('0' + d);
    }
    const int intDigits = precision - places;
    // Digits 0005 with no places give "5", and 0000 give "0", because the loop stops one short of
    // the integer part's end.
    int first = 0; // drop leading zeros of the integer part, keep one
    while (first < intDigits - 1 && digits[first] == '0')
        ++first;
    QString text;
    text.reserve(precision + 3);
    bool nonZero = false;
    for (int i = 0; i < precision; ++i)
        nonZero |= digits[i] != '0';
    // A minus over all-zero digits is dropped, so negative zero prints as "0" or "0.00".
    if (negative && nonZero)
        text += QLatin1Char('-');
    // When every digit is a decimal place, a "0" leads: precision 2, places 2 and digits 05 give
    // "0.05".
    if (intDigits == 0)
        text += QLatin1Char('0');
    else
        text += QLatin1String(digits + first, intDigits - first);
    if (places > 0) {
        text += QLatin1Char('.');
        text += QLatin1String(digits + intDigits, places);
    }
    *out = text;
    return true;
}

// Accepts an optional sign, digits and an optional '.', with at least one digit in all, and
// returns false on anything else. Leading integer zeros are dropped and fraction zeros kept.
// Example: "-012.50" gives digits 1250, so bytes 04 82 12 50 and then zeros.
bool textToBcd(const QString &text, QByteArray *out)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.at(0) == QLatin1Char('-');
        t.remove(0, 1);
    }
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    QString intPart = dot < 0 ? t : t.left(dot);
    const QString fracPart = dot < 0 ? QString() : t.mid(dot + 1);
    if (intPart.isEmpty() && fracPart.isEmpty())
        return false;
    for (const QString *part : {static_cast<const QString *>(&intPart), &fracPart}) {
        for (QChar c : *part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
    }
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
    const QString digits = intPart + fracPart;
    if (digits.size() > kBcdMaxDigits)
        return false;
    // The record is zero-filled because digits are ORed into their nibbles, so an odd digit count
    // leaves the last low nibble 0.
    QByteArray rec(kBcdRecordSize, '\0');
    rec[0] = char(digits.size());
    rec[1] = char((negative ? 0x80 : 0) | fracPart.size());
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const int d = digits.at(i).unicode() - '0';
        uchar &b = reinterpret_cast<uchar &>(rec.data()[2 + i / 2]);
        b |= (i % 2 == 0) ? uchar(d << 4) : uchar(d);
    }
    *out = rec;
    return true;
}

// Takes half the digits rounded up, then rounds to an even count and adds the two header bytes.
// Precision 5 gives 3, then 4, so 6, and precision 4 gives 4. A negative precision counts as 0 and
// gives 2.
int bcdColumnSize(int precision)
{
    int half = (std::max(precision, 0) + 1) / 2;
    if (half % 2 != 0)
        ++half;
    return half + 2;
}

namespace {

QByteArray codecName(int codePage)
{
    return "windows-" + QByteArray::number(codePage);
}

} // namespace

// For each code page, builds once per process a 256-entry map from each byte to the single UTF-16
// unit it decodes to, or to U+FFFD when it decodes to none or several. The mutex is held through
// the build, and entries are never removed, so the returned reference stays valid. Throws
// DataPacketError when Qt has no decoder for the name.
const CodePageTable &codePageTable(int codePage)
{
    static QMutex mutex;
    static QHash<int, std::shared_ptr<const CodePageTable>> tables;
    QMutexLocker lock(&mutex);
    if (auto it = tables.constFind(codePage); it != tables.constEnd())
        return *it.value();

    QStringDecoder decoder(codecName(codePage).constData());
    if (!decoder.isValid())
        throw DataPacketError(QStringLiteral("Code page %1 is not available").arg(codePage));
    auto table = std::make_shared<CodePageTable>();
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QString s = decoder.decode(QByteArrayView(&byte, 1));
        (*table)[b] = s.size() == 1 ? s.at(0).unicode() : char16_t(0xFFFD);
        // Each byte is decoded alone, so a byte that starts a multi-byte sequence cannot change
        // the next one's result.
        decoder.resetState();
    }
    tables.insert(codePage, table);
    return *table;
}

// Writes one byte per UTF-16 unit: U+0000 gives 0, and a unit the page lacks gives '?'. The
// reverse table is built outside the lock, so two first callers may both build it, but both copies
// come out the same.
QByteArray encodeCodePage(const QString &text, int codePage)
{
    // The reverse of the decoding table, built once per code page: UTF-16 unit → byte, 0 = none.
    static QMutex mutex;
    static QHash<int, std::shared_ptr<const std::vector<uchar>>> reverse;
    std::shared_ptr<const std::vector<uchar>> table;
    {
        QMutexLocker lock(&mutex);
        table = reverse.value(codePage);
    }
    if (!table) {
        const CodePageTable &forward = codePageTable(codePage);
        auto built = std::make_shared<std::vector<uchar>>(65536, uchar(0));
        // Byte 0 is left out so that 0 can mean "none" in the table, and the c == 0 test below
        // handles a null character.
        for (int b = 255; b >= 1; --b) { // the lowest byte wins where two bytes share a character
            if (forward[b] != 0xFFFD)
                (*built)[forward[b]] = uchar(b);
        }
        QMutexLocker lock(&mutex);
        reverse.insert(codePage, built);
        table = built;
    }
    QByteArray out(text.size(), Qt::Uninitialized);
    char *d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const uchar b = (*table)[c];
        d[i] = c == 0 ? '\0' : b ? char(b) : '?';
    }
    return out;
}

} // namespace dbx::packet
