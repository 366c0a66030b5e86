#include "common/commatext.h"

#include <QRegularExpression>

namespace velkor {
namespace {

bool needsQuotes(const QString &line)
{
    for (const QChar c : line)
        if (c.unicode() <= u' ' || c == u'"' || c == u',')
            return true;
    return false;
}

} // namespace

QString CommaText(const QStringList &lines)
{
    QStringList parts;
    parts.reserve(lines.size());
    for (const QString &line : lines) {
        if (needsQuotes(line))
            parts << u'"' + QString(line).replace(u'"', QStringLiteral("\"\"")) + u'"';
        else
            parts << line;
    }
    return parts.join(u',');
}

QStringList memoLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    // "a\n\n" gives ["a", ""], and "\n" gives [""], because the size check always keeps at least
    // one line.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace velkor
