/*
 * Runs the dbxtool commands on in-memory arguments and buffers: runDbxTool checks the argument
 * shape, sends each command to its function, and turns BadInput and dbx Error exceptions into a
 * message in err with exit code 1. encode goes from text through parseValue and writeValue to hex,
 * and decode goes from hex through RowReader and decodeValue to formatValue. messages feeds a
 * captured file to an EnvelopeReader and prints each message, and packet decodes a data packet,
 * directly or from an OleVariant, into CSV through CsvSink. messages can leave lines in out before
 * failing, while packet appends its CSV only on success.
 */
#include "dbx/dbxtool.h"

#include "dbx/datapacket.h"
#include "dbx/envelopereader.h"
#include "dbx/errors.h"
#include "dbx/handshake.h"
#include "dbx/olevariant.h"
#include "dbx/rowcodec.h"

#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>

#include <map>

namespace dbx {

namespace {

const char *const kUsage =
    "usage: dbxtool encode TYPE VALUE\n"
    "       dbxtool decode TYPE HEX...\n"
    "       dbxtool messages FILE\n"
    "       dbxtool packet FILE\n"
    "TYPE: int32 int64 double single bool widestring ansistring bcd date time timestamp json null\n"
    "      binarybcd (decode only: a reader's binary Bcd/Currency form)\n";

// A tool type beside the DBX codes: Bcd in a reader's binary form.
constexpr int kBinaryBcd = -1;

// Thrown for input the tool cannot use; becomes exit code 1.
struct BadInput
{
    QString message;
};

// These are the names accepted for TYPE. "null" maps to Type::Unknown, which encode and decode
// treat as a null field, and "binarybcd" maps to the tool's own kBinaryBcd. runDbxTool checks
// membership first, so the at() lookups in the commands find the name.
const std::map<QString, int> &toolTypes()
{
    static const std::map<QString, int> types = {
        {"int32", Type::Int32},
        {"int64", Type::Int64},
        {"double", Type::Double},
        {"single", Type::Single},
        {"bool", Type::Boolean},
        {"widestring", Type::WideString},
        {"ansistring", Type::AnsiString},
        {"bcd", Type::Bcd},
        {"binarybcd", kBinaryBcd},
        {"date", Type::Date},
        {"time", Type::Time},
        {"timestamp", Type::TimeStamp},
        {"json", Type::JsonValue},
        {"null", Type::Unknown},
    };
    return types;
}

// Gives lower-case names for CSV headers and error messages. A code not listed prints as "type"
// and its number, so 99 gives "type99", and BinaryBlob prints as "stream".
QString typeName(int type)
{
    switch (type) {
    case Type::AnsiString:
        return "ansistring";
    case Type::Date:
        return "date";
    case Type::Blob:
        return "blob";
    case Type::Boolean:
        return "bool";
    case Type::Int16:
        return "int16";
    case Type::Int32:
        return "int32";
    case Type::Double:
        return "double";
    case Type::Bcd:
        return "bcd";
    case Type::Bytes:
        return "bytes";
    case Type::Time:
        return "time";
    case Type::DateTime:
        return "datetime";
    case Type::UInt16:
        return "uint16";
    case Type::UInt32:
        return "uint32";
    case Type::VarBytes:
        return "varbytes";
    case Type::Int64:
        return "int64";
    case Type::UInt64:
        return "uint64";
    case Type::TimeStamp:
        return "timestamp";
    case Type::Currency:
        return "currency";
    case Type::WideString:
        return "widestring";
    case Type::Single:
        return "single";
    case Type::Int8:
        return "int8";
    case Type::UInt8:
        return "uint8";
    case Type::BinaryBlob:
        return "stream";
    case Type::Variant:
        return "variant";
    case Type::JsonValue:
        return "json";
    default:
        return QStringLiteral("type%1").arg(type);
    }
}

// A value as text; `bytesSeparator` separates the hex of byte values.
QString formatValue(const QVariant &v, const char *bytesSeparator)
{
    // An invalid variant and a null one both print "null".
    if (!v.isValid() || v.isNull())
        return QStringLiteral("null");
    switch (v.typeId()) {
    case QMetaType::Double:
        // Prints the shortest text that reads back as the same double, so 0.1 prints "0.1" rather
        // than a 17-digit form.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    case QMetaType::QDateTime:
        // No zone is written, so a UTC value and a local value with the same fields print alike.
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz"));
    case QMetaType::QByteArray:
        // toHex takes the separator's first char. With "" that char is '\0', which toHex treats as
        // no separator, so bytes 01 2C print "012C", and with " " they print "01 2C".
        return QString::fromLatin1(v.toByteArray().toHex(*bytesSeparator).toUpper());
    default:
        return v.toString();
    }
}

QByteArray hexLine(const QByteArray &bytes)
{
    return bytes.toHex(' ').toUpper() + '\n';
}

// Turns VALUE into the QVariant handed to writeValue for the type, and throws BadInput when the
// text does not parse or the type has no case. Single is parsed as a double. Bcd, JSON and both
// string types stay text, Bcd only after its pattern check. Boolean takes true or false in any
// case, or 1 or 0.
QVariant parseValue(int type, const QString &text)
{
    bool ok = false;
    switch (type) {
    case Type::Int32: {
        const int v = text.toInt(&ok);
        if (ok)
            return v;
        break;
    }
    case Type::Int64: {
        const qlonglong v = text.toLongLong(&ok);
        if (ok)
            return v;
        break;
    }
    case Type::Double:
    case Type::Single: {
        const double v = text.toDouble(&ok);
        if (ok)
            return v;
        break;
    }
    case Type::Boolean:
        if (text.compare("true", Qt::CaseInsensitive) == 0 || text == "1")
            return true;
        if (text.compare("false", Qt::CaseInsensitive) == 0 || text == "0")
            return false;
        break;
    case Type::WideString:
    case Type::AnsiString:
        return text;
    case Type::Bcd: {
        // Takes an optional '-' and digits, with an optional fraction of at least one digit, so
        // "+1", ".5" and "1." fail here.
        static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
        if (decimal.match(text).hasMatch())
            return text;
        break;
    }
    case Type::Date: {
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            return d;
        break;
    }
    case Type::Time:
        // Formats are tried from most to least precise and the first valid parse wins, so "12:30"
        // gives 12:30:00.000.
        for (const char *f : {"hh:mm:ss.zzz", "hh:mm:ss", "hh:mm"}) {
            const QTime t = QTime::fromString(text, QLatin1String(f));
            if (t.isValid())
                return t;
        }
        break;
    case Type::TimeStamp:
        for (const char *f : {"yyyy-MM-ddThh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd"}) {
            QDateTime dt = QDateTime::fromString(text, QLatin1String(f));
            if (dt.isValid()) {
                dt.setTimeSpec(Qt::UTC);
                // The written date and time are labelled UTC as they stand, not converted from
                // local time, so an input of midnight stays midnight.
                return QDateTime(dt.date(), dt.time(), Qt::UTC);
            }
        }
        break;
    case Type::JsonValue: {
        QJsonParseError e;
        // The text is wrapped in brackets so a bare scalar such as 42 or "x" is a valid document,
        // and the original text is returned, not the parsed value.
        QJsonDocument::fromJson("[" + text.toUtf8() + "]", &e);
        if (e.error == QJsonParseError::NoError)
            return text;
        break;
    }
    default:
        break;
    }
    throw BadInput{QStringLiteral("\"%1\" is not a valid %2 value").arg(text, typeName(type))};
}

// The "null" TYPE writes a null field and ignores any VALUE. Any other value is written as one
// field, and whatever writeValue returns as not fitting inline is rejected, since the command
// shows a single field.
int encodeCommand(const QStringList &args, QByteArray &out)
{
    const int type = toolTypes().at(args[1]);
    QByteArray field;
    if (type == kBinaryBcd)
        throw BadInput{QStringLiteral("binarybcd can only be decoded; servers write Bcd as text (bcd)")};
    if (type == Type::Unknown) {
        writeNull(field);
    } else {
        const QVariant v = parseValue(type, args[2]);
        const QByteArray rest = writeValue(field, type, 0, v, 0xFFFF);
        if (!rest.isEmpty())
            throw BadInput{
                QStringLiteral("The value is too long for one field (%1 bytes would follow through more_blob)")
                    .arg(rest.size())};
    }
    out += hexLine(field);
    return 0;
}

// All hex arguments are joined and their spaces removed, so "62 01" "2C" and "62012C" give the
// same three bytes. Exactly one field must cover them: trailing bytes, a field that continues
// through more_blob, or a non-null field under "null" are errors.
int decodeCommand(const QStringList &args, QByteArray &out)
{
    const int type = toolTypes().at(args[1]);
    QByteArray hex = args.mid(2).join(QString()).toLatin1();
    hex.replace(' ', "");
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            throw BadInput{QStringLiteral("\"%1\" is not hexadecimal").arg(args.mid(2).join(' '))};
    // Empty or odd-length hex is rejected, so no half byte is passed to fromHex.
    if (hex.isEmpty() || hex.size() % 2 != 0)
        throw BadInput{QStringLiteral("Expected whole bytes of hexadecimal")};
    const QByteArray bytes = QByteArray::fromHex(hex);
    RowReader reader(bytes);
    const RawField f = reader.next();
    if (!reader.atEnd())
        throw BadInput{QStringLiteral("%1 bytes follow the field").arg(bytes.size() - reader.position())};
    if (type == Type::Unknown) {
        if (!f.isNull())
            throw BadInput{QStringLiteral("Not a null field")};
        out += "null\n";
        return 0;
    }
    if (type == kBinaryBcd) {
        out += decodeBinaryBcd(f).toLatin1() + '\n';
        return 0;
    }
    if (needsMoreBlob(f, type))
        throw BadInput{
            QStringLiteral("The field goes on through more_blob; %1 bytes are inline").arg(f.payload.size())};
    out += formatValue(decodeValue(type, 0, f), " ").toUtf8() + '\n';
    return 0;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BadInput{QStringLiteral("Cannot read %1: %2").arg(path, file.errorString())};
    return file.readAll();
}

// The handshake kind is guessed from the first byte, 0x05 for a client hello and 0x06 for a server
// ack. The whole file is fed at once, and messages are taken until none is complete. A
// ProtocolError names its message by the 1-based index count + 1. Leftover bytes are an error
// unless they are only white space.
int messagesCommand(const QStringList &args, QByteArray &out)
{
    const QByteArray stream = readFile(args[1]);
    EnvelopeReader::Handshake hs = EnvelopeReader::Handshake::None;
    if (stream.startsWith('\x05'))
        hs = EnvelopeReader::Handshake::ClientHello;
    else if (stream.startsWith('\x06'))
        hs = EnvelopeReader::Handshake::ServerAck;
    EnvelopeReader reader(hs);
    reader.feed(stream);
    int count = 0;
    try {
        bool handshakeShown = false;
        for (;;) {
            auto m = reader.take();
            // This is checked after take, because the handshake is settled inside it, and before
            // the break, so a stream holding only a handshake still prints it.
            if (reader.handshakeSeen() && !handshakeShown) {
                handshakeShown = true;
                out += "handshake " + stream.left(handshake::kLength).toHex(' ').toUpper() + '\n';
            }
            if (!m)
                break;
            ++count;
            out += m->debugText().toUtf8() + '\n';
        }
    } catch (const ProtocolError &e) {
        throw BadInput{QStringLiteral("Message %1: %2").arg(count + 1).arg(e.message())};
    }
    if (reader.buffered() > 0) {
        QByteArray rest = stream.right(reader.buffered());
        if (!rest.trimmed().isEmpty())
            throw BadInput{QStringLiteral("The stream ends inside message %1 (%2 bytes left)")
                               .arg(count + 1)
                               .arg(reader.buffered())};
    }
    return 0;
}

// Quotes a field only when it holds a comma, quote, CR or LF, and doubles inner quotes, so a"b,c
// becomes "a""b,c".
QString csvField(const QString &s)
{
    if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r'))
        return s;
    QString q = s;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Writes the NAME:type header at reset and one CRLF-terminated line per appendRow. Null values
// become empty fields, and byte values print as unbroken hex.
class CsvSink : public RowSink
{
public:
    explicit CsvSink(QByteArray &out)
        : m_out(out)
    {}
    void reset(const QList<ColumnDesc> &columns) override
    {
        QStringList header;
        for (const ColumnDesc &c : columns)
            header << csvField(c.name + u':' + typeName(c.type));
        m_out += header.join(u',').toUtf8() + "\r\n";
    }
    void appendRow(const QVariant *values, qsizetype count) override
    {
        QStringList fields;
        for (qsizetype i = 0; i < count; ++i)
            fields << (values[i].isNull() ? QString() : csvField(formatValue(values[i], "")));
        m_out += fields.join(u',').toUtf8() + "\r\n";
    }

private:
    // This is the caller's buffer, so it must outlive the sink.
    QByteArray &m_out;
};

// A buffer that starts with the packet signature is decoded directly, and any other is read as an
// OleVariant. An Empty variant prints nothing, a plain value prints as a one-column CSV headed
// VALUE:variant, and any other variant has its inner packet decoded. The CSV reaches out only
// after decoding succeeds, so a DataPacketError, rethrown as BadInput, leaves out unchanged.
int packetCommand(const QStringList &args, QByteArray &out)
{
    QByteArray bytes = readFile(args[1]);
    QByteArray csv;
    CsvSink sink(csv);
    try {
        if (!bytes.startsWith(QByteArray("\x96\x19\xE0\xBD", 4))) {
            const OleVariant v = decodeOleVariant(bytes);
            if (v.kind == OleVariant::Kind::Empty)
                return 0;
            if (v.kind == OleVariant::Kind::Value) {
                csv += "VALUE:variant\r\n" + csvField(formatValue(v.value, "")).toUtf8() + "\r\n";
                out += csv;
                return 0;
            }
            bytes = v.packet;
        }
        decodeDataPacket(bytes, sink);
    } catch (const DataPacketError &e) {
        throw BadInput{e.message()};
    }
    out += csv;
    return 0;
}

} // namespace

// encode needs TYPE and VALUE, or only TYPE when it is null. decode needs TYPE and at least one
// hex argument, and messages and packet need exactly one FILE. Shape errors and unknown TYPE names
// return 2 with the usage text: "encode int32" lacks its value, and "encode bogus 1" first adds
// "unknown TYPE bogus".
int runDbxTool(const QStringList &args, QByteArray &out, QByteArray &err)
{
    const QString command = args.value(0);
    const bool typed = command == QLatin1String("encode") || command == QLatin1String("decode");
    const bool usageOk =
        (command == QLatin1String("encode") && (args.size() == 3 || (args.size() == 2 && args[1] == "null"))) ||
        (command == QLatin1String("decode") && args.size() >= 3) ||
        ((command == QLatin1String("messages") || command == QLatin1String("packet")) && args.size() == 2);
    if (!usageOk || (typed && !toolTypes().count(args[1]))) {
        // The size check is needed because a usage failure can come with only the command word,
        // where args[1] does not exist.
        if (typed && args.size() > 1 && !toolTypes().count(args[1]))
            err += "dbxtool: unknown TYPE " + args[1].toUtf8() + "\n";
        err += kUsage;
        return 2;
    }
    try {
        if (command == QLatin1String("encode"))
            return encodeCommand(args, out);
        if (command == QLatin1String("decode"))
            return decodeCommand(args, out);
        if (command == QLatin1String("messages"))
            return messagesCommand(args, out);
        // Only "packet" can reach here, since the usage check admits just four command words.
        return packetCommand(args, out);
    } catch (const BadInput &e) {
        err += "dbxtool: " + e.message.toUtf8() + '\n';
    } catch (const Error &e) {
        err += "dbxtool: " + e.message().toUtf8() + '\n';
    }
    return 1;
}

} // namespace dbx
