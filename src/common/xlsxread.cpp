#include "common/xlsxread.h"

#include "common/lazylibrary.h"

#include <unzip.h>

#include <QFile>
#include <QXmlStreamReader>

#include <cmath>
#include <memory>

namespace velkor {

namespace {

// A sheet that large is no list of part codes; reading stops there rather than filling memory.
constexpr qint64 kMaxPartBytes = 64 * 1024 * 1024;
constexpr int kMaxColumns = 16384; // the format's own limits (XFD1048576)
constexpr int kMaxRows = 1048576;

// The zip reader's functions, from libminizip opened when the first workbook is read (the
// program does not load it at start).
struct Unzip
{
    decltype(&::unzOpen64) open64 = nullptr;
    decltype(&::unzClose) close = nullptr;
    decltype(&::unzLocateFile) locateFile = nullptr;
    decltype(&::unzOpenCurrentFile) openCurrentFile = nullptr;
    decltype(&::unzReadCurrentFile) readCurrentFile = nullptr;
    decltype(&::unzCloseCurrentFile) closeCurrentFile = nullptr;
};

// Null with `error` when the library cannot be used.
const Unzip *unzip(QString &error)
{
    struct Loaded
    {
        std::unique_ptr<LazyLibrary> library;
        Unzip api;
    };
    static const Loaded loaded = [] {
        Loaded l;
        l.library = std::make_unique<LazyLibrary>(
            QStringLiteral("minizip"), 1, QStringList{QStringLiteral("libminizip-1"), QStringLiteral("libminizip")});
        l.library->bind(l.api.open64, "unzOpen64");
        l.library->bind(l.api.close, "unzClose");
        l.library->bind(l.api.locateFile, "unzLocateFile");
        l.library->bind(l.api.openCurrentFile, "unzOpenCurrentFile");
        l.library->bind(l.api.readCurrentFile, "unzReadCurrentFile");
        l.library->bind(l.api.closeCurrentFile, "unzCloseCurrentFile");
        return l;
    }();
    if (!loaded.library->ok()) {
        error = loaded.library->error();
        return nullptr;
    }
    return &loaded.api;
}

// The workbook's zip archive, closed at the end of its scope.
class Archive
{
public:
    Archive(const Unzip &z, const QString &path) : z(z), m_zip(z.open64(QFile::encodeName(path).constData())) {}
    ~Archive()
    {
        if (m_zip)
            z.close(m_zip);
    }
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;
    bool isOpen() const { return m_zip != nullptr; }
    unzFile handle() const { return m_zip; }

    const Unzip &z;

private:
    unzFile m_zip;
};

// One part of the archive, whole; false when it is missing, damaged (its checksum) or too large.
bool readPart(Archive &zip, const QString &name, QByteArray &bytes)
{
    bytes.clear();
    constexpr int kCaseInsensitive = 2;
    if (zip.z.locateFile(zip.handle(), name.toUtf8().constData(), kCaseInsensitive) != UNZ_OK ||
        zip.z.openCurrentFile(zip.handle()) != UNZ_OK)
        return false;
    char block[16384];
    int n = 0;
    while ((n = zip.z.readCurrentFile(zip.handle(), block, sizeof block)) > 0) {
        bytes.append(block, n);
        if (bytes.size() > kMaxPartBytes)
            break;
    }
    const int closed = zip.z.closeCurrentFile(zip.handle());
    return n == 0 && closed == UNZ_OK && bytes.size() <= kMaxPartBytes;
}

// The text of a <si> or <is> element: every <t> inside it, runs included; phonetic runs are left out.
QString richText(QXmlStreamReader &xml)
{
    const QString end = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

QStringList sharedStrings(const QByteArray &bytes)
{
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings << richText(xml);
    }
    return strings;
}

// The sheet part of the workbook's first sheet; empty when the workbook does not say.
QString firstSheetPart(Archive &zip)
{
    QByteArray workbook, rels;
    if (!readPart(zip, QStringLiteral("xl/workbook.xml"), workbook))
        return {};
    QString relId;
    {
        QXmlStreamReader xml(workbook);
        while (!xml.atEnd() && relId.isEmpty()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"sheet") {
                for (const QXmlStreamAttribute &a : xml.attributes())
                    if (a.name() == u"id")
                        relId = a.value().toString();
            }
        }
    }
    if (relId.isEmpty() || !readPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), rels))
        return {};
    QXmlStreamReader xml(rels);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Relationship" &&
            xml.attributes().value(QStringLiteral("Id")) == relId) {
            QString target = xml.attributes().value(QStringLiteral("Target")).toString();
            if (target.startsWith(QLatin1Char('/')))
                return target.mid(1);
            return QStringLiteral("xl/") + target;
        }
    }
    return {};
}

// "BC12" → column 54 (0-based 54), row 12; false when the reference is not one.
bool cellReference(const QString &ref, int &column, int &row)
{
    column = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref.at(i).isLetter()) {
        column = column * 26 + (ref.at(i).toUpper().unicode() - u'A' + 1);
        if (column > kMaxColumns)
            return false;
        ++i;
    }
    bool ok = false;
    row = ref.mid(i).toInt(&ok);
    --column;
    return i > 0 && ok && row > 0;
}

QString numberText(const QString &raw)
{
    bool ok = false;
    const double v = raw.toDouble(&ok);
    if (!ok)
        return raw;
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

} // namespace

bool readXlsxFirstSheet(const QString &path, QList<QStringList> &rows, QString &error)
{
    rows.clear();
    const Unzip *z = unzip(error);
    if (!z)
        return false;
    Archive zip(*z, path);
    if (!zip.isOpen()) {
        error = QStringLiteral("Dosya bir Excel çalışma kitabı olarak açılamadı.");
        return false;
    }
    QString sheet = firstSheetPart(zip);
    if (sheet.isEmpty())
        sheet = QStringLiteral("xl/worksheets/sheet1.xml");
    QByteArray sheetBytes, stringBytes;
    if (!readPart(zip, sheet, sheetBytes)) {
        error = QStringLiteral("Çalışma kitabında okunabilir bir sayfa yok.");
        return false;
    }
    QStringList strings;
    if (readPart(zip, QStringLiteral("xl/sharedStrings.xml"), stringBytes))
        strings = sharedStrings(stringBytes);

    QXmlStreamReader xml(sheetBytes);
    int rowNumber = 0;
    QStringList *current = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            const int r = xml.attributes().value(QStringLiteral("r")).toInt();
            rowNumber = r > rowNumber ? r : rowNumber + 1;
            if (rowNumber > kMaxRows) {
                error = QStringLiteral("Çalışma kitabının sayfası çok büyük.");
                return false;
            }
            while (rows.size() < rowNumber)
                rows.append(QStringList());
            current = &rows[rowNumber - 1];
        } else if (xml.name() == u"c" && current) {
            const QString type = xml.attributes().value(QStringLiteral("t")).toString();
            int column = current->size();
            int row = 0;
            const QString ref = xml.attributes().value(QStringLiteral("r")).toString();
            if (!ref.isEmpty() && !cellReference(ref, column, row)) {
                error = QStringLiteral("Çalışma kitabında bozuk bir hücre var (%1).").arg(ref);
                return false;
            }
            QString value;
            QString raw;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == u"v")
                    raw = xml.readElementText();
                else if (xml.isStartElement() && xml.name() == u"is")
                    value = richText(xml);
                else if (xml.isEndElement() && xml.name() == u"c")
                    break;
            }
            if (type == u"s") {
                bool ok = false;
                const int index = raw.toInt(&ok);
                value = ok && index >= 0 && index < strings.size() ? strings.at(index) : QString();
            } else if (type == u"str" || type == u"e") {
                value = raw;
            } else if (type != u"inlineStr") {
                value = type == u"b" ? raw : numberText(raw);
            }
            while (current->size() <= column)
                current->append(QString());
            (*current)[column] = value;
        }
    }
    if (xml.hasError()) {
        error = QStringLiteral("Çalışma kitabının sayfası okunamadı: %1").arg(xml.errorString());
        return false;
    }
    return true;
}

} // namespace velkor
