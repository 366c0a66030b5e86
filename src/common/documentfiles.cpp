#include "common/documentfiles.h"


#include <QRegularExpression>

namespace velkor {

int belgeTuru(const QString &path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return 0;
    const QString ext = name.mid(dot).toUpper();
    if (ext == u".PDF")
        return 4;
    if (ext == u".XLSX" || ext == u".XLS")
        return 6;
    if (ext == u".BMP" || ext == u".PNG" || ext == u".JPG")
        return 2;
    if (ext == u".DOC" || ext == u".DOCX")
        return 3;
    if (ext == u".PPT" || ext == u".PPTX")
        return 5;
    if (ext == u".MDB")
        return 1;
    return 0;
}

QString guvenliDosyaAdi(const QString &serverName)
{
    const qsizetype slash = std::max(serverName.lastIndexOf(u'/'), serverName.lastIndexOf(u'\\'));
    QString name = serverName.mid(slash + 1);
    QString clean;
    for (QChar c : name)
        if (c.unicode() >= 32 && !QStringLiteral("<>:\"|?*").contains(c))
            clean += c;
    while (!clean.isEmpty() && (clean.endsWith(u'.') || clean.endsWith(u' ')))
        clean.chop(1);
    clean = clean.trimmed();
    if (clean.isEmpty() || clean == u"." || clean == u"..")
        return QStringLiteral("belge");
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (device.match(clean).hasMatch())
        clean.prepend(u'_');
    return clean.left(200);
}

QList<int> indirmeIlerlemesi(qint64 size)
{
    QList<int> steps;
    if (size <= 0)
        return steps;
    qint64 received = 0;
    while (true) {
        const qint64 chunk = std::min<qint64>(1024, size - received);
        received += chunk;
        steps << int(100 * received / size);
        if (chunk < 1024)
            break;
    }
    return steps;
}

} // namespace velkor
