/*
 * Turns a quick order's source into QuickOrderLine records. readQuickOrderFile chooses the path by
 * file suffix. A workbook's first sheet goes to parseQuickOrderRows. Any other file is decoded by
 * decodeQuickOrderCsv and passed to parseQuickOrderText, which caps the text with firstLinesOf and
 * splits each line at its own separator (fromFields) or at blanks (fromWords). Both paths skip
 * blank lines, test only the first kept line with isHeader, and share parseQuickOrderQuantity for
 * range and format.
 */
#include "catalogue/quickorderparse.h"

#include "common/xlsxread.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace velkor {

namespace {

// A CSV of part codes is small; a file far larger is not one.
constexpr qint64 kMaxCsvBytes = 32 * 1024 * 1024;

// The %1 is filled with the rejected text, the same way by fromFields, fromWords and
// quickOrderBadQuantity.
const QString kBadQuantity = QStringLiteral("Miktar okunamadı: \"%1\" (1 ile 10000 arasında bir tam sayı olmalı)");
const QString kNoCode = QStringLiteral("Parça kodu yok");
const QString kExtraColumns = QStringLiteral("Satırda kod ve miktardan başka dolu sütun var");

bool looksLikeNumber(const QString &text)
{
    // Allows a sign and one "." or "," between digit runs: "3,00" and "-2" match, "3," and "1.2.3"
    // do not; a sign is then rejected by the range check.
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d+([.,]\\d+)?$"));
    return number.match(text).hasMatch();
}

bool hasDigit(const QString &text)
{
    for (QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

// Splits at `sep` outside double quotes; a quoted field loses its quotes ("" is one quote).
QStringList splitQuoted(const QString &line, QChar sep)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'"') {
            // Inside quotes a doubled quote adds one literal quote and skips its partner: "a""b"
            // gives a"b.
            if (quoted && i + 1 < line.size() && line.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else {
                // Any other quote, even one in the middle of a field, only toggles the state and
                // is dropped.
                quoted = !quoted;
            }
        } else if (c == sep && !quoted) {
            fields << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is always added, so a line without a separator yields one field and "X;3;"
    // yields an empty third one.
    fields << field.trimmed();
    return fields;
}

// The separator of a line: a tab, else ";", else ",", outside quotes; a blank when none.
QChar separatorOf(const QString &line)
{
    // Decided per line, so lines of one paste may use different separators; quoted text does not
    // count.
    bool tab = false, semicolon = false, comma = false, quoted = false;
    for (QChar c : line) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted) {
            tab |= c == u'\t';
            semicolon |= c == u';';
            comma |= c == u',';
        }
    }
    // The order of preference settles mixed lines: "A,1;2" splits at ";". The blank return sends
    // the line to fromWords.
    return tab ? QChar(u'\t') : semicolon ? QChar(u';') : comma ? QChar(u',') : QChar(u' ');
}

// One line from its fields: the code, an optional quantity, nothing more.
QuickOrderLine fromFields(QStringList fields, int sourceLine)
{
    // Only trailing empty fields go, so "X;3;" has two columns while ";3" keeps an empty code and
    // gets kNoCode.
    while (!fields.isEmpty() && fields.last().isEmpty())
        fields.removeLast();
    QuickOrderLine l;
    l.sourceLine = sourceLine;
    l.code = fields.value(0);
    const QString quantity = fields.value(1);
    // Only the first failing check is recorded; an empty quantity keeps the default 1.
    if (l.code.isEmpty())
        l.error = kNoCode;
    else if (fields.size() > 2)
        l.error = kExtraColumns;
    else if (!quantity.isEmpty() && !parseQuickOrderQuantity(quantity, l.quantity))
        l.error = kBadQuantity.arg(quantity);
    return l;
}

// A line without a tab, ";" or ",": words separated by blanks.
QuickOrderLine fromWords(const QString &line, int sourceLine)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // The caller passes a trimmed, non-blank line, so there is at least one word.
    const QStringList words = line.split(blanks, Qt::SkipEmptyParts);
    QuickOrderLine l;
    l.sourceLine = sourceLine;
    if (words.size() == 1) {
        l.code = words.first();
        return l;
    }
    const QString last = words.last();
    const QString whole = words.join(QLatin1Char(' '));
    // "TO-10140 abc" keeps "TO-10140 abc" as the code and "abc" as lastWord, with quantity 1.
    if (!looksLikeNumber(last)) {
        // No quantity at the end: the blanks belong to the code, unless the lookup finds that
        // only the words before the last one are a code.
        l.code = whole;
        l.lastWord = last;
        return l;
    }
    // "7712 345 678" gives code "7712 345", quantity 678 and wholeLine "7712 345 678"; "ABC 5" has
    // only two words and sets no wholeLine.
    l.code = words.mid(0, words.size() - 1).join(QLatin1Char(' '));
    if (words.size() > 2)
        l.wholeLine = whole;
    // A number out of range ("20000", "1.000") still leaves the code but marks the line as failed.
    if (!parseQuickOrderQuantity(last, l.quantity))
        l.error = kBadQuantity.arg(last);
    return l;
}

// A first line of column names ("Kod;Adet"): no digit anywhere and a second column that is no
// quantity.
bool isHeader(const QuickOrderLine &l, const QStringList &fields)
{
    for (const QString &f : fields)
        if (hasDigit(f))
            return false;
    // fromWords lines arrive with an empty field list, so a blank-split first line is never taken
    // as a header.
    return fields.size() >= 2 && !l.ok();
}

} // namespace

QString quickOrderBadQuantity(const QString &text)
{
    return kBadQuantity.arg(text);
}

bool parseQuickOrderQuantity(const QString &text, int &quantity)
{
    const QString t = text.trimmed();
    if (!looksLikeNumber(t))
        return false;
    QString whole = t;
    const qsizetype point = t.indexOf(QRegularExpression(QStringLiteral("[.,]")));
    if (point >= 0) {
        const QString fraction = t.mid(point + 1);
        // "3,00" is three; "1.000" may mean a thousand, so it is not read either way.
        if (fraction.size() == 3 || fraction.contains(QRegularExpression(QStringLiteral("[1-9]"))))
            return false;
        whole = t.left(point);
    }
    bool ok = false;
    const qlonglong v = whole.toLongLong(&ok);
    // More than nine characters fail before the range check, so "0000000001" is refused.
    if (!ok || whole.size() > 9 || v < kQuickOrderMinQuantity || v > kQuickOrderMaxQuantity)
        return false;
    quantity = int(v);
    return true;
}

QString quickOrderTruncatedText()
{
    return QStringLiteral("Hızlı sipariş en çok %1 satır alır: yalnızca ilk %1 satır okundu, sonrası alınmadı.")
        .arg(kQuickOrderMaxLines);
}

QString firstLinesOf(const QString &text, int maxLines, bool *truncated)
{
    if (truncated)
        *truncated = false;
    qsizetype pos = 0;
    // Steps over up to maxLines line ends, counting "\r\n" as one.
    for (int line = 0; line < maxLines; ++line) {
        const qsizetype end = [&] {
            for (qsizetype i = pos; i < text.size(); ++i)
                if (text.at(i) == u'\n' || text.at(i) == u'\r')
                    return i;
            return text.size();
        }();
        // The text ended within the limit: all of it is kept and truncated stays false.
        if (end >= text.size())
            return text;
        pos = end + (text.at(end) == u'\r' && end + 1 < text.size() && text.at(end + 1) == u'\n' ? 2 : 1);
    }
    // Only text that is not blank counts as more: with maxLines 2, "a\nb\n\n" is returned whole
    // and not truncated.
    const bool more = !QStringView(text).mid(pos).trimmed().isEmpty();
    if (truncated)
        *truncated = more;
    return more ? text.left(pos) : text;
}

QList<QuickOrderLine> parseQuickOrderText(const QString &text, bool *truncated)
{
    QList<QuickOrderLine> lines;
    bool first = true;
    const QString kept = firstLinesOf(text, kQuickOrderMaxLines, truncated);
    // Splits at the same line ends firstLinesOf counted; blank lines keep their index, so
    // sourceLine matches the source line.
    const QStringList sourceLines = kept.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
    for (qsizetype i = 0; i < sourceLines.size(); ++i) {
        const QString raw = sourceLines.at(i).trimmed();
        // A line of nothing but quotes and blanks is skipped.
        if (QString(raw).remove(QLatin1Char('"')).trimmed().isEmpty())
            continue;
        const QChar sep = separatorOf(raw);
        QStringList fields;
        QuickOrderLine l;
        if (sep == u' ') {
            l = fromWords(raw, int(i + 1));
        } else {
            fields = splitQuoted(raw, sep);
            bool empty = true;
            for (const QString &f : fields)
                empty &= f.isEmpty();
            // A line such as "; ;" is skipped before the header test, so the next line can still
            // be a header.
            if (empty)
                continue;
            l = fromFields(fields, int(i + 1));
        }
        // Only the first line that was not skipped is tested as a header.
        if (first) {
            first = false;
            if (isHeader(l, fields))
                continue;
        }
        lines << l;
    }
    return lines;
}

QList<QuickOrderLine> parseQuickOrderRows(const QList<QStringList> &rows)
{
    QList<QuickOrderLine> lines;
    bool first = true;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QStringList fields;
        bool empty = true;
        for (const QString &cell : rows.at(i)) {
            fields << cell.trimmed();
            empty &= fields.last().isEmpty();
        }
        if (empty)
            continue;
        // sourceLine is the index in rows plus one, blank rows included.
        const QuickOrderLine l = fromFields(fields, int(i + 1));
        if (first) {
            first = false;
            if (isHeader(l, fields))
                continue;
        }
        lines << l;
    }
    return lines;
}

QString decodeQuickOrderCsv(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    // The byte-order mark is removed only on the UTF-8 path.
    if (!utf8.hasError())
        return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    QStringDecoder turkish("windows-1254");
    // A decoder for a code page the Qt build lacks is invalid, and the Latin-1 reading below is
    // used.
    if (turkish.isValid()) {
        const QString t = turkish.decode(bytes);
        if (!turkish.hasError())
            return t;
    }
    // Without the code page the Latin-1 reading keeps every byte and every part code's letters
    // and digits; only Turkish letters come out wrong.
    return QString::fromLatin1(bytes);
}

bool readQuickOrderFile(const QString &path, QList<QuickOrderLine> &lines, QString &error, bool *truncated)
{
    // Cleared first so a failed read leaves no lines and no truncation flag.
    lines.clear();
    if (truncated)
        *truncated = false;
    // Only the extension decides; the limits cap rows, columns and cell text for the workbook
    // reader.
    if (QFileInfo(path).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0) {
        XlsxLimits limits;
        limits.maxRows = kQuickOrderMaxLines;
        limits.maxColumns = kQuickOrderMaxColumns;
        limits.maxTextLength = 1024; // a part code, a quantity, or a note that is no part of either
        XlsxSheet sheet;
        if (!readXlsxFirstSheet(path, sheet, error, limits))
            return false;
        if (truncated)
            *truncated = sheet.truncated;
        lines = parseQuickOrderRows(sheet.rows);
        return true;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Dosya açılamadı: %1").arg(f.errorString());
        return false;
    }
    // The size is checked before readAll, so an oversized file is never loaded.
    if (f.size() > kMaxCsvBytes) {
        error = QStringLiteral("Dosya bir kod listesi için fazla büyük.");
        return false;
    }
    const QByteArray bytes = f.readAll();
    // Bytes starting with the ZIP signature are a workbook under another extension and would
    // decode as noise.
    if (bytes.startsWith("PK\x03\x04")) {
        error = QStringLiteral("Dosya bir çalışma kitabı; uzantısı .xlsx olmalı.");
        return false;
    }
    lines = parseQuickOrderText(decodeQuickOrderCsv(bytes), truncated);
    return true;
}

} // namespace velkor
