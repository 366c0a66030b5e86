/*
 * Reads the first worksheet of an .xlsx workbook into rows of text, using minizip functions bound
 * on first use. The archive is opened once, and its parts are read one at a time through a
 * PartDevice that inflates as the XML reader pulls and stops past a byte limit. The workbook and
 * its relations name the first sheet's part. The sheet is streamed once, keeping plain and inline
 * values and noting the cells that use shared strings. The shared string table is then streamed
 * only as far as the highest index noted, and those cells are filled in.
 */
#include "common/xlsxread.h"

#include "common/lazylibrary.h"

#include <unzip.h>

#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <memory>

namespace velkor {

namespace {

// Used both to clamp the caller's limits and to reject cell references or row numbers beyond what
// the format can hold.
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
    // The library is opened and its symbols bound on the first call only; later calls reuse that
    // result, including a failure and its error.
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
    // open64 gives null for a file that is missing or not a zip; isOpen reports that, and the
    // destructor then skips unzClose.
    Archive(const Unzip &z, const QString &path)
        : z(z)
        , m_zip(z.open64(QFile::encodeName(path).constData()))
    {}
    ~Archive()
    {
        if (m_zip)
            z.close(m_zip);
    }
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;
    bool isOpen() const { return m_zip != nullptr; }
    unzFile handle() const { return m_zip; }

    // Public so that PartDevice can call the bound functions on this archive's handle.
    const Unzip &z;

private:
    unzFile m_zip;
};

// One part of the archive as a stream the XML reader pulls from, inflated as it is read. Past
// `limit` inflated bytes it reads no further and says so.
class PartDevice : public QIODevice
{
public:
    PartDevice(Archive &zip, qint64 limit)
        : m_zip(zip)
        , m_limit(limit)
    {}
    ~PartDevice() override { finish(); }

    // False when the part is missing.
    bool openPart(const QString &name)
    {
        constexpr int kCaseInsensitive = 2;
        if (m_zip.z.locateFile(m_zip.handle(), name.toUtf8().constData(), kCaseInsensitive) != UNZ_OK ||
            m_zip.z.openCurrentFile(m_zip.handle()) != UNZ_OK)
            return false;
        // Set before open() so that finish(), also run by the destructor, closes the current file
        // even if open() fails.
        m_current = true;
        return open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // Closes the part; false when it was damaged (a read error or its checksum).
    bool finish()
    {
        if (m_current) {
            m_current = false;
            // A close error after the part ran past its limit is not counted as damage, so such a
            // part reports only that it was too large.
            m_damaged |= m_zip.z.closeCurrentFile(m_zip.handle()) != UNZ_OK && !m_tooLarge;
        }
        if (isOpen())
            close();
        return !m_damaged;
    }
    bool isSequential() const override { return true; }
    bool tooLarge() const { return m_tooLarge; }
    bool damaged() const { return m_damaged; }
    qint64 inflated() const { return m_inflated; }

protected:
    // Every stop returns -1, whether end of part, limit or read error; the flags tell them apart
    // afterwards.
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (!m_current || m_ended || m_tooLarge || m_damaged)
            return -1;
        const qint64 room = m_limit - m_inflated;
        if (room <= 0) {
            m_tooLarge = true;
            return -1;
        }
        // Asks for up to one byte beyond the room left, so an overrun shows in the count itself;
        // reads are capped at 1 MiB, which keeps the count within an int. Example: limit 10 with 8
        // inflated gives room 2 and want 3; if 3 bytes arrive, 11 > 10 marks the part too large.
        const int want = int(std::min<qint64>({maxSize, room + 1, 1 << 20}));
        const int n = m_zip.z.readCurrentFile(m_zip.handle(), data, unsigned(want));
        if (n < 0) {
            m_damaged = true;
            return -1;
        }
        // Zero bytes from minizip is the part's end.
        if (n == 0) {
            m_ended = true;
            return -1;
        }
        m_inflated += n;
        if (m_inflated > m_limit) {
            m_tooLarge = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    Archive &m_zip;
    qint64 m_limit;
    qint64 m_inflated = 0;
    bool m_current = false;
    bool m_ended = false;
    bool m_tooLarge = false;
    bool m_damaged = false;
};

// A small part (the workbook, its relations) whole; false when missing, damaged or large.
bool readSmallPart(Archive &zip, const QString &name, QByteArray &bytes, qint64 &inflated)
{
    // Ample for the workbook and its relations; a larger one counts as unreadable, and the caller
    // then falls back to the default sheet path.
    constexpr qint64 kSmallPartBytes = 4 * 1024 * 1024;
    PartDevice part(zip, kSmallPartBytes);
    if (!part.openPart(name))
        return false;
    bytes = part.readAll();
    // Added before the result is judged, so the caller's total includes parts that failed.
    inflated += part.inflated();
    // readAll stops quietly at the limit, so tooLarge is what tells a cut-off part from a whole
    // one.
    return part.finish() && !part.tooLarge();
}

// The text of the element the reader is at, up to its end; at most `limit` characters are kept.
QString elementText(QXmlStreamReader &xml, int limit)
{
    QString text;
    // Depth starts at 1 for the element already entered, so nested elements keep the loop inside
    // it until its own end tag; text past `limit` is read and dropped, leaving the reader after
    // the element either way.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) {
            if (text.size() < limit)
                text += xml.text().left(limit - text.size());
        } else if (xml.isStartElement()) {
            ++depth;
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return text;
}

// The text of a <si> or <is> element: every <t> inside it, runs included; phonetic runs are left out.
QString richText(QXmlStreamReader &xml, int limit)
{
    // The end tag that stops the loop is the element's own name, si or is.
    const QString end = xml.name().toString();
    QString text;
    // A counter rather than a flag, so nested rPh elements keep their text out until the outermost
    // one closes.
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += elementText(xml, int(std::max<qsizetype>(0, limit - text.size())));
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

// The sheet part of the workbook's first sheet; empty when the workbook does not say.
QString firstSheetPart(Archive &zip, qint64 &inflated)
{
    QByteArray workbook, rels;
    if (!readSmallPart(zip, QStringLiteral("xl/workbook.xml"), workbook, inflated))
        return {};
    QString relId;
    {
        QXmlStreamReader xml(workbook);
        while (!xml.atEnd() && relId.isEmpty()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"sheet") {
                // Attributes are matched by local name, so the namespaced r:id is found; a sheet
                // without one lets the loop go on to the next sheet.
                for (const QXmlStreamAttribute &a : xml.attributes())
                    if (a.name() == u"id")
                        relId = a.value().toString();
            }
        }
    }
    if (relId.isEmpty() || !readSmallPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), rels, inflated))
        return {};
    QXmlStreamReader xml(rels);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Relationship" &&
            xml.attributes().value(QStringLiteral("Id")) == relId) {
            QString target = xml.attributes().value(QStringLiteral("Target")).toString();
            // A leading slash makes the target a path from the archive's root; otherwise it is
            // relative to xl/, so worksheets/sheet1.xml becomes xl/worksheets/sheet1.xml.
            if (target.startsWith(QLatin1Char('/')))
                return target.mid(1);
            return QStringLiteral("xl/") + target;
        }
    }
    return {};
}

// "BC12" → column 54 (0-based 54), row 12; false when the reference is not one.
bool cellReference(QStringView ref, int &column, int &row)
{
    column = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref.at(i).isLetter()) {
        // Letters build a 1-based base-26 number: B gives 2, then C gives 2*26+3 = 55, lowered to
        // 54 after the loop; checking each step stops a long run of letters before it can
        // overflow.
        column = column * 26 + (ref.at(i).toUpper().unicode() - u'A' + 1);
        if (column > kMaxColumns)
            return false;
        ++i;
    }
    bool ok = false;
    row = ref.mid(i).toInt(&ok);
    --column;
    // False when there are no letters, no number after them, or row 0.
    return i > 0 && ok && row > 0;
}

// Whole values under 1e15 in size print as integers, so 3.0 gives "3"; others print with 15
// significant digits, so 2.5 stays "2.5"; text that does not parse, empty included, comes back as
// it was.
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

// The reason is chosen in order: the byte limit, then a broken stream, otherwise the XML reader's
// own error; the messages are Turkish for the user.
QString partError(const PartDevice &part, const QXmlStreamReader &xml, const QString &what)
{
    if (part.tooLarge())
        return QStringLiteral("Çalışma kitabının %1 çok büyük; bir kod listesi bu kadar büyük olmaz.").arg(what);
    if (part.damaged())
        return QStringLiteral("Çalışma kitabı bozuk (%1 okunamadı).").arg(what);
    return QStringLiteral("Çalışma kitabının %1 okunamadı: %2").arg(what, xml.errorString());
}

// A cell that takes its text from the shared string table.
struct SharedRef
{
    // Zero-based row and column of the slot in out.rows that the string fills once the table is
    // read.
    int row;
    int column;
    int index;
};

} // namespace

bool readXlsxFirstSheet(const QString &path, XlsxSheet &out, QString &error, const XlsxLimits &limits)
{
    // Reset first so that a failed read leaves no rows from an earlier call.
    out = XlsxSheet();
    const Unzip *z = unzip(error);
    if (!z)
        return false;
    Archive zip(*z, path);
    if (!zip.isOpen()) {
        error = QStringLiteral("Dosya bir Excel çalışma kitabı olarak açılamadı.");
        return false;
    }
    // The caller's limits are held to the format's own range, and to at least one row, column and
    // character.
    const int maxRows = std::clamp(limits.maxRows, 1, kMaxRows);
    const int maxColumns = std::clamp(limits.maxColumns, 1, kMaxColumns);
    const int maxText = std::max(1, limits.maxTextLength);

    QString sheetName = firstSheetPart(zip, out.inflatedBytes);
    if (sheetName.isEmpty())
        sheetName = QStringLiteral("xl/worksheets/sheet1.xml");
    QList<SharedRef> refs;
    {
        // The sheet gets the caller's byte limit, not the small-part one.
        PartDevice part(zip, limits.maxPartBytes);
        if (!part.openPart(sheetName)) {
            error = QStringLiteral("Çalışma kitabında okunabilir bir sayfa yok.");
            return false;
        }
        QXmlStreamReader xml(&part);
        int rowNumber = 0;
        int nextColumn = 0;
        bool stop = false;
        while (!stop && !xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"row") {
                const int r = xml.attributes().value(QStringLiteral("r")).toInt();
                // A row without r, or with r not above the last, takes the next number, so row
                // numbers keep rising: r=5 and then a row without r gives 6.
                rowNumber = r > rowNumber ? r : rowNumber + 1;
                // Past the format's own row limit the read fails; past the caller's maxRows it
                // only marks truncation further down.
                if (rowNumber > kMaxRows) {
                    error = QStringLiteral("Çalışma kitabının sayfası çok büyük.");
                    return false;
                }
                nextColumn = 0;
            } else if (xml.name() == u"c" && rowNumber > 0) {
                const QString type = xml.attributes().value(QStringLiteral("t")).toString();
                // A cell without r takes the column after the previous cell in its row.
                int column = nextColumn;
                int row = 0;
                const QStringView ref = xml.attributes().value(QStringLiteral("r"));
                if (!ref.isEmpty() && !cellReference(ref, column, row)) {
                    error = QStringLiteral("Çalışma kitabında bozuk bir hücre var (%1).").arg(ref.left(20));
                    return false;
                }
                nextColumn = column + 1;
                // Cells past maxColumns still advance nextColumn, so a later cell without r lands
                // in its true column, but they are skipped unread.
                if (column >= maxColumns) {
                    xml.skipCurrentElement(); // a column quick order never reads
                    continue;
                }
                QString value;
                QString raw;
                // Reads to the cell's end tag: v holds the raw value (number, shared string index
                // or formula result), and is holds inline rich text; f and any other children are
                // passed over.
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isStartElement() && xml.name() == u"v")
                        raw = elementText(xml, maxText);
                    else if (xml.isStartElement() && xml.name() == u"is")
                        value = richText(xml, maxText);
                    else if (xml.isEndElement() && xml.name() == u"c")
                        break;
                }
                // Values in rows beyond maxRows are read only as a sign that the sheet goes on;
                // empty cells there do not end the read.
                if (rowNumber > maxRows) {
                    // A value below the rows kept: the sheet goes on beyond what is read.
                    if (!raw.isEmpty() || !value.isEmpty()) {
                        out.truncated = true;
                        stop = true;
                    }
                    continue;
                }
                // An s cell gets an empty slot now, filled from the string table later; str and e
                // keep the raw text, b keeps 0 or 1, inlineStr keeps the text from is, and any
                // other type, none included, is read as a number.
                if (type == u"s") {
                    bool ok = false;
                    const int index = raw.toInt(&ok);
                    if (ok && index >= 0)
                        refs.append({rowNumber - 1, column, index});
                } else if (type == u"str" || type == u"e") {
                    value = raw;
                } else if (type != u"inlineStr") {
                    value = type == u"b" ? raw : numberText(raw);
                }
                // Rows and cells the sheet skips are padded with empty entries so that list
                // positions match the sheet's rows and columns.
                while (out.rows.size() < rowNumber)
                    out.rows.append(QStringList());
                QStringList &cells = out.rows[rowNumber - 1];
                while (cells.size() <= column)
                    cells.append(QString());
                cells[column] = value;
                ++out.cellsKept;
            }
        }
        out.inflatedBytes += part.inflated();
        // A truncation stop leaves the part unread to its end, so its state then is not an error.
        if (!stop && (xml.hasError() || part.tooLarge() || part.damaged())) {
            error = partError(part, xml, QStringLiteral("sayfası"));
            return false;
        }
    }
    if (refs.isEmpty())
        return true;

    // Only the strings the kept cells use, and the table is read no further than the last of them.
    QHash<int, QString> strings;
    // Only indexes that some kept cell uses get a slot, and `last` bounds how far the table is
    // read.
    int last = 0;
    for (const SharedRef &r : refs) {
        strings.insert(r.index, QString());
        last = std::max(last, r.index);
    }
    {
        PartDevice part(zip, limits.maxPartBytes);
        // A missing string table is not an error; the noted cells keep empty text.
        if (part.openPart(QStringLiteral("xl/sharedStrings.xml"))) {
            QXmlStreamReader xml(&part);
            int index = 0;
            // si elements are counted in order because a shared string's index is its position in
            // the table.
            while (index <= last && !xml.atEnd()) {
                xml.readNext();
                if (!xml.isStartElement() || xml.name() != u"si")
                    continue;
                const auto wanted = strings.find(index);
                if (wanted != strings.end()) {
                    *wanted = richText(xml, maxText);
                    ++out.sharedStringsKept;
                } else {
                    xml.skipCurrentElement();
                }
                ++index;
            }
            out.sharedStringsRead = index;
            out.inflatedBytes += part.inflated();
            // A failure met only after the last needed string does not matter, since every wanted
            // string was already read.
            if (index <= last && (xml.hasError() || part.tooLarge() || part.damaged())) {
                error = partError(part, xml, QStringLiteral("metin tablosu"));
                return false;
            }
        }
    }
    // Each noted cell's row and column were made when the sheet was read; an index beyond the
    // table's end leaves the cell with empty text.
    for (const SharedRef &r : refs)
        out.rows[r.row][r.column] = strings.value(r.index);
    return true;
}

} // namespace velkor
