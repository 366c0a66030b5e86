/*
 * Handles the names of downloaded documents. It maps a name to a kind number, cleans a server name
 * into a local file name, finds a free path in a folder and lists the progress percentages of a
 * download. belgeTuru and belgeAcilabilir judge a name by its final extension in upper case.
 * guvenliDosyaAdi keeps only the last path segment of a server name and drops characters from it.
 * indirmeYolu then numbers copies until it finds a free or replaceable path.
 */
#include "common/documentfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace velkor {
namespace {

// Characters no saved name keeps: controls, format characters (bidirectional marks, embeddings,
// overrides and isolates, zero-width joiners, tags), line and paragraph separators, and the
// characters Windows refuses in a file name.
bool droppedFromName(char32_t c)
{
    // Code points below 32 and the seven characters in the string literal are dropped before the
    // category test.
    if (c < 32 || std::u32string_view(U"<>:\"|?*").find(c) != std::u32string_view::npos)
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    // Code points with no assigned character are dropped as well.
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // The extension includes its dot and is upper-cased, so "a.Pdf" gives ".PDF"; a name without a
    // dot gives an empty extension.
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}

} // namespace

int belgeTuru(const QString &path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString ext = extensionOf(path.mid(slash + 1));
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
    QList<uint> kept;
    // Working in UCS-4 tests a surrogate pair as one character rather than as two halves.
    for (const uint c : serverName.mid(slash + 1).toUcs4())
        if (!droppedFromName(char32_t(c)))
            kept.append(c);
    QString clean = QString::fromUcs4(reinterpret_cast<const char32_t *>(kept.constData()), kept.size());
    // Trailing dots and blanks are removed before trimming, so "report. ." becomes "report".
    while (!clean.isEmpty() && (clean.endsWith(u'.') || clean.endsWith(u' ')))
        clean.chop(1);
    clean = clean.trimmed();
    if (clean.isEmpty() || clean == u"." || clean == u"..")
        return QStringLiteral("belge");
    // Windows takes a device name before any extension, and ignores blanks after it ("nul .txt").
    static const QRegularExpression device(
        QStringLiteral("^(CON|PRN|AUX|NUL|CONIN\\$|CONOUT\\$|COM[0-9\u00B9\u00B2\u00B3]|LPT[0-9\u00B9\u00B2\u00B3])$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString stem = clean.left(clean.indexOf(u'.') < 0 ? clean.size() : clean.indexOf(u'.'));
    static const QRegularExpression trailingBlanks(QStringLiteral("\\s+$"));
    // The stem runs up to the first dot and loses its trailing blanks before the test, so "nul
    // .txt" matches and becomes "_nul .txt".
    if (device.match(QString(stem).remove(trailingBlanks)).hasMatch())
        clean.prepend(u'_');
    // At most 200 UTF-16 units are kept.
    return clean.left(200);
}

bool belgeAcilabilir(const QString &savedName, int listedKind)
{
    const QString ext = extensionOf(savedName);
    if (ext.isEmpty())
        return false;
    // A .TXT file can be opened only when its listed kind is 0.
    if (ext == u".TXT")
        return listedKind == 0;
    const int kind = belgeTuru(savedName);
    return kind != 0 && kind == listedKind;
}

QString indirmeYolu(const QString &folder, const QString &name,
                    const std::function<bool(const QString &path)> &replaceable)
{
    const QDir dir(folder);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot in position 0 does not count, so ".env" has no extension and its copies are named
    // ".env (2)".
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1; n <= 1000; ++n) {
        // For "a.pdf" the tries are "a.pdf", "a (2).pdf", "a (3).pdf" and so on, up to "a
        // (1000).pdf".
        const QString path = dir.filePath(n == 1 ? name : QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(ext));
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            return path;
        // An existing regular file is reused only when the callback agrees; symbolic links and
        // directories are always passed over.
        if (info.isFile() && !info.isSymLink() && replaceable && replaceable(path))
            return path;
    }
    // An empty path means every one of the 1000 names was taken.
    return {};
}

QList<int> indirmeIlerlemesi(qint64 size)
{
    QList<int> steps;
    if (size <= 0)
        return steps;
    qint64 received = 0;
    while (true) {
        // Works in 1024-byte blocks. For a size of 2500 the blocks are 1024, 1024 and 452, giving
        // the steps 40, 81 and 100 after integer division.
        const qint64 chunk = std::min<qint64>(1024, size - received);
        received += chunk;
        steps << int(100 * received / size);
        if (chunk < 1024)
            break;
    }
    return steps;
}

} // namespace velkor
