#include "dbx/message.h"

#include "dbx/errors.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace dbx {

Node Node::boolean(bool b)
{
    Node n;
    n.m_kind = Kind::Bool;
    n.m_bool = b;
    return n;
}

Node Node::integer(qint64 v)
{
    // The text is the decimal form, so -1 gives "-1".
    return numberText(QByteArray::number(v));
}

Node Node::number(double d)
{
    if (!std::isfinite(d))
        throw ProtocolError(QStringLiteral("A number that is not finite cannot be written"));
    // Whole values below 9.0e15 in magnitude, which is under 2^53 so the cast is exact, are
    // written as integers: 2.0 gives "2" and compares equal to integer(2).
    if (d == std::floor(d) && std::fabs(d) < 9.0e15)
        return integer(qint64(d));
    // Other values take the shortest text that reads back the same, with "." as separator; 2.5
    // gives "2.5".
    return numberText(QString::number(d, 'g', QLocale::FloatingPointShortest).toLatin1());
}

Node Node::numberText(const QByteArray &text)
{
    Node n;
    n.m_kind = Kind::Number;
    n.m_text = text;
    return n;
}

Node Node::string(const QString &s)
{
    Node n;
    n.m_kind = Kind::String;
    n.m_string = s;
    return n;
}

Node Node::array(std::vector<Node> items)
{
    Node n;
    n.m_kind = Kind::Array;
    n.m_items = std::move(items);
    return n;
}

Node Node::object(std::vector<std::pair<QString, Node>> members)
{
    Node n;
    n.m_kind = Kind::Object;
    n.m_members = std::move(members);
    return n;
}

Node Node::block(const QByteArray &bytes, bool last, CountForm form)
{
    // Empty bytes give count 0 whether or not last is set, and isLastBlock treats 0 as last.
    return blockWithCount(last ? -bytes.size() : bytes.size(), bytes, form);
}

Node Node::blockWithCount(qint64 count, const QByteArray &bytes, CountForm form)
{
    Node n;
    n.m_kind = Kind::Block;
    n.m_count = count;
    n.m_bytes = bytes;
    n.m_countForm = form;
    return n;
}

qint64 Node::toInt64() const
{
    if (m_kind != Kind::Number)
        throw ProtocolError(QStringLiteral("Expected a number, found %1").arg(debugText().left(40)));
    bool ok = false;
    // Plain integer text parses directly; text such as "3.0" or "1e3" falls through to the double
    // path and is accepted only when it is whole.
    const qint64 v = m_text.toLongLong(&ok);
    if (ok)
        return v;
    const double d = m_text.toDouble(&ok);
    // 9.2e18 stays below 2^63, so the cast cannot overflow.
    if (ok && d == std::floor(d) && std::fabs(d) < 9.2e18)
        return qint64(d);
    throw ProtocolError(QStringLiteral("Expected a whole number, found %1").arg(QString::fromLatin1(m_text.left(40))));
}

int Node::toInt() const
{
    const qint64 v = toInt64();
    // toInt64 has already rejected non-numbers and fractions; this only narrows, so 3000000000
    // throws here.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw ProtocolError(QStringLiteral("Number out of range: %1").arg(v));
    return int(v);
}

double Node::toDouble() const
{
    if (m_kind != Kind::Number)
        throw ProtocolError(QStringLiteral("Expected a number, found %1").arg(debugText().left(40)));
    bool ok = false;
    const double d = m_text.toDouble(&ok);
    if (!ok)
        throw ProtocolError(QStringLiteral("Bad number: %1").arg(QString::fromLatin1(m_text.left(40))));
    return d;
}

const Node &Node::at(qsizetype i) const
{
    // The message names the count needed: at(2) on a two-element array reports "at least 3
    // elements".
    if (i < 0 || i >= qsizetype(m_items.size()))
        throw ProtocolError(QStringLiteral("Expected at least %1 elements in %2").arg(i + 1).arg(debugText().left(80)));
    return m_items[size_t(i)];
}

const Node *Node::find(const QString &name) const
{
    // Linear scan in member order, so with duplicate names the first one wins.
    for (const auto &m : m_members)
        if (m.first == name)
            return &m.second;
    return nullptr;
}

const Node &Node::member(const QString &name) const
{
    if (const Node *n = find(name))
        return *n;
    throw ProtocolError(QStringLiteral("Expected \"%1\" in %2").arg(name, debugText().left(80)));
}

// Escapes only the quote and backslash; control characters pass through unchanged, since the
// result is only for readable text.
static QString quoted(const QString &s)
{
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out + u'"';
}

QString Node::debugText() const
{
    switch (m_kind) {
    case Kind::Null:
        return QStringLiteral("null");
    case Kind::Bool:
        return m_bool ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Number:
        return QString::fromLatin1(m_text);
    case Kind::String:
        return quoted(m_string);
    case Kind::Block: {
        // As on the wire, inside its array: [count,<hex bytes>]
        QString s = QStringLiteral("[%1,<%2>").arg(m_count).arg(QString::fromLatin1(m_bytes.toHex(' ').toUpper()));
        for (const Node &n : m_items)
            s += u',' + n.debugText();
        return s + u']';
    }
    case Kind::Array: {
        QString s = QStringLiteral("[");
        for (size_t i = 0; i < m_items.size(); ++i)
            s += (i ? QStringLiteral(",") : QString()) + m_items[i].debugText();
        return s + u']';
    }
    case Kind::Object: {
        QString s = QStringLiteral("{");
        for (size_t i = 0; i < m_members.size(); ++i)
            s += (i ? QStringLiteral(",") : QString()) + quoted(m_members[i].first) + u':' +
                m_members[i].second.debugText();
        return s + u'}';
    }
    }
    // Reached only if m_kind holds a value outside the enumeration.
    return {};
}

bool operator==(const Node &a, const Node &b)
{
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case Node::Kind::Null:
        return true;
    case Node::Kind::Bool:
        return a.m_bool == b.m_bool;
    case Node::Kind::Number:
        // Comparison is by text, so numberText("1.0") and integer(1) are not equal.
        return a.m_text == b.m_text;
    case Node::Kind::String:
        return a.m_string == b.m_string;
    case Node::Kind::Block:
        return a.m_count == b.m_count && a.m_bytes == b.m_bytes && a.m_items == b.m_items;
    case Node::Kind::Array:
        return a.m_items == b.m_items;
    case Node::Kind::Object:
        return a.m_members == b.m_members;
    }
    return false;
}

} // namespace dbx
