#include "dbx/envelopereader.h"
#include "dbx/hexdigit.h"

#include "dbx/errors.h"
#include "dbx/handshake.h"

#include <cstring>
#include <limits>
#include <vector>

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
    return QStringLiteral("0x%1")
        .arg(u, 2, 16, QChar(u'0'))
        .toUpper()
        .replace(QLatin1String("0X"), QLatin1String("0x"));
}

// The receive buffer is kept between messages up to this size.
constexpr qsizetype kKeptBufferBytes = 1 << 20;

} // namespace

// The parse of one message, kept between feeds: the containers still open, each with what it
// holds so far, and the position the next token starts at. A parse that runs out of bytes stops at
// the start of the token it was reading and goes on from there when more bytes arrive, so a message
// that comes in many pieces costs about what it costs in one. Positions count from the message's
// first byte, so the reader may drop the bytes of earlier messages in between.
class MessageParser
{
public:
    explicit MessageParser(const EnvelopeLimits &limits)
        : lim(limits)
    {}

    // Parses on over `size` bytes from the message's start (the same bytes as before, and more).
    // True when the message is complete; false when more bytes are needed: at least needed() in all.
    bool resume(const char *data, qsizetype size)
    {
        d = data;
        end = size;
        try {
            while (!done)
                step();
            return true;
        } catch (const NeedMore &n) {
            pos = mark;
            m_needed = n.needed;
            return false;
        }
    }

    qsizetype needed() const { return m_needed; }
    qsizetype consumed() const { return pos; }
    bool isErrorReply() const { return errorReply; }
    Node takeMessage() { return std::move(message); }

private:
    enum class State {
        ObjectFirst, // after '{': a member name or '}'
        ObjectName,  // after ',': a member name
        ObjectColon, // after the name: ':'
        ObjectValue, // after ':': the member's value
        ObjectNext,  // after a member: ',' or '}'
        ArrayFirst,  // after '[': a value or ']'
        ArrayValue,  // after ',': a value
        ArrayNext,   // after a value: ',' or ']'
        BlockFirst,  // after '[' of "data", "callback" or "metadata": a byte count, a value or ']'
    };

    struct Frame
    {
        Node node;
        State state;
        int depth;
        QString name; // objects: the member whose value is being read
    };

    // One token, or the end of the message. Containers change only once a token is whole, so a
    // token cut short is read again from its start.
    void step()
    {
        skipWs();
        if (stack.empty()) {
            const char c = peek();
            if (c != '{')
                throw ProtocolError(
                    QStringLiteral("Expected '{' at the start of a message, found %1").arg(byteText(c)));
            ++pos;
            open(Node::object(), State::ObjectFirst, 1);
            return;
        }
        Frame &f = stack.back();
        const char c = peek();
        switch (f.state) {
        case State::ObjectFirst:
        case State::ObjectName:
            if (c == '}' && f.state == State::ObjectFirst) {
                ++pos;
                close();
                return;
            }
            if (c != '"')
                throw ProtocolError(QStringLiteral("Expected a member name, found %1").arg(byteText(c)));
            ++pos;
            f.name = parseStringBody();
            f.state = State::ObjectColon;
            return;
        case State::ObjectColon:
            if (c != ':')
                throw ProtocolError(QStringLiteral("Expected ':', found %1").arg(byteText(c)));
            ++pos;
            f.state = State::ObjectValue;
            return;
        case State::ObjectNext:
            ++pos;
            if (c == '}') {
                close();
                return;
            }
            if (c != ',')
                throw ProtocolError(QStringLiteral("Expected ',' or '}' in an object, found %1").arg(byteText(c)));
            f.state = State::ObjectName;
            return;
        case State::ArrayNext:
            ++pos;
            if (c == ']') {
                close();
                return;
            }
            if (c != ',')
                throw ProtocolError(QStringLiteral("Expected ',' or ']' in an array, found %1").arg(byteText(c)));
            f.state = State::ArrayValue;
            return;
        case State::ArrayFirst:
        case State::BlockFirst:
            if (c == ']') {
                ++pos;
                close();
                return;
            }
            if (f.state == State::BlockFirst && (c == '-' || (c >= '0' && c <= '9'))) {
                blockHead();
                return;
            }
            value(c);
            return;
        case State::ObjectValue:
        case State::ArrayValue:
            value(c);
            return;
        }
    }

    // A value starting with `c`: a container opens, a scalar is read whole and added. Every value
    // counts towards the limit once, when it is taken.
    void value(char c)
    {
        const Frame &f = stack.back();
        const int depth = f.depth + 1;
        switch (c) {
        case '{':
            ++pos;
            countNode();
            open(Node::object(), State::ObjectFirst, depth);
            return;
        case '[': {
            ++pos;
            countNode();
            const bool blocks = f.state == State::ObjectValue && isBlockArrayName(f.name);
            open(Node::array(), blocks ? State::BlockFirst : State::ArrayFirst, depth);
            return;
        }
        case '"':
            ++pos;
            add(scalar(Node::string(parseStringBody())));
            return;
        case 't':
            literal("true");
            add(scalar(Node::boolean(true)));
            return;
        case 'f':
            literal("false");
            add(scalar(Node::boolean(false)));
            return;
        case 'n':
            literal("null");
            add(scalar(Node::null()));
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
            add(scalar(Node::numberText(text)));
            return;
        }
        throw ProtocolError(QStringLiteral("Unexpected %1").arg(byteText(c)));
    }

    // The byte count of a block array with its bytes and what follows them, read whole; the array
    // becomes the block, and any further values are its items.
    void blockHead()
    {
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
        Frame &f = stack.back();
        if (sep == ']') {
            if (size != 0)
                throw ProtocolError(QStringLiteral("Block count %1 without its bytes").arg(count));
            f.node = Node::blockWithCount(count, {}, form);
            close();
            return;
        }
        if (sep != ',')
            throw ProtocolError(QStringLiteral("Expected ',' after a block count, found %1").arg(byteText(sep)));
        if (end - pos < size)
            more(pos + size);
        const qsizetype bytesAt = pos;
        pos += size;
        skipWsInToken();
        const char after = peek();
        ++pos;
        if (after != ']' && after != ',')
            throw ProtocolError(
                QStringLiteral("Expected ']' after %1 block bytes, found %2").arg(size).arg(byteText(after)));
        f.node = Node::blockWithCount(count, QByteArray(d + bytesAt, size), form);
        if (after == ']')
            close();
        else
            f.state = State::ArrayValue;
    }

    Node scalar(Node v)
    {
        countNode();
        return v;
    }

    void open(Node node, State state, int depth)
    {
        if (depth > lim.maxDepth)
            throw ProtocolError(QStringLiteral("Message nested deeper than %1 levels").arg(lim.maxDepth));
        stack.push_back(Frame{std::move(node), state, depth, {}});
    }

    // The innermost container is whole: it becomes a value of the one around it, or the message.
    void close()
    {
        Node node = std::move(stack.back().node);
        stack.pop_back();
        if (stack.empty()) {
            message = std::move(node);
            done = true;
            return;
        }
        add(std::move(node));
    }

    void add(Node v)
    {
        Frame &f = stack.back();
        if (f.state == State::ObjectValue) {
            // In the message's own object, an "error" member holding an object as its first member
            // ends the message at that object's '}'.
            const bool endsError =
                stack.size() == 1 && f.node.members().empty() && f.name == QLatin1String("error") && v.isObject();
            f.node.members().emplace_back(std::move(f.name), std::move(v));
            f.name.clear();
            f.state = State::ObjectNext;
            if (endsError) {
                errorReply = true;
                close();
            }
            return;
        }
        f.node.items().push_back(std::move(v));
        f.state = State::ArrayNext;
    }

    char peek()
    {
        if (pos >= end)
            more(pos + 1);
        return d[pos];
    }

    [[noreturn]] void more(qsizetype needed)
    {
        if (needed > lim.maxMessageBytes)
            throw ProtocolError(QStringLiteral("Message longer than %1 bytes").arg(lim.maxMessageBytes));
        throw NeedMore{needed};
    }

    // White space between tokens; what was skipped is not read again.
    void skipWs()
    {
        for (;;) {
            mark = pos;
            const char c = peek();
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                ++pos;
            else
                return;
        }
    }

    // White space inside a token read whole (after a block's bytes).
    void skipWsInToken()
    {
        for (;;) {
            const char c = peek();
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                ++pos;
            else
                return;
        }
    }

    void countNode()
    {
        if (++nodes > lim.maxNodes)
            throw ProtocolError(QStringLiteral("Message has more than %1 values").arg(lim.maxNodes));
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

    // After the opening quote; consumes the closing one. The closing quote is looked for first, so
    // an incomplete string costs one scan and no allocation; a long string that comes in pieces is
    // scanned on from where the last look stopped.
    QString parseStringBody()
    {
        const qsizetype begin = pos;
        qsizetype i = scanBegin == begin ? scanAt : pos;
        for (;;) {
            if (i >= end) {
                scanBegin = begin;
                scanAt = i;
                more(i + 1);
            }
            if (i - begin > lim.maxStringBytes)
                throw ProtocolError(QStringLiteral("String longer than %1 bytes").arg(lim.maxStringBytes));
            const char c = d[i];
            if (c == '"')
                break;
            i += (c == '\\') ? 2 : 1;
        }
        scanBegin = -1;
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
            case '"':
                s += u'"';
                break;
            case '\\':
                s += u'\\';
                break;
            case '/':
                s += u'/';
                break;
            case 'b':
                s += u'\b';
                break;
            case 'f':
                s += u'\f';
                break;
            case 'n':
                s += u'\n';
                break;
            case 'r':
                s += u'\r';
                break;
            case 't':
                s += u'\t';
                break;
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

    const EnvelopeLimits lim;
    const char *d = nullptr;
    qsizetype end = 0;
    qsizetype pos = 0;  // the next byte to read
    qsizetype mark = 0; // where the token being read starts
    qsizetype m_needed = 0;
    qsizetype scanBegin = -1; // the string whose closing quote is being looked for, and how far
    qsizetype scanAt = 0;
    qsizetype nodes = 0;
    std::vector<Frame> stack;
    Node message;
    bool errorReply = false;
    bool done = false;
};

EnvelopeReader::EnvelopeReader(Handshake handshake, EnvelopeLimits limits)
    : m_handshake(handshake)
    , m_limits(limits)
{}

EnvelopeReader::~EnvelopeReader() = default;
EnvelopeReader::EnvelopeReader(EnvelopeReader &&) noexcept = default;
EnvelopeReader &EnvelopeReader::operator=(EnvelopeReader &&) noexcept = default;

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
        throw ProtocolError(
            QStringLiteral("Unexpected handshake bytes %1").arg(QString::fromLatin1(got.toHex(' ').toUpper())));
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
            while (p < m_buffer.size() &&
                   (m_buffer[p] == ' ' || m_buffer[p] == '\r' || m_buffer[p] == '\n' || m_buffer[p] == '\t'))
                ++p;
            if (p >= m_buffer.size())
                return std::nullopt;
            if (m_buffer[p] == '}')
                m_pos = p + 1;
            m_afterError = false;
        }
        if (!m_parser)
            m_parser = std::make_unique<MessageParser>(m_limits);
        if (!m_parser->resume(m_buffer.constData() + m_pos, m_buffer.size() - m_pos)) {
            m_needed = m_pos + m_parser->needed();
            return std::nullopt;
        }
        Node message = m_parser->takeMessage();
        m_pos += m_parser->consumed();
        m_afterError = m_parser->isErrorReply();
        m_parser.reset();
        m_needed = 0;
        if (m_pos == m_buffer.size()) {
            // The buffer is kept for the next message (a stream comes as a run of messages of about
            // the same size), unless a large one made it large.
            if (m_buffer.capacity() > kKeptBufferBytes)
                m_buffer.clear();
            else
                m_buffer.resize(0);
            m_pos = 0;
        }
        return message;
    } catch (const ProtocolError &) {
        m_broken = true;
        throw;
    }
}

} // namespace dbx
