/*
 * Reduces distributor HTML to a short whitelist of inline markup in two passes. First, comments
 * and hidden-content elements are cut out whole. Then a tag pattern splits the rest into text,
 * which safeText escapes, and tags, which safeTag rebuilds from allowed attributes or drops.
 * Attribute values are decoded by decodeReferences before they are checked, so an encoded colon
 * still shows the real scheme to isFollowableLink. One open-link counter, shared across the
 * safeTag calls, keeps every </a> matched and closes any link still open at the end.
 */
#include "common/inlinehtml.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace velkor {
namespace {

// Tags kept as they are (no attributes).
const QStringList kPlainTags = {QStringLiteral("b"),      QStringLiteral("strong"), QStringLiteral("i"),
                                QStringLiteral("em"),     QStringLiteral("u"),      QStringLiteral("s"),
                                QStringLiteral("strike"), QStringLiteral("del"),    QStringLiteral("sub"),
                                QStringLiteral("sup"),    QStringLiteral("big"),    QStringLiteral("small")};

bool isColour(const QString &v)
{
    // Accepts #rgb, #rrggbb or a bare word of up to 30 letters. Anything with parentheses or
    // blanks, such as rgb(...) or url(...), fails.
    static const QRegularExpression re(QStringLiteral("^(#[0-9A-Fa-f]{3}|#[0-9A-Fa-f]{6}|[A-Za-z]{1,30})$"));
    return re.match(v).hasMatch();
}

bool isFace(const QString &v)
{
    // Only letters, digits, blanks, commas, underscores and hyphens, so "Arial, sans-serif" passes
    // but no quote or angle bracket can.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9 ,_-]{1,80}$"));
    return re.match(v).hasMatch();
}

bool isFontSize(const QString &v)
{
    // The font sizes 1 to 7, optionally signed: "+2" passes, "10" does not.
    static const QRegularExpression re(QStringLiteral("^[+-]?[1-7]$"));
    return re.match(v).hasMatch();
}

// The attributes of a tag, names in lower case, values unquoted.
QList<QPair<QString, QString>> attributes(const QString &text)
{
    // Matches only name=value pairs, with a double-quoted, single-quoted or bare value. Attributes
    // without a value never reach the checks.
    static const QRegularExpression re(
        QStringLiteral("([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))"));
    QList<QPair<QString, QString>> out;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // Only one of the three value groups captures. An empty quoted value such as href=""
        // leaves all three empty and yields an empty value.
        QString value = m.captured(3);
        if (value.isEmpty())
            value = m.captured(4);
        if (value.isEmpty())
            value = m.captured(5);
        out.append({m.captured(1).toLower(), value});
    }
    return out;
}

// Character references inside an attribute value, for the checks (&#58; in "javascript&#58;").
QString decodeReferences(QString v)
{
    static const QRegularExpression numeric(QStringLiteral("&#([xX]?)([0-9A-Fa-f]+);?"));
    QString out;
    qsizetype last = 0;
    auto it = numeric.globalMatch(v);
    while (it.hasNext()) {
        const auto m = it.next();
        out += v.mid(last, m.capturedStart() - last);
        bool ok = false;
        // An "x" selects base 16. &#58; reads 58 in base 10 and &#x3a; reads 0x3a, and both give
        // ':'. A code of 0, or one beyond the Unicode range, is dropped together with its
        // reference.
        const uint code = m.captured(2).toUInt(&ok, m.captured(1).isEmpty() ? 10 : 16);
        if (ok && code > 0 && code < 0x110000)
            out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        last = m.capturedEnd();
    }
    out += v.mid(last);
    // The named forms are replaced after the numeric pass, so "&amp;#58;" becomes "&#58;" and is
    // not decoded a second time.
    out.replace(QStringLiteral("&colon;"), QStringLiteral(":"));
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out;
}

QString escapeAttribute(const QString &v)
{
    QString out = v.toHtmlEscaped();
    return out;
}

// A style attribute reduced to colours and text styles; nothing that moves or sizes boxes.
QString safeStyle(const QString &style)
{
    QStringList kept;
    for (const QString &declaration : style.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            continue;
        const QString name = declaration.left(colon).trimmed().toLower();
        const QString value = declaration.mid(colon + 1).trimmed();
        // A declaration is kept only for a known name with a value from its short list. For
        // example, "color: red; width: 900px" keeps only "color:red".
        if ((name == u"color" || name == u"background-color") && isColour(value))
            kept << name + u':' + value;
        else if (name == u"font-weight" && (value == u"bold" || value == u"normal"))
            kept << name + u':' + value;
        else if (name == u"font-style" && (value == u"italic" || value == u"normal"))
            kept << name + u':' + value;
        else if (name == u"text-decoration" && (value == u"underline" || value == u"none" || value == u"line-through"))
            kept << name + u':' + value;
    }
    return kept.join(u';');
}

// The tag rebuilt from what is allowed; empty when it is dropped. `openLinks` counts open <a>.
QString safeTag(const QString &name, bool closing, const QString &attributeText, int &openLinks)
{
    // Plain tags come back bare, whatever attributes they carried.
    if (kPlainTags.contains(name))
        return closing ? QStringLiteral("</%1>").arg(name) : QStringLiteral("<%1>").arg(name);
    if (name == u"font" || name == u"span") {
        if (closing)
            return QStringLiteral("</%1>").arg(name);
        QString out = u'<' + name;
        for (const auto &[attr, rawValue] : attributes(attributeText)) {
            const QString value = decodeReferences(rawValue).trimmed();
            if (name == u"font" && attr == u"color" && isColour(value))
                out += QStringLiteral(" color=\"%1\"").arg(value);
            else if (name == u"font" && attr == u"face" && isFace(value))
                out += QStringLiteral(" face=\"%1\"").arg(value);
            else if (name == u"font" && attr == u"size" && isFontSize(value))
                out += QStringLiteral(" size=\"%1\"").arg(value);
            else if (attr == u"style") {
                const QString style = safeStyle(value);
                if (!style.isEmpty())
                    out += QStringLiteral(" style=\"%1\"").arg(escapeAttribute(style));
            }
        }
        return out + u'>';
    }
    if (name == u"a") {
        if (closing) {
            // A closing </a> with no link open is dropped, so the output never holds more </a>
            // than <a>.
            if (openLinks == 0)
                return {};
            --openLinks;
            return QStringLiteral("</a>");
        }
        // Only the first href decides. A link whose target is refused or missing loses its tag,
        // but its text stays.
        for (const auto &[attr, rawValue] : attributes(attributeText))
            if (attr == u"href") {
                const QString target = decodeReferences(rawValue).trimmed();
                if (!isFollowableLink(target))
                    return {};
                ++openLinks;
                return QStringLiteral("<a href=\"%1\">").arg(escapeAttribute(target));
            }
        return {};
    }
    // Any other tag (img, br, div and the like) is dropped, and its text content remains.
    return {};
}

// Text between tags: entities stay, a lone "&" or quote is escaped, breaks become blanks.
QString safeText(const QString &text)
{
    static const QRegularExpression entity(
        QStringLiteral("^&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z][A-Za-z0-9]{1,31});"));
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'&') {
            // A match must start at the '&' and end with ';'. So "&#233;" passes unchanged, while
            // "AT&T" becomes "AT&amp;T".
            const auto m = entity.match(QStringView(text).mid(i));
            if (m.hasMatch()) {
                out += m.captured(0);
                // Skips the rest of the entity; the loop's own increment then moves past its last
                // character.
                i += m.capturedLength() - 1;
            } else {
                out += QStringLiteral("&amp;");
            }
        } else if (c == u'<') {
            out += QStringLiteral("&lt;");
        } else if (c == u'>') {
            out += QStringLiteral("&gt;");
        } else if (c == u'\r' || c == u'\n' || c == u'\t') {
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QString safeInlineHtml(const QString &html)
{
    // Comments and the content of elements whose text is never shown go as a whole.
    QString text = html;
    // Non-greedy up to the first "-->"; an unclosed comment runs to the end of the text.
    static const QRegularExpression comment(QStringLiteral("<!--.*?(-->|$)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // The backreference needs the same element name to close it. An unclosed element removes
    // everything after its start tag.
    static const QRegularExpression hidden(
        QStringLiteral(
            "<\\s*(script|style|title|head|iframe|object|noscript|template|textarea|select)\\b[^>]*>.*?(<\\s*/\\s*\\1\\s*>|$)"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    // Comments go first, so a "<script>" inside a comment cannot start a hidden-element match that
    // swallows the text after it.
    text.remove(comment);
    text.remove(hidden);

    // Quoted values may contain '>', so <a title="a>b" href=...> is read as one tag. A '<' that is
    // not followed by a name is left to safeText, which escapes it.
    static const QRegularExpression tag(
        QStringLiteral("<\\s*(/?)\\s*([A-Za-z][A-Za-z0-9]*)((?:\"[^\"]*\"|'[^']*'|[^'\">])*)>"));
    QString out;
    int openLinks = 0;
    qsizetype last = 0;
    auto it = tag.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += safeText(text.mid(last, m.capturedStart() - last));
        out += safeTag(m.captured(2).toLower(), !m.captured(1).isEmpty(), m.captured(3), openLinks);
        last = m.capturedEnd();
    }
    out += safeText(text.mid(last));
    while (openLinks-- > 0)
        out += QStringLiteral("</a>");
    return out;
}

bool isFollowableLink(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // "http:foo" has no host and is refused. javascript:, file: and every other scheme reach the
    // final false.
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    if (scheme == u"mailto")
        return !url.path().trimmed().isEmpty();
    return false;
}

} // namespace velkor
