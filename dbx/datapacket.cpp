// Decoding a binary data packet into a RowSink.

#include "dbx/datapacket.h"
#include "dbx/datapacket_p.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QVarLengthArray>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace dbx {

// Matches the name without regard to case and takes the first match. It returns 0 when there is no
// such property.
int DataPacketInfo::lcid() const
{
    for (const PacketProperty &p : properties) {
        if (p.name.compare(QLatin1String("LCID"), Qt::CaseInsensitive) == 0)
            return p.value.toInt();
    }
    return 0;
}

namespace {

using namespace dbx::packet;

// How one column's values are read.
enum class Field {
    I8,
    I16,
    I32,
    I64,
    U8,
    U16,
    U32,
    U64,
    Bool,
    F64,
    F32,
    Bcd,
    Date,
    Time,
    Stamp,
    DateTimeRecord,
    AnsiFixed,
    AnsiVar,
    WideVar,
    BytesFixed,
    BytesVar,
    MemoVar,
    WideMemoVar,
};

// For Bcd, size is the fixed record size rather than the column's declared size.
struct Plan
{
    Field field;
    int size; // fixed: bytes; varying: width of the length prefix
};

// Reads the packet's bytes in order. Every read is checked against the end, and fail() throws
// DataPacketError with the current offset in its message.
class Cursor
{
public:
    Cursor(const QByteArray &bytes)
        : m_begin(reinterpret_cast<const uchar *>(bytes.constData()))
        , m_p(m_begin)
        , m_end(m_begin + bytes.size())
    {}

    [[noreturn]] void fail(const QString &what) const
    {
        throw DataPacketError(QStringLiteral("Bad data packet at byte %1: %2").arg(m_p - m_begin).arg(what));
    }

    qsizetype left() const { return m_end - m_p; }
    qsizetype offset() const { return m_p - m_begin; }
    const uchar *pos() const { return m_p; }

    // Negative counts fail too. Callers use this to check a count times a minimum size before they
    // loop or reserve memory.
    void need(qint64 n, const char *what) const
    {
        if (n < 0 || n > left())
            fail(QStringLiteral("%1 runs past the end").arg(QLatin1String(what)));
    }
    const uchar *take(qint64 n, const char *what)
    {
        need(n, what);
        const uchar *p = m_p;
        m_p += n;
        return p;
    }
    // An offset equal to the packet size is allowed and leaves nothing to read.
    void seek(qint64 offset, const char *what)
    {
        if (offset < 0 || offset > m_end - m_begin)
            fail(QStringLiteral("%1 points past the end").arg(QLatin1String(what)));
        m_p = m_begin + offset;
    }
    quint8 u8(const char *what) { return *take(1, what); }
    quint16 u16(const char *what) { return qFromLittleEndian<quint16>(take(2, what)); }
    quint32 u32(const char *what) { return qFromLittleEndian<quint32>(take(4, what)); }
    // A length prefix of 1, 2 or 4 bytes.
    quint32 length(int width, const char *what)
    {
        switch (width) {
        case 1:
            return u8(what);
        case 2:
            return u16(what);
        case 4:
            return u32(what);
        // fail() does not return, so no value is needed after this branch.
        default:
            fail(QStringLiteral("%1 has a length prefix of %2 bytes").arg(QLatin1String(what)).arg(width));
        }
    }

private:
    const uchar *m_begin;
    const uchar *m_p;
    const uchar *m_end;
};

// Each byte is looked up in the table by its value. Example: "AB\0x" with n = 4 gives the two
// characters A and B.
QString decodeSingleByte(const uchar *p, qsizetype n, const CodePageTable &table)
{
    if (const void *nul = std::memchr(p, 0, size_t(n))) // C text ends at its NUL
        n = static_cast<const uchar *>(nul) - p;
    QString s(n, Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(s.data());
    for (qsizetype i = 0; i < n; ++i)
        d[i] = table[p[i]];
    return s;
}

// An odd trailing byte is dropped. The bytes are copied in host order and swapped afterwards only
// on big-endian hosts.
QString decodeUtf16(const uchar *p, qsizetype bytes)
{
    QString s(bytes / 2, Qt::Uninitialized);
    std::memcpy(s.data(), p, size_t(bytes / 2) * 2);
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
    for (QChar &c : s)
        c = QChar(qFromLittleEndian(c.unicode()));
#endif
    return s;
}

QString propertyText(const QByteArray &bytes, bool wide, const CodePageTable &table)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    QString s = wide ? decodeUtf16(p, bytes.size() & ~qsizetype(1)) : decodeSingleByte(p, bytes.size(), table);
    const qsizetype nul = s.indexOf(QChar(0));
    if (nul >= 0)
        s.truncate(nul);
    return s;
}

// Layout: a u8 name length, the name, a u16 size and a u16 type, then the value. The value is an
// array (a u32 count of size-byte elements), a varying value (a size-byte length prefix, then the
// data), or exactly size bytes.
PacketProperty readProperty(Cursor &c, const CodePageTable &table)
{
    PacketProperty prop;
    const int nameLen = c.u8("property name length");
    const uchar *name = c.take(nameLen, "property name");
    prop.name = decodeSingleByte(name, nameLen, table);
    const int size = c.u16("property size");
    prop.type = c.u16("property type");
    const int base = prop.type & PacketType::TypeMask;
    const bool isInt = base == PacketType::Int || base == PacketType::UInt;
    auto intAt = [&](const uchar *p) -> qint64 {
        switch (size) {
        case 1:
            return base == PacketType::Int ? qint64(qint8(p[0])) : qint64(p[0]);
        case 2:
            return base == PacketType::Int ? qint64(qFromLittleEndian<qint16>(p))
                                           : qint64(qFromLittleEndian<quint16>(p));
        case 4:
            return base == PacketType::Int ? qint64(qFromLittleEndian<qint32>(p))
                                           : qint64(qFromLittleEndian<quint32>(p));
        default:
            // Only sizes 1, 2, 4 and 8 reach this lambda, so this branch reads 8 bytes, always as
            // signed.
            return qFromLittleEndian<qint64>(p);
        }
    };
    const bool intSize = size == 1 || size == 2 || size == 4 || size == 8;

    if (prop.type & PacketType::Array) {
        const quint32 count = c.u32("property array count");
        // The product is computed in 64 bits; a u32 count times a u16 size cannot overflow.
        c.need(qint64(count) * size, "property array");
        const uchar *p = c.take(qint64(count) * size, "property array");
        if (isInt && intSize) {
            QVariantList list;
            list.reserve(count);
            for (quint32 i = 0; i < count; ++i)
                list.append(intAt(p + qint64(i) * size));
            prop.value = list;
        } else {
            // Integers of other widths, and all other base types, are kept as raw bytes.
            prop.value = QByteArray(reinterpret_cast<const char *>(p), qsizetype(count) * size);
        }
    } else if (prop.type & PacketType::Varying) {
        const quint32 len = c.length(size, "property value");
        const uchar *p = c.take(len, "property value");
        const QByteArray raw(reinterpret_cast<const char *>(p), len);
        if (base == PacketType::ZString || base == PacketType::Unicode)
            prop.value = propertyText(raw, base == PacketType::Unicode, table);
        else
            prop.value = raw;
    } else {
        const uchar *p = c.take(size, "property value");
        if (isInt && intSize)
            prop.value = intAt(p);
        else if (base == PacketType::Bool && size >= 1)
            prop.value = p[0] != 0;
        else if (base == PacketType::ZString)
            prop.value = propertyText(QByteArray(reinterpret_cast<const char *>(p), size), false, table);
        else
            prop.value = QByteArray(reinterpret_cast<const char *>(p), size);
    }
    return prop;
}

// Uses the first SUBTYPE property. A value stored as bytes is read as Latin-1 up to its first NUL.
// The result is empty when the property is absent.
QString subtypeOf(const PacketColumn &col)
{
    for (const PacketProperty &p : col.properties) {
        if (p.name.compare(QLatin1String("SUBTYPE"), Qt::CaseInsensitive) != 0)
            continue;
        if (p.value.typeId() == QMetaType::QByteArray) { // written as bytes rather than text
            QByteArray raw = p.value.toByteArray();
            const qsizetype nul = raw.indexOf('\0');
            return QString::fromLatin1(nul < 0 ? raw : raw.left(nul));
        }
        return p.value.toString();
    }
    return {};
}

// Returns 0 when the property is absent or its value does not convert.
int intProperty(const PacketColumn &col, const char *name)
{
    for (const PacketProperty &p : col.properties) {
        if (p.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return p.value.toInt();
    }
    return 0;
}

// Maps one packet column onto a ColumnDesc and the way its values are read.
Plan planColumn(const Cursor &c, const PacketColumn &col, ColumnDesc *desc)
{
    const int base = col.packetType & PacketType::TypeMask;
    const bool varying = col.packetType & PacketType::Varying;
    const int size = col.size;
    const QString subtype = subtypeOf(col);
    desc->name = col.name;
    // Bit 0 is set when the column is not Required, bit 1 when it is read-only, and 0x40 when it
    // is hidden. A Required and Hidden column gives 0x40.
    desc->flags = ((col.attributes & PacketAttr::Required) ? 0 : 1) |
        ((col.attributes & PacketAttr::ReadOnly) ? 2 : 0) | ((col.attributes & PacketAttr::Hidden) ? 0x40 : 0);
    // fail() throws, so this lambda never actually returns a Plan.
    auto bad = [&]() -> Plan {
        c.fail(QStringLiteral("column \"%1\" has type %2 with size %3, which this reader does not know")
                   .arg(col.name)
                   .arg(col.packetType)
                   .arg(size));
    };
    if (col.packetType & PacketType::Array)
        return bad();
    // For varying columns the size is the width of the length prefix, so it must be one that
    // Cursor::length() can read.
    if (varying && size != 1 && size != 2 && size != 4)
        return bad();

    switch (base) {
    case PacketType::Int:
    case PacketType::UInt: {
        if (varying)
            return bad();
        const bool s = base == PacketType::Int;
        desc->size = size;
        switch (size) {
        case 1:
            desc->type = s ? Type::Int8 : Type::UInt8;
            return {s ? Field::I8 : Field::U8, 1};
        case 2:
            desc->type = s ? Type::Int16 : Type::UInt16;
            return {s ? Field::I16 : Field::U16, 2};
        case 4:
            desc->type = s ? Type::Int32 : Type::UInt32;
            return {s ? Field::I32 : Field::U32, 4};
        case 8:
            desc->type = s ? Type::Int64 : Type::UInt64;
            return {s ? Field::I64 : Field::U64, 8};
        default:
            return bad();
        }
    }
    case PacketType::Bool:
        // Values of 1 to 8 bytes are accepted; any nonzero byte reads as true.
        if (varying || size < 1 || size > 8)
            return bad();
        desc->type = Type::Boolean;
        return {Field::Bool, size};
    case PacketType::FloatIeee:
        if (varying || (size != 8 && size != 4))
            return bad();
        if (size == 4) {
            desc->type = Type::Single;
            return {Field::F32, 4};
        }
        // A Money column is described as Currency but is still read as a double.
        if (subtype.compare(QLatin1String("Money"), Qt::CaseInsensitive) == 0) {
            desc->type = Type::Currency;
            desc->subType = SubType::Money;
        } else {
            desc->type = Type::Double;
        }
        return {Field::F64, 8};
    case PacketType::Single:
        if (varying || size != 4)
            return bad();
        desc->type = Type::Single;
        return {Field::F32, 4};
    case PacketType::Bcd:
    case PacketType::FmtBcd:
        // The value is a record of its own fixed size; the descriptor's size follows the precision.
        if (varying)
            return bad();
        desc->type = Type::Bcd;
        desc->precision = intProperty(col, "WIDTH");
        desc->scale = intProperty(col, "DECIMALS");
        desc->size = size;
        return {Field::Bcd, kBcdRecordSize};
    case PacketType::Date:
        if (varying || size != 4)
            return bad();
        desc->type = Type::Date;
        return {Field::Date, 4};
    case PacketType::Time:
        if (varying || size != 4)
            return bad();
        desc->type = Type::Time;
        return {Field::Time, 4};
    case PacketType::TimeStamp:
        if (varying || size != 8)
            return bad();
        desc->type = Type::TimeStamp;
        return {Field::Stamp, 8};
    case PacketType::DateTime:
        if (varying || size != kDateTimeRecordSize)
            return bad();
        desc->type = Type::DateTime;
        return {Field::DateTimeRecord, kDateTimeRecordSize};
    case PacketType::ZString:
        desc->type = Type::AnsiString;
        // A varying column gets its descriptor size from WIDTH, while the plan keeps the prefix
        // width.
        desc->size = varying ? intProperty(col, "WIDTH") : size;
        if (!varying && size < 1)
            return bad();
        return {varying ? Field::AnsiVar : Field::AnsiFixed, size};
    case PacketType::Unicode:
        if (!varying)
            return bad();
        desc->type = Type::WideString;
        // Example: WIDTH 40 gives 20 characters.
        desc->size = intProperty(col, "WIDTH") / 2; // WIDTH counts bytes, two per character
        return {Field::WideVar, size};
    case PacketType::Bytes:
        if (!varying) {
            desc->type = Type::Bytes;
            desc->size = size;
            return {Field::BytesFixed, size};
        }
        // Only 1, 2 or 4 can reach here: prefixes of 1 or 2 bytes are VarBytes, a 4-byte prefix is
        // a Blob.
        if (size < 4) {
            desc->type = Type::VarBytes;
            desc->size = intProperty(col, "WIDTH");
            return {Field::BytesVar, size};
        }
        desc->type = Type::Blob;
        if (subtype.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0) {
            desc->subType = SubType::Memo;
            return {Field::MemoVar, size};
        }
        if (subtype.compare(QLatin1String("WideText"), Qt::CaseInsensitive) == 0) {
            desc->subType = SubType::WideMemo;
            return {Field::WideMemoVar, size};
        }
        // A missing or unrecognised subtype is read as plain bytes.
        desc->subType = SubType::Binary;
        return {Field::BytesVar, size};
    default:
        return bad();
    }
}

constexpr qint64 kMaxDays = 3652059;

QDate dateFromDayCount(qint64 days)
{
    // The day numbered kDaysTo18991230 falls on 1899-12-30, and other days count from it.
    return QDate(1899, 12, 30).addDays(days - kDaysTo18991230);
}

} // namespace

DataPacketInfo decodeDataPacket(const QByteArray &packet, RowSink &sink, const DataPacketOptions &options)
{
    const CodePageTable &table = codePageTable(options.codePage);
    Cursor c(packet);
    DataPacketInfo info;

    // Header.
    c.need(kHeaderSize, "header");
    if (c.u32("magic") != kMagic)
        c.fail(QStringLiteral("not a data packet (wrong magic)"));
    info.majorVersion = c.u16("version");
    info.minorVersion = c.u16("version");
    if (info.majorVersion != kMajorVersion)
        c.fail(QStringLiteral("unsupported data packet version %1.%2").arg(info.majorVersion).arg(info.minorVersion));
    const quint32 headerSize = c.u32("header size");
    const int columnCount = c.u16("column count");
    const quint32 rowCount = c.u32("row count");
    c.u32("header properties");
    // The data offset is read only to step past it.
    c.u16("data offset"); // written only for metadata below 64 KB; the records are found by walking it
    // A header size can skip extra header bytes but may not be shorter than the fixed part; seek()
    // rejects one past the end.
    if (headerSize < quint32(kHeaderSize))
        c.fail(QStringLiteral("header size %1 is below %2").arg(headerSize).arg(kHeaderSize));
    c.seek(headerSize, "header size");

    // Columns: at least 9 bytes each.
    c.need(qint64(columnCount) * 9, "column descriptions");
    info.columns.reserve(columnCount);
    for (int i = 0; i < columnCount; ++i) {
        PacketColumn col;
        const int nameLen = c.u8("column name length");
        col.name = decodeSingleByte(c.take(nameLen, "column name"), nameLen, table);
        col.size = c.u16("column size");
        col.packetType = c.u16("column type");
        col.attributes = c.u16("column attributes");
        const int propCount = c.u16("column property count");
        // Each property takes at least 1 byte of name length plus 2 each of size and type.
        c.need(qint64(propCount) * 5, "column properties");
        for (int p = 0; p < propCount; ++p)
            col.properties.append(readProperty(c, table));
        info.columns.append(std::move(col));
    }
    const int datasetProps = c.u16("dataset property count");
    c.need(qint64(datasetProps) * 5, "dataset properties");
    for (int p = 0; p < datasetProps; ++p)
        info.properties.append(readProperty(c, table));

    // Columns are planned only after all metadata is read, so any planColumn() error reports the
    // offset where the records start.
    std::vector<Plan> plans;
    plans.reserve(size_t(columnCount));
    info.mapped.reserve(columnCount);
    for (const PacketColumn &col : info.columns) {
        ColumnDesc desc;
        plans.push_back(planColumn(c, col, &desc));
        info.mapped.append(desc);
    }
    info.rowCount = rowCount;

    // Records: status byte, two-bit flags per field, then the values of the fields flagged 0.
    const qsizetype flagBytes = (columnCount + 3) / 4;
    // This bounds rowCount by the packet's length before sink.reserve() is called with it.
    c.need(qint64(rowCount) * (1 + flagBytes), "records");
    sink.reset(info.mapped);
    sink.reserve(rowCount);
    const QDate day1 = dateFromDayCount(1);
    // Each text view points into this reused buffer and is overwritten by the next text value, so
    // the sink must copy what it keeps.
    QVarLengthArray<char16_t, 256> text; // one text value at a time, handed to the sink as a view
    auto single = [&](const uchar *p, qsizetype n) {
        if (const void *nul = std::memchr(p, 0, size_t(n))) // C text ends at its NUL
            n = static_cast<const uchar *>(nul) - p;
        text.resize(n);
        for (qsizetype k = 0; k < n; ++k)
            text[k] = table[p[k]];
        return QStringView(text.data(), text.size());
    };

    for (quint32 r = 0; r < rowCount; ++r) {
        // The record status byte is skipped.
        c.take(1, "record status");
        const uchar *flags = c.take(flagBytes, "field flags");
        for (int i = 0; i < columnCount; ++i) {
            // Example: column 5 reads bits 2 and 3 of flags[1].
            if ((flags[i >> 2] >> ((i & 3) * 2)) & 3) { // null, or not changed: no value follows
                sink.appendNull(i);
                continue;
            }
            const Plan &plan = plans[size_t(i)];
            switch (plan.field) {
            case Field::I8:
                sink.appendInt(i, qint8(*c.take(1, "value")));
                break;
            case Field::I16:
                sink.appendInt(i, qFromLittleEndian<qint16>(c.take(2, "value")));
                break;
            case Field::I32:
                sink.appendInt(i, qFromLittleEndian<qint32>(c.take(4, "value")));
                break;
            case Field::I64:
                sink.appendInt(i, qFromLittleEndian<qint64>(c.take(8, "value")));
                break;
            case Field::U8:
                sink.appendInt(i, *c.take(1, "value"));
                break;
            case Field::U16:
                sink.appendInt(i, qFromLittleEndian<quint16>(c.take(2, "value")));
                break;
            case Field::U32:
                sink.appendInt(i, qFromLittleEndian<quint32>(c.take(4, "value")));
                break;
            case Field::U64: {
                const quint64 u = qFromLittleEndian<quint64>(c.take(8, "value"));
                // Values above the qint64 range are handed over as a QVariant holding a quint64.
                if (u > quint64(std::numeric_limits<qint64>::max()))
                    sink.appendValue(i, QVariant(u));
                else
                    sink.appendInt(i, qint64(u));
                break;
            }
            case Field::Bool: {
                const uchar *p = c.take(plan.size, "value");
                bool any = false;
                for (int k = 0; k < plan.size; ++k)
                    any |= p[k] != 0;
                sink.appendBool(i, any);
                break;
            }
            case Field::F64:
                sink.appendDouble(i, qFromLittleEndian<double>(c.take(8, "value")));
                break;
            case Field::F32:
                sink.appendDouble(i, double(qFromLittleEndian<float>(c.take(4, "value"))));
                break;
            case Field::Bcd: {
                QString decimal;
                const char *error = nullptr;
                // bcdToText() sets the error text that is reported here.
                if (!bcdToText(c.take(plan.size, "value"), plan.size, &decimal, &error))
                    c.fail(QStringLiteral("column \"%1\": %2").arg(info.columns[i].name, QLatin1String(error)));
                sink.appendText(i, decimal);
                break;
            }
            case Field::Date: {
                const qint64 days = qFromLittleEndian<qint32>(c.take(4, "value"));
                if (days < -kMaxDays || days > kMaxDays) // 9999-12-31 is day 3 652 059
                    c.fail(QStringLiteral("date of day %1 is out of range").arg(days));
                // Day 1 maps to day1, so day n is n - 1 days after it.
                sink.appendDate(i, day1.addDays(days - 1));
                break;
            }
            case Field::Time: {
                const qint32 ms = qFromLittleEndian<qint32>(c.take(4, "value"));
                // kMsPerDay itself is outside the valid range; times run from 0 to kMsPerDay - 1.
                if (ms < 0 || ms >= kMsPerDay)
                    c.fail(QStringLiteral("time of %1 ms is not within a day").arg(ms));
                sink.appendValue(i, QTime::fromMSecsSinceStartOfDay(ms));
                break;
            }
            case Field::Stamp: {
                const double total = qFromLittleEndian<double>(c.take(8, "value"));
                // Stamps are milliseconds since day 0 of the same day count, limited to about 4
                // million days either way.
                if (!std::isfinite(total) || std::fabs(total) > 4.0e6 * double(kMsPerDay))
                    c.fail(QStringLiteral("date-time out of range"));
                // 1899-12-30 lies 25569 days before 1970-01-01, so this is the day number of the
                // Unix epoch.
                constexpr qint64 kDaysTo19700101 = kDaysTo18991230 + 25569;
                sink.appendValue(
                    i,
                    QDateTime::fromMSecsSinceEpoch(qint64(std::llround(total)) - kDaysTo19700101 * kMsPerDay, Qt::UTC));
                break;
            }
            case Field::DateTimeRecord: {
                const uchar *p = c.take(kDateTimeRecordSize, "value");
                // The record holds u16 year, month, day, hour, minute and second at offsets 0 to
                // 10, then a u32 millisecond count at offset 12.
                auto part = [p](int i) { return int(qFromLittleEndian<quint16>(p + 2 * i)); };
                const quint32 ms = qFromLittleEndian<quint32>(p + 12);
                const QDate date(part(0), part(1), part(2));
                // The year is checked separately from QDate validity, and milliseconds may not
                // exceed 999.
                if (part(0) < 1 || part(0) > 9999 || !date.isValid() || part(3) > 23 || part(4) > 59 || part(5) > 59 ||
                    ms > 999)
                    c.fail(QStringLiteral("date-time %1-%2-%3 %4:%5:%6.%7 is not valid")
                               .arg(part(0))
                               .arg(part(1))
                               .arg(part(2))
                               .arg(part(3))
                               .arg(part(4))
                               .arg(part(5))
                               .arg(ms));
                sink.appendValue(i, QDateTime(date, QTime(part(3), part(4), part(5), int(ms)), Qt::UTC));
                break;
            }
            case Field::AnsiFixed:
                sink.appendText(i, single(c.take(plan.size, "value"), plan.size));
                break;
            case Field::AnsiVar:
            case Field::MemoVar: {
                const quint32 n = c.length(plan.size, "text length");
                sink.appendText(i, single(c.take(n, "text"), n));
                break;
            }
            case Field::WideVar:
            case Field::WideMemoVar: {
                const quint32 n = c.length(plan.size, "text length");
                // An odd byte count cannot be whole UTF-16 units, so it is rejected.
                if (n % 2)
                    c.fail(QStringLiteral("UTF-16 text of an odd byte count"));
                const uchar *p = c.take(n, "text");
                text.resize(n / 2);
                // Each unit is read as little-endian, so the result does not depend on the host's
                // byte order.
                for (qsizetype k = 0; k < qsizetype(n / 2); ++k)
                    text[k] = qFromLittleEndian<quint16>(p + 2 * k);
                sink.appendText(i, QStringView(text.data(), text.size()));
                break;
            }
            case Field::BytesFixed: {
                const uchar *p = c.take(plan.size, "value");
                sink.appendValue(i, QByteArray(reinterpret_cast<const char *>(p), plan.size));
                break;
            }
            case Field::BytesVar: {
                const quint32 n = c.length(plan.size, "bytes length");
                // n comes from the column's length prefix and is checked against the bytes left.
                const uchar *p = c.take(n, "bytes");
                sink.appendValue(i, QByteArray(reinterpret_cast<const char *>(p), qsizetype(n)));
                break;
            }
            }
        }
        // Every column, including null ones, has been appended before the row is closed.
        sink.endRow();
    }
    return info;
}

} // namespace dbx
