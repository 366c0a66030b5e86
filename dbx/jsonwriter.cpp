// Writing JSON text, in the DataSnap (ASCII) form or plain UTF-8.

#include "dbx/json.h"

#include <QLocale>

#include <cmath>

namespace dbx {

namespace {

// Collects one value tree's text in m_out; writeJson makes one Writer per call, passes the root to
// value, then takes the buffer.
class Writer
{
public:
    explicit Writer(JsonStyle style)
        : m_style(style)
    {}

    // Recurses through arrays and objects, writing a comma before every element except the first,
    // so an empty array gives "[]" and members keep the order members() yields.
    void value(const JsonValue &v)
    {
        switch (v.kind()) {
        case JsonValue::Kind::Null:
            m_out += "null";
            break;
        case JsonValue::Kind::Bool:
            m_out += v.toBool() ? "true" : "false";
            break;
        case JsonValue::Kind::Int:
            // Integers are formatted directly from their integer value, so large values keep every
            // digit.
            m_out += QByteArray::number(v.toInt());
            break;
        case JsonValue::Kind::Double:
            number(v.toDouble());
            break;
        case JsonValue::Kind::String:
            string(v.toString());
            break;
        case JsonValue::Kind::Array: {
            m_out += '[';
            bool first = true;
            for (const JsonValue &e : v.elements()) {
                if (!first)
                    m_out += ',';
                first = false;
                value(e);
            }
            m_out += ']';
            break;
        }
        case JsonValue::Kind::Object: {
            m_out += '{';
            bool first = true;
            for (const JsonMember &m : v.members()) {
                if (!first)
                    m_out += ',';
                first = false;
                string(m.name);
                m_out += ':';
                value(m.value);
            }
            m_out += '}';
            break;
        }
        }
    }

    // Moves the buffer out, so call it once, after value.
    QByteArray take() { return std::move(m_out); }

private:
    // The shortest text that reads back as the same double, "." as separator.
    void number(double d)
    {
        // NaN and the infinities have no JSON spelling, so they throw instead of producing text.
        if (!std::isfinite(d))
            throw JsonError(QStringLiteral("JSON cannot hold the number %1").arg(d));
        // QByteArray::number ignores the locale, so "." is the separator; 0.1 gives "0.1".
        QByteArray text = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        m_out += text;
    }

    void hex4(char16_t c)
    {
        static const char digits[] = "0123456789ABCDEF";
        m_out += "\\u";
        m_out += digits[(c >> 12) & 0xF];
        m_out += digits[(c >> 8) & 0xF];
        m_out += digits[(c >> 4) & 0xF];
        m_out += digits[c & 0xF];
    }

    void string(const QString &s)
    {
        m_out += '"';
        if (m_style == JsonStyle::Wire) {
            for (QChar qc : s) {
                const char16_t c = qc.unicode();
                // escapeCommon runs first, so controls that have a short form such as \n get it,
                // and only the rest reach hex4.
                if (!escapeCommon(c)) {
                    if (c == '/')
                        m_out += "\\/";
                    else if (c < 0x20 || c > 0x7E)
                        hex4(c);
                    else
                        m_out += char(c);
                }
            }
        } else {
            // Runs of characters that need no escape go through one UTF-8 conversion.
            qsizetype runStart = 0;
            // Appends s[runStart, end) as UTF-8 in one conversion, so a surrogate pair inside a
            // run becomes one code point.
            auto flush = [&](qsizetype end) {
                if (end > runStart)
                    m_out += QStringView(s).mid(runStart, end - runStart).toUtf8();
            };
            for (qsizetype i = 0; i < s.size(); ++i) {
                const char16_t c = s.at(i).unicode();
                // The plain form escapes only the quote, backslash and controls; for "a\"b" it
                // flushes "a", writes \", and the next run starts at index 2.
                if (c == '"' || c == '\\' || c < 0x20) {
                    flush(i);
                    if (!escapeCommon(c))
                        hex4(c);
                    runStart = i + 1;
                }
            }
            // Writes the tail after the last escape, or the whole string when nothing needed
            // escaping.
            flush(s.size());
        }
        m_out += '"';
    }

    // The short escapes both forms share; false when c has none.
    bool escapeCommon(char16_t c)
    {
        switch (c) {
        case '"':
            m_out += "\\\"";
            return true;
        case '\\':
            m_out += "\\\\";
            return true;
        case '\b':
            m_out += "\\b";
            return true;
        case '\f':
            m_out += "\\f";
            return true;
        case '\n':
            m_out += "\\n";
            return true;
        case '\r':
            m_out += "\\r";
            return true;
        case '\t':
            m_out += "\\t";
            return true;
        default:
            return false;
        }
    }

    JsonStyle m_style;
    QByteArray m_out;
};

} // namespace

QByteArray writeJson(const JsonValue &value, JsonStyle style)
{
    Writer w(style);
    w.value(value);
    return w.take();
}

} // namespace dbx
