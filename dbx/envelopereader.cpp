#include "dbx/envelopereader.h"
#include "dbx/hexdigit.h"

#include "dbx/errors.h"
#include "dbx/handshake.h"

#include <cstring>
#include <limits>

namespace dbx {

namespace {

// Thrown inside the parser when the buffer ends before the message does; `needed` is the buffer
// size below which another attempt cannot succeed.
struct NeedMore
{
    qsizetype needed;
};

bool isBlockArrayName(const QString &name)
{
    return name == QLatin1String("data") || name == QLatin1String("callback") || name == QLatin1String("metadata");
}

QString byteText(char c)
{
    const auto u = quint8(c);
    if (u >= 0x21 && u < 0x7F)
        return QStringLiteral("'%1'").arg(QChar(u));
    return QStringLiteral("0x%1").arg(u, 2, 16, QChar(u'0')).toUpper().replace(QLatin1String("0X"), QLatin1String("0x"));
}

class Parser
{
public:
    Parser(const QByteArray &buf, qsizetype start, const EnvelopeLimits &limits)
        : d(buf.constData()), end(buf.size()), start(start), lim(limits)
    {
        pos = start;
    }

    // Parses one top-level message; returns true when it was an error reply.
    bool parseMessage(Node &out)
    {
        skipWs();
        const char c = peek();
        if (c != '{')
            throw ProtocolError(QStringLiteral("Expected '{' at the start of a message, found %1").arg(byteText(c)));
        ++pos;
        out = Node::object();
        bool isError = false;
        parseObjectBody(out, 1, true, &isError);
        return isError;
    }

    qsizetype pos = 0;

private:
    char peek()
    {
        if (pos >= end)
            more(pos + 1);
        return d[pos];
    }

    [[noreturn]] void more(qsizetype needed)
    {
        if (needed - start > lim.maxMessageBytes)
            throw ProtocolError(QStringLiteral("Message longer than %1 bytes").arg(lim.maxMessageBytes));
        throw NeedMore{needed};
    }

    void skipWs()
    {
        for (;;) {
            const char c = peek();
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                ++pos;
            else
                return;
        }
    }

    void expect(char want)
    {
        skipWs();
        const char c = peek();
        if (c != want)
            throw ProtocolError(QStringLiteral("Expected '%1', found %2").arg(QChar(want)).arg(byteText(c)));
        ++pos;
    }

    void countNode()
    {
        if (++nodes > lim.maxNodes)
            throw ProtocolError(QStringLiteral("Message has more than %1 values").arg(lim.maxNodes));
    }

    void enter(int depth)
    {
        if (depth > lim.maxDepth)
            throw ProtocolError(QStringLiteral("Message nested deeper than %1 levels").arg(lim.maxDepth));
    }

    // After '{'. With `top`, an "error" member holding an object ends the message at its own '}'.
    void parseObjectBody(Node &obj, int depth, bool top, bool *isError)
    {
        enter(depth);
        skipWs();
        if (peek() == '}') {
            ++pos;
            return;
        }
        for (;;) {
            skipWs();
            const char c = peek();
            if (c != '"')
                throw ProtocolError(QStringLiteral("Expected a member name, found %1").arg(byteText(c)));
            ++pos;
            QString name = parseStringBody();
            expect(':');
            Node value;
            parseValue(value, depth, &name);
            const bool errorReply = top && obj.members().empty() && name == QLatin1String("error") && value.isObject();
            obj.members().emplace_back(std::move(name), std::move(value));
            if (errorReply) {
                *isError = true;
                return;
            }
            skipWs();
            const char sep = peek();
            ++pos;
            if (sep == '}')
                return;
            if (sep != ',')
                throw ProtocolError(QStringLiteral("Expected ',' or '}' in an object, found %1").arg(byteText(sep)));
        }
    }

    void parseArrayBody(Node &arr, int depth)
    {
        enter(depth);
        skipWs();
        if (peek() == ']') {
            ++pos;
            return;
        }
        parseArrayRest(arr.items(), depth);
    }

    void parseArrayRest(std::vector<Node> &items, int depth)
    {
        for (;;) {
            Node v;
            parseValue(v, depth, nullptr);
            items.push_back(std::move(v));
            skipWs();
            const char sep = peek();
            ++pos;
            if (sep == ']')
                return;
            if (sep != ',')
                throw ProtocolError(QStringLiteral("Expected ',' or ']' in an array, found %1").arg(byteText(sep)));
        }
    }

    // After '[' of a "data"/"callback"/"metadata" array.
    void parseBlockArray(Node &out, int depth)
    {
        enter(depth);
        skipWs();
        const char c = peek();
        if (c != '-' && (c < '0' || c > '9')) {
            out = Node::array();
            if (c == ']') {
                ++pos;
                return;
            }
            parseArrayRest(out.items(), depth);
            return;
        }
        const QByteArray text = numberToken();
        bool ok = false;
        const qint64 count = text.toLongLong(&ok);
        if (!ok)
            throw ProtocolError(QStringLiteral("Bad block count %1").arg(QString::fromLatin1(text.left(40))));
        const qint64 size = count < 0 ? -count : count;
        if (count == std::numeric_limits<qint64>::min() || size > lim.maxBlockBytes)
            throw ProtocolError(QStringLiteral("Block count %1 is beyond the limit of %2 bytes")
                                    .arg(QString::fromLatin1(text.left(40)))
                                    .arg(lim.maxBlockBytes));
        const Node::CountForm form = peek() == ' ' ? Node::CountForm::Slot : Node::CountForm::Plain;
        while (peek() == ' ') // the count's blank-padded slot
            ++pos;
        const char sep = peek();
        ++pos;
        if (sep == ']') {
            if (size != 0)
                throw ProtocolError(QStringLiteral("Block count %1 without its bytes").arg(count));
            out = Node::blockWithCount(count, {}, form);
            return;
        }
        if (sep != ',')
            throw ProtocolError(QStringLiteral("Expected ',' after a block count, found %1").arg(byteText(sep)));
        if (end - pos < size)
            more(pos + size);
        out = Node::blockWithCount(count, QByteArray(d + pos, size), form);
        pos += size;
        skipWs();
        const char after = peek();
        ++pos;
        if (after == ']')
            return;
        if (after != ',')
            throw ProtocolError(QStringLiteral("Expected ']' after %1 block bytes, found %2").arg(size).arg(byteText(after)));
        parseArrayRest(out.items(), depth);
    }

    void parseValue(Node &out, int depth, const QString *memberName)
    {
        countNode();
        skipWs();
        const char c = peek();
        switch (c) {
        case '{':
            ++pos;
            out = Node::object();
            parseObjectBody(out, depth + 1, false, nullptr);
            return;
        case '[':
            ++pos;
            if (memberName && isBlockArrayName(*memberName)) {
                parseBlockArray(out, depth + 1);
            } else {
                out = Node::array();
                parseArrayBody(out, depth + 1);
            }
            return;
        case '"':
            ++pos;
            out = Node::string(parseStringBody());
            return;
        case 't':
            literal("true");
            out = Node::boolean(true);
            return;
        case 'f':
            literal("false");
            out = Node::boolean(false);
            return;
        case 'n':
            literal("null");
            out = Node::null();
            return;
        default:
            break;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            const QByteArray text = numberToken();
            bool ok = false;
            text.toDouble(&ok);
            if (!ok)
                throw ProtocolError(QStringLiteral("Bad number %1").arg(QString::fromLatin1(text.left(40))));
            out = Node::numberText(text);
            return;
        }
        throw ProtocolError(QStringLiteral("Unexpected %1").arg(byteText(c)));
    }

    void literal(const char *word)
    {
        const qsizetype n = qsizetype(std::strlen(word));
        for (qsizetype i = 0; i < n; ++i) {
            const char c = peek();
            if (c != word[i])
                throw ProtocolError(QStringLiteral("Unexpected %1 in \"%2\"").arg(byteText(c), QLatin1String(word)));
            ++pos;
        }
    }

    QByteArray numberToken()
    {
        const qsizetype begin = pos;
        for (;;) {
            if (pos >= end)
                more(pos + 1); // a number may go on
            const char c = d[pos];
            if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E') {
                ++pos;
                if (pos - begin > 64)
                    throw ProtocolError(QStringLiteral("Number token longer than 64 characters"));
            } else {
                break;
            }
        }
        return QByteArray(d + begin, pos - begin);
    }

    // After the opening quote; consumes the closing one.
    QString parseStringBody()
    {
        // Find the closing quote first so an incomplete string costs one scan and no allocation.
        const qsizetype begin = pos;
        qsizetype i = pos;
        for (;;) {
            if (i >= end)
                more(i + 1);
            if (i - begin > lim.maxStringBytes)
                throw ProtocolError(QStringLiteral("String longer than %1 bytes").arg(lim.maxStringBytes));
            const char c = d[i];
            if (c == '"')
                break;
            i += (c == '\\') ? 2 : 1;
        }
        QString s;
        s.reserve(i - begin);
        qsizetype p = begin;
        while (p < i) {
            const char c = d[p++];
            if (c != '\\') {
                s += QChar(char16_t(quint8(c)));
                continue;
            }
            const char e = d[p++];
            switch (e) {
            case '"': s += u'"'; break;
            case '\\': s += u'\\'; break;
            case '/': s += u'/'; break;
            case 'b': s += u'\b'; break;
            case 'f': s += u'\f'; break;
            case 'n': s += u'\n'; break;
            case 'r': s += u'\r'; break;
            case 't': s += u'\t'; break;
            case 'u': {
                if (p + 4 > i)
                    throw ProtocolError(QStringLiteral("Short \\u escape in a string"));
                int v = 0;
                for (int k = 0; k < 4; ++k) {
                    const int h = hexDigitValue(d[p + k]);
                    if (h < 0)
                        throw ProtocolError(QStringLiteral("Bad \\u escape in a string"));
                    v = v * 16 + h;
                }
                p += 4;
                s += QChar(char16_t(v));
                break;
            }
            default:
                throw ProtocolError(QStringLiteral("Bad escape \\%1 in a string").arg(byteText(e)));
            }
        }
        pos = i + 1;
        return s;
    }

    const char *d;
    qsizetype end;
    qsizetype start;
    const EnvelopeLimits &lim;
    qsizetype nodes = 0;
};

} // namespace

EnvelopeReader::EnvelopeReader(Handshake handshake, EnvelopeLimits limits)
    : m_handshake(handshake)
    , m_limits(limits)
{
}

void EnvelopeReader::feed(const char *data, qsizetype size)
{
    if (size <= 0)
        return;
    if (m_pos > 0 && m_pos >= m_buffer.size() / 2) {
        m_buffer.remove(0, m_pos);
        m_needed -= m_pos;
        m_pos = 0;
    }
    m_buffer.append(data, size);
}

bool EnvelopeReader::settleHandshake()
{
    if (m_handshake == Handshake::None || m_handshakeDecided)
        return true;
    const qsizetype avail = m_buffer.size() - m_pos;
    if (m_handshake == Handshake::ClientHello) {
        if (avail < 1)
            return false;
        if (m_buffer.at(m_pos) != '\x05') {
            m_handshakeDecided = true; // the client went straight to its first message
            return true;
        }
    }
    if (avail < handshake::kLength)
        return false;
    const QByteArray got = m_buffer.mid(m_pos, handshake::kLength);
    const QByteArray want = m_handshake == Handshake::ServerAck ? handshake::serverAck() : handshake::clientHello();
    if (got != want)
        throw ProtocolError(QStringLiteral("Unexpected handshake bytes %1").arg(QString::fromLatin1(got.toHex(' ').toUpper())));
    m_pos += handshake::kLength;
    m_handshakeSeen = true;
    m_handshakeDecided = true;
    return true;
}

std::optional<Node> EnvelopeReader::take()
{
    if (m_broken)
        throw ProtocolError(QStringLiteral("The stream lost its framing after an earlier error"));
    try {
        if (!settleHandshake())
            return std::nullopt;
        if (m_buffer.size() < m_needed)
            return std::nullopt;
        if (m_afterError) {
            // Skip a closing brace a peer may have written after an error reply.
            qsizetype p = m_pos;
            while (p < m_buffer.size() && (m_buffer[p] == ' ' || m_buffer[p] == '\r' || m_buffer[p] == '\n' || m_buffer[p] == '\t'))
                ++p;
            if (p >= m_buffer.size())
                return std::nullopt;
            if (m_buffer[p] == '}')
                m_pos = p + 1;
            m_afterError = false;
        }
        Parser parser(m_buffer, m_pos, m_limits);
        Node message;
        bool isError = false;
        try {
            isError = parser.parseMessage(message);
        } catch (const NeedMore &n) {
            m_needed = n.needed;
            return std::nullopt;
        }
        m_pos = parser.pos;
        m_needed = 0;
        m_afterError = isError;
        if (m_pos == m_buffer.size()) {
            m_buffer.clear();
            m_pos = 0;
        }
        return message;
    } catch (const ProtocolError &) {
        m_broken = true;
        throw;
    }
}

} // namespace dbx
