#include "common/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace velkor {
namespace {

// A non-negative decimal number as its digits and the position of the decimal point:
// value = 0.d1d2d3... × 10^pointPos. Digits are kept without leading zeros.
struct Decimal
{
    std::string digits; // "" means zero
    int pointPos = 0;   // number of digits before the decimal point
};

Decimal toDecimal15(double magnitude)
{
    Decimal d;
    if (magnitude == 0.0 || !std::isfinite(magnitude))
        return d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", magnitude); // 15 significant digits
    // buf: D.DDDDDDDDDDDDDDe±XX
    std::string mant;
    const char *p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            mant.push_back(*p);
    const int exp = std::atoi(p + 1);
    d.digits = mant;
    d.pointPos = exp + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Rounds to `decimals` digits after the point, halves away from zero (the value is a magnitude).
Decimal roundTo(Decimal d, int decimals)
{
    if (d.digits.empty())
        return d;
    const int keep = d.pointPos + decimals; // digits to keep
    if (keep >= static_cast<int>(d.digits.size()))
        return d;
    if (keep < 0) {
        d.digits.clear();
        d.pointPos = 0;
        return d;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.pointPos = 0;
    return d;
}

char digitAt(const Decimal &d, int position) // position: 0 = first digit after the point, -1 = units...
{
    const int idx = d.pointPos + position;
    if (idx < 0 || idx >= static_cast<int>(d.digits.size()))
        return '0';
    return d.digits[static_cast<size_t>(idx)];
}

struct Picture
{
    bool grouping = false;
    int minInt = 0;  // '0's before the point
    int minFrac = 0; // '0's after the point
    int maxFrac = 0; // '0' and '#' after the point
    bool hasPoint = false;
};

Picture parsePicture(const QString &pattern)
{
    Picture pic;
    bool afterPoint = false;
    for (QChar c : pattern) {
        if (c == u'.') {
            afterPoint = true;
            pic.hasPoint = true;
        } else if (c == u',') {
            if (!afterPoint)
                pic.grouping = true;
        } else if (c == u'0') {
            if (afterPoint) {
                ++pic.minFrac;
                ++pic.maxFrac;
            } else {
                ++pic.minInt;
            }
        } else if (c == u'#') {
            if (afterPoint)
                ++pic.maxFrac;
        }
    }
    return pic;
}

} // namespace

double roundDecimal(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const double a = std::fabs(value);
    // The value exactly as it is stored, scaled by a power of ten that is itself exact; beyond
    // 2^52 the scaled value has no fraction left to round, and the printed form decides.
    const double scale = decimals >= 0 && decimals <= 15 ? std::pow(10.0, decimals) : 0.0;
    if (a >= 0x1p52)
        return value; // a whole number already
    if (scale == 0.0 || a * scale >= 0x1p52) {
        const Decimal r = roundTo(toDecimal15(a), decimals);
        if (r.digits.empty())
            return 0.0;
        std::string text = "0." + r.digits + "e" + std::to_string(r.pointPos);
        const double magnitude = std::strtod(text.c_str(), nullptr);
        return value < 0 ? -magnitude : magnitude;
    }
    // k := the whole part of a × scale, exactly: fma gives the sign of a × scale − k without an
    // intermediate rounding.
    double k = std::floor(a * scale);
    while (k > 0 && std::fma(a, scale, -k) < 0)
        k -= 1;
    while (std::fma(a, scale, -(k + 1)) >= 0)
        k += 1;
    // A half or more of the next digit goes away from zero.
    if (std::fma(a, scale, -(k + 0.5)) >= 0)
        k += 1;
    if (k == 0)
        return 0.0;
    const double magnitude = k / scale; // the double nearest to k / 10^decimals, as parsing its text gives
    return value < 0 ? -magnitude : magnitude;
}

double IkiHaneYuvarla(double value)
{
    return roundDecimal(value, 2);
}

QString formatNumber(double value, const QString &pattern, const QLocale &locale)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    const Picture pic = parsePicture(pattern);
    // Printed as IkiHaneYuvarla rounds: the stored value, halves away from zero.
    const Decimal r = roundTo(toDecimal15(roundDecimal(std::fabs(value), pic.maxFrac)), pic.maxFrac);

    QString intPart;
    const int intDigits = std::max(r.digits.empty() ? 0 : r.pointPos, pic.minInt);
    for (int pos = -intDigits; pos < 0; ++pos)
        intPart.append(QLatin1Char(digitAt(r, pos)));
    if (pic.grouping && intPart.size() > 3) {
        const QString sep = locale.groupSeparator();
        QString grouped;
        const qsizetype n = intPart.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                grouped.append(sep);
            grouped.append(intPart.at(i));
        }
        intPart = grouped;
    }

    QString frac;
    for (int pos = 0; pos < pic.maxFrac; ++pos)
        frac.append(QLatin1Char(digitAt(r, pos)));
    while (frac.size() > pic.minFrac && frac.endsWith(u'0'))
        frac.chop(1);

    QString out = intPart;
    if (!frac.isEmpty())
        out += locale.decimalPoint() + frac;
    if (out.isEmpty())
        out = QStringLiteral("0");
    if (value < 0 && !r.digits.empty())
        out.prepend(locale.negativeSign());
    return out;
}

} // namespace velkor
