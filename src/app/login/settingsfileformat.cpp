/*
 * Implements IniText. decode takes the encoding from a leading byte-order mark, turns the bytes
 * into text and keeps it as a list of lines. value and setValue find a section's body with
 * sectionRange and then the first matching key line in it. encode joins the lines with CR LF and
 * writes them in the stored encoding. The line helpers sectionName, keyName and valueOf compare
 * names without regard to case, so lookup and update always pick the same line; lines that
 * setValue does not touch keep their text and order.
 */
#include "app/login/settingsfileformat.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

namespace velkor {
namespace {

constexpr const char *kWindows1254 = "windows-1254";

const QByteArray kUtf16LEMark("\xFF\xFE", 2);
const QByteArray kUtf16BEMark("\xFE\xFF", 2);
const QByteArray kUtf8Mark("\xEF\xBB\xBF", 3);

QString trimmedName(QStringView text)
{
    return text.trimmed().toString();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// "[name]" (blanks allowed around and inside the brackets) → name.
std::optional<QString> sectionName(const QString &line)
{
    // For example, "  [ kullanici ] " gives "kullanici". Text after the ']' is ignored, and a '['
    // without a ']' is not a header.
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    return trimmedName(QStringView(t).mid(1, close - 1));
}

// "key = value" → key; nullopt for comments and lines without '='.
std::optional<QString> keyName(const QString &line)
{
    const QString t = line.trimmed();
    // A line starting with ';' is a comment even if it holds '='; the test eq <= 0 also rejects a
    // line like "=x" with an empty key.
    if (t.startsWith(u';'))
        return std::nullopt;
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return std::nullopt;
    return trimmedName(QStringView(t).left(eq));
}

QString valueOf(const QString &line)
{
    // Everything after the first '=' is the value, so "a=b=c" gives "b=c". Quotes are removed only
    // when a matching pair wraps the value: a single quote character, or two different ones, stays
    // as it is.
    QString v = line.mid(line.indexOf(u'=') + 1).trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

} // namespace

bool fitsWindows1254(const QString &text)
{
    // The converter is invalid when the Qt build has no Windows-1254 codec. The text then counts
    // as not fitting, and encode falls back to UTF-16 LE.
    QStringEncoder encoder(kWindows1254);
    if (!encoder.isValid())
        return false;
    const QByteArray bytes = encoder.encode(text);
    // The text is checked both for an encoder error and for a round trip back to text, so any
    // character that does not come back unchanged counts as not fitting.
    return !encoder.hasError() && QString(QStringDecoder(kWindows1254).decode(bytes)) == text;
}

IniText IniText::decode(const QByteArray &bytes)
{
    IniText ini;
    QString text;
    // The marks are tested before the fallback. The mark is cut from the text (2 bytes for UTF-16,
    // 3 for UTF-8) and recorded in m_encoding so that encode writes it back.
    if (bytes.startsWith(kUtf16LEMark)) {
        ini.m_encoding = Encoding::Utf16LE;
        text = QStringDecoder(QStringConverter::Utf16LE).decode(QByteArrayView(bytes).sliced(2));
    } else if (bytes.startsWith(kUtf16BEMark)) {
        ini.m_encoding = Encoding::Utf16BE;
        text = QStringDecoder(QStringConverter::Utf16BE).decode(QByteArrayView(bytes).sliced(2));
    } else if (bytes.startsWith(kUtf8Mark)) {
        ini.m_encoding = Encoding::Utf8;
        text = QStringDecoder(QStringConverter::Utf8).decode(QByteArrayView(bytes).sliced(3));
    } else {
        ini.m_encoding = Encoding::Windows1254;
        QStringDecoder decoder(kWindows1254);
        // Without the codec the bytes are read as Latin-1, so decode still never fails; m_encoding
        // stays Windows1254.
        text = decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes);
    }
    // Any of CR LF, LF or a lone CR ends a line; CR LF comes first in the pattern, so it counts as
    // one break and not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    ini.m_lines = text.split(lineBreak);
    // For example, "a\r\nb\r\n" splits into "a", "b" and "". Dropping the empty last piece lets
    // encode, which ends every line with CR LF, give the same text back.
    if (!ini.m_lines.isEmpty() && ini.m_lines.back().isEmpty())
        ini.m_lines.removeLast(); // the break after the last line
    return ini;
}

QByteArray IniText::encode() const
{
    QString text;
    for (const QString &line : m_lines)
        text += line + QStringLiteral("\r\n");

    Encoding encoding = m_encoding;
    // The whole joined text is checked, so one character the code page lacks sends the entire file
    // to UTF-16 LE with its mark.
    if (encoding == Encoding::Windows1254 && !fitsWindows1254(text))
        encoding = Encoding::Utf16LE;

    switch (encoding) {
    case Encoding::Utf16LE:
        return kUtf16LEMark + QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(text));
    case Encoding::Utf16BE:
        return kUtf16BEMark + QByteArray(QStringEncoder(QStringConverter::Utf16BE).encode(text));
    case Encoding::Utf8:
        return kUtf8Mark + QByteArray(QStringEncoder(QStringConverter::Utf8).encode(text));
    case Encoding::Windows1254:
        break;
    }
    // Only Windows1254 reaches this point; it is written without a mark.
    return QStringEncoder(kWindows1254).encode(text);
}

std::optional<std::pair<qsizetype, qsizetype>> IniText::sectionRange(const QString &section) const
{
    // The first matching header wins. Its body runs to the next header or the end of the file, so
    // blank and comment lines inside it count as body.
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const std::optional<QString> name = sectionName(m_lines.at(i));
        if (!name || !sameName(*name, section))
            continue;
        qsizetype end = i + 1;
        while (end < m_lines.size() && !sectionName(m_lines.at(end)))
            ++end;
        return std::pair{i + 1, end};
    }
    return std::nullopt;
}

std::optional<QString> IniText::value(const QString &section, const QString &key) const
{
    const auto range = sectionRange(section);
    if (!range)
        return std::nullopt;
    for (qsizetype i = range->first; i < range->second; ++i) {
        const std::optional<QString> name = keyName(m_lines.at(i));
        if (name && sameName(*name, key))
            return valueOf(m_lines.at(i));
    }
    return std::nullopt;
}

void IniText::setValue(const QString &section, const QString &key, const QString &value)
{
    // The key is written as passed, with the value unquoted and no blanks; for example
    // ("kullanici", "isim", "x") gives the line "isim=x".
    const QString line = key + u'=' + value;
    const auto range = sectionRange(section);
    if (!range) {
        // A new section is set off from earlier content by one blank line, unless the file is
        // empty or already ends in a blank line.
        if (!m_lines.isEmpty() && !m_lines.back().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(u'[' + section + u']');
        m_lines.append(line);
        return;
    }
    // Tracks the last non-blank body line, so a new key goes directly after the section's content
    // and before the blank lines that separate it from the next section. For example, a body of
    // "a=1", "", "" gets the new key right after "a=1".
    qsizetype lastContent = range->first - 1; // the header when the section is empty
    for (qsizetype i = range->first; i < range->second; ++i) {
        const std::optional<QString> name = keyName(m_lines.at(i));
        if (name && sameName(*name, key)) {
            m_lines[i] = line;
            return;
        }
        if (!m_lines.at(i).trimmed().isEmpty())
            lastContent = i;
    }
    m_lines.insert(lastContent + 1, line);
}

} // namespace velkor
