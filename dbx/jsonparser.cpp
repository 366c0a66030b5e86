// Reading JSON text into an order-keeping JsonValue.
#include "dbx/hexdigit.h"

#include "dbx/json.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace dbx {

namespace {

// A recursive-descent parser over one byte range. m_p is its only moving state: each method starts
// at m_p and leaves it just past what it consumed. fail reports m_p - m_begin as the byte offset.
class Parser
{
public:
    Parser(const QByteArray &text, const JsonLimits &limits)
        : m_p(text.constData())
        , m_begin(text.constData())
        , m_end(text.constData() + text.size())
        , m_limits(limits)
    {}

    // The whole text must be exactly one value. In "1 2" the value ends at byte 1, and the check
    // fails at byte 2.
    JsonValue document()
    {
        skipSpace();
        JsonValue v = value(0);
        skipSpace();
        if (m_p != m_end)
            fail("unexpected text after the value");
        return v;
    }

private:
    // Being [[noreturn]] lets value() end with a call to fail instead of a return statement.
    [[noreturn]] void fail(const char *what) const
    {
        throw JsonError(QStringLiteral("Bad JSON at byte %1: %2").arg(m_p - m_begin).arg(QLatin1String(what)));
    }

    // Only the four JSON white-space bytes are skipped; form feeds and other bytes are not.
    void skipSpace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    // m_p advances only on a full match. A truncated "tru" at the end of the text does not match,
    // and value() then fails.
    bool literal(const char *word)
    {
        const size_t n = std::strlen(word);
        if (size_t(m_end - m_p) >= n && std::memcmp(m_p, word, n) == 0) {
            m_p += n;
            return true;
        }
        return false;
    }

    // depth counts enclosing containers, and only object() and array() check it. With maxDepth
    // 128, 128 nested arrays are accepted and the 129th fails.
    JsonValue value(int depth)
    {
        if (m_p >= m_end)
            fail("unexpected end of text");
        switch (*m_p) {
        case '{':
            return object(depth + 1);
        case '[':
            return array(depth + 1);
        case '"':
            return JsonValue(string());
        case 't':
            if (literal("true"))
                return JsonValue(true);
            break;
        case 'f':
            if (literal("false"))
                return JsonValue(false);
            break;
        case 'n':
            if (literal("null"))
                return JsonValue();
            break;
        default:
            if (*m_p == '-' || (*m_p >= '0' && *m_p <= '9'))
                return number();
        }
        // This is reached for any other byte, or when t, f or n does not begin its full literal.
        fail("unexpected character");
    }

    // Members are appended in text order, and duplicate names are kept because insert never
    // replaces. After a comma a name is required, so {"a":1,} fails with "expected a member name".
    JsonValue object(int depth)
    {
        if (depth > m_limits.maxDepth)
            fail("nesting too deep");
        ++m_p; // {
        JsonValue obj = JsonValue::object();
        skipSpace();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            return obj;
        }
        for (;;) {
            skipSpace();
            if (m_p >= m_end || *m_p != '"')
                fail("expected a member name");
            QString name = string();
            skipSpace();
            if (m_p >= m_end || *m_p != ':')
                fail("expected ':'");
            ++m_p;
            skipSpace();
            obj.insert(name, value(depth));
            skipSpace();
            if (m_p < m_end && *m_p == ',') {
                ++m_p;
                continue;
            }
            if (m_p < m_end && *m_p == '}') {
                ++m_p;
                return obj;
            }
            fail("expected ',' or '}'");
        }
    }

    // A trailing comma, as in [1,], sends ']' to value(), which fails with "unexpected character".
    JsonValue array(int depth)
    {
        if (depth > m_limits.maxDepth)
            fail("nesting too deep");
        ++m_p; // [
        JsonValue arr = JsonValue::array();
        skipSpace();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            return arr;
        }
        for (;;) {
            skipSpace();
            arr.append(value(depth));
            skipSpace();
            if (m_p < m_end && *m_p == ',') {
                ++m_p;
                continue;
            }
            if (m_p < m_end && *m_p == ']') {
                ++m_p;
                return arr;
            }
            fail("expected ',' or ']'");
        }
    }

    // Runs of unescaped bytes are decoded from UTF-8 in one call. flush runs before each escape
    // and at the closing quote, and run restarts after each escape, so no byte is decoded twice.
    QString string()
    {
        ++m_p; // opening quote
        QString out;
        const char *run = m_p;
        auto flush = [&] {
            if (m_p > run)
                out += QString::fromUtf8(run, m_p - run);
        };
        for (;;) {
            if (m_p >= m_end)
                fail("unterminated string");
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                flush();
                ++m_p;
                return out;
            }
            // Raw bytes below 0x20 are not allowed inside a string and must be escaped.
            if (c < 0x20)
                fail("control character in a string");
            if (c != '\\') {
                ++m_p;
                continue;
            }
            flush();
            // Both the backslash and the escape letter must be present.
            if (m_end - m_p < 2)
                fail("unterminated escape");
            const char e = m_p[1];
            m_p += 2;
            switch (e) {
            case '"':
                out += QLatin1Char('"');
                break;
            case '\\':
                out += QLatin1Char('\\');
                break;
            case '/':
                out += QLatin1Char('/');
                break;
            case 'b':
                out += QLatin1Char('\b');
                break;
            case 'f':
                out += QLatin1Char('\f');
                break;
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'u': {
                if (m_end - m_p < 4)
                    fail("short \\u escape");
                int code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int d = hexDigitValue(m_p[i]);
                    if (d < 0)
                        fail("bad hex digit in \\u escape");
                    code = code * 16 + d;
                }
                m_p += 4;
                // Surrogate halves are kept as they come: a pair makes its character again.
                out += QChar(char16_t(code));
                break;
            }
            default:
                // Stepping back one byte makes the reported offset point at the unknown escape
                // letter rather than past it.
                m_p -= 1;
                fail("unknown escape");
            }
            run = m_p;
        }
    }

    // The grammar is an optional '-', then '0' alone or a run of digits, then an optional fraction
    // with at least one digit, then an optional signed exponent. A leading zero ends the integer
    // part, so "01" reads 0 and the '1' then fails as unexpected text.
    JsonValue number()
    {
        const char *start = m_p;
        bool integral = true;
        if (*m_p == '-')
            ++m_p;
        if (m_p >= m_end || !(*m_p >= '0' && *m_p <= '9'))
            fail("bad number");
        if (*m_p == '0') {
            ++m_p;
        } else {
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
        }
        if (m_p < m_end && *m_p == '.') {
            integral = false;
            ++m_p;
            if (m_p >= m_end || !(*m_p >= '0' && *m_p <= '9'))
                fail("bad number");
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            integral = false;
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (m_p >= m_end || !(*m_p >= '0' && *m_p <= '9'))
                fail("bad number");
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
        }
        const QByteArray text(start, m_p - start);
        if (integral) {
            bool ok = false;
            const qint64 i = text.toLongLong(&ok);
            if (ok)
                return JsonValue(i);
        }
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (!ok)
            fail("number out of range");
        return JsonValue(d);
    }

    const char *m_p;
    const char *m_begin;
    const char *m_end;
    JsonLimits m_limits;
};

} // namespace

// Size is checked before any parsing, so oversized text is rejected without being read. Depth is
// checked during the parse.
JsonValue parseJson(const QByteArray &text, const JsonLimits &limits)
{
    if (text.size() > limits.maxBytes)
        throw JsonError(
            QStringLiteral("JSON text of %1 bytes is over the limit of %2").arg(text.size()).arg(limits.maxBytes));
    Parser p(text, limits);
    return p.document();
}

} // namespace dbx
