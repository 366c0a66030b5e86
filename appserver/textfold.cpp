/*
 * Folds text for searching by upper-casing it one UTF-16 unit at a time, with the Turkish letters
 * (including dotless and dotted i) mapped to plain Latin capitals. searchWords splits the folded
 * text into words.
 */
#include "appserver/textfold.h"

namespace velkor::appserver {

QString foldForSearch(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case 0x011F:
        case 0x011E:
            out += QLatin1Char('G');
            break; // ğ Ğ
        case 0x00FC:
        case 0x00DC:
            out += QLatin1Char('U');
            break; // ü Ü
        case 0x015F:
        case 0x015E:
            out += QLatin1Char('S');
            break; // ş Ş
        case 0x00F6:
        case 0x00D6:
            out += QLatin1Char('O');
            break; // ö Ö
        case 0x00E7:
        case 0x00C7:
            out += QLatin1Char('C');
            break; // ç Ç
        case 0x0131:
        case 0x0130:
        case 'i':
            out += QLatin1Char('I');
            break; // ı İ i
        default:
            // QChar::toUpper returns exactly one unit for each input unit, so the output stays the
            // length reserved above.
            out += c.toUpper();
        }
    }
    return out;
}

QStringList searchWords(const QString &text)
{
    // Only the plain space separates words, so tabs and newlines stay inside a word. Runs of
    // spaces give no empty words: "  ab  ç" becomes ["AB", "C"].
    return foldForSearch(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace velkor::appserver
