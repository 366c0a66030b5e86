/*
 * Splits "count=title" tab captions into a count and a title, and builds them back. Titles are cut
 * to kTabTitleMaxLength UTF-16 units.
 */
#include "ui/tabcaption.h"

namespace velkor {

namespace {

// The first 100 characters, never cutting a character outside the basic plane in half.
QString cutTitle(const QString &text)
{
    if (text.size() <= kTabTitleMaxLength)
        return text;
    qsizetype n = kTabTitleMaxLength;
    // If unit 100 is the first half of a surrogate pair, the cut is made at 99 so the pair is
    // dropped whole.
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

} // namespace

TSonuc parseTabCaption(const QString &caption)
{
    TSonuc out;
    const qsizetype eq = caption.indexOf(QLatin1Char('='));
    if (eq >= 0) {
        bool ok = false;
        // For " =Title" the text before "=" is empty and fails toInt, so the whole caption becomes
        // the title.
        const int n = caption.left(eq).trimmed().toInt(&ok);
        if (ok) {
            out.sayi = n;
            out.baslik = cutTitle(caption.mid(eq + 1));
            return out;
        }
    }
    out.baslik = cutTitle(caption);
    return out;
}

QString tabCaption(qint64 count, const QString &title)
{
    // This is the form that parseTabCaption reads back.
    return QString::number(count) + QLatin1Char('=') + title;
}

} // namespace velkor
