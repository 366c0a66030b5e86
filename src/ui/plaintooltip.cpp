/*
 * Turns any text into a tool tip string that Qt displays literally, whether or not Qt would take
 * the text for markup.
 */
#include "ui/plaintooltip.h"

#include <QTextDocument>

namespace velkor {

QString plainToolTip(const QString &text)
{
    // Text that Qt would show as plain anyway is returned untouched. Anything else is escaped and
    // shown as rich text whose visible characters match the input.
    if (!Qt::mightBeRichText(text))
        return text;
    QString escaped = text.toHtmlEscaped();
    // "\r\n" is replaced first, so a Windows line break becomes one <br> and leaves no stray \r.
    escaped.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(escaped);
}

} // namespace velkor
