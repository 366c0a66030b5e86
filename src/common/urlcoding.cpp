#include "common/urlcoding.h"

#include <QUrl>

namespace velkor {

QString UrlKodla(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("%")));
}

} // namespace velkor
