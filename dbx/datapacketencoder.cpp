// Building a binary data packet from column descriptions and rows (the reference server's side).

#include "dbx/datapacket.h"
#include "dbx/datapacket_p.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace dbx {

namespace {

using namespace dbx::packet;

// Builds a binary data packet: start plans every column once through planFor and writes the
// 24-byte header and the metadata. After that, each record is a status byte, two null-flag bits
// per column, and the non-null values in column order. Every append* call passes through
// beginField, which opens a record at column 0 and rejects a column that arrives out of order.
// endRow closes the record, and take patches the row count into the header and drops the State. A
// value of a different kind from its column goes through writeValue, which converts it through
// QVariant and throws DataPacketError when it does not fit.
class Out
{
public:
    // The packet so far; everything below only appends, except the header words that start and
    // take patch in place.
    QByteArray bytes;
    // Appends v as sizeof(T) little-endian bytes, whatever the machine's byte order; u16 and u32
    // below are this with the width fixed.
    template <class T>
    void le(T v)
    {
        char b[sizeof(T)];
        qToLittleEndian(v, b);
        bytes.append(b, sizeof(T));
    }
    // Keeps only the low 8 bits: 300 would be written as 44.
    void u8(int v) { bytes.append(char(quint8(v))); }
    void u16(int v) { le(quint16(v)); }
    void u32(quint32 v) { le(v); }
    void raw(const QByteArray &b) { bytes.append(b); }
    // Writes a length prefix of 1, 2 or 4 bytes; any width other than 1 or 2 gives 4. n is cut to
    // the prefix width, which is why the text writers compare it with prefixLimit first.
    void length(int width, qsizetype n)
    {
        if (width == 1)
            u8(int(n));
        else if (width == 2)
            u16(int(n));
        else
            u32(quint32(n));
    }
};

// How a column's values are written, chosen once per column by planFor so that writeValue and the
// append* shortcuts switch on this instead of on the DBX type.
enum class Enc {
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
    Ansi,
    Wide,
    Bytes,
    Memo,
    WideMemo
};

// What start writes into one column descriptor, and how that column's values are then written.
struct ColumnPlan
{
    ColumnPlan(Enc e, int type, int sz, const QString &sub = {})
        : enc(e)
        , packetType(type)
        , size(sz)
        , subtype(sub)
    {}
    Enc enc;
    int packetType;
    // The descriptor's size word: a fixed type's byte count, or for a varying type the width of
    // each value's length prefix (1, 2 or 4).
    int size;
    QString subtype;   // SUBTYPE property, empty for none
    int width = 0;     // WIDTH property, 0 for none
    int decimals = -1; // DECIMALS property, -1 for none
};

// Every failure in this file ends here, so each error is a DataPacketError carrying the same
// prefix before its detail.
[[noreturn]] void fail(const QString &what)
{
    throw DataPacketError(QStringLiteral("Cannot build the data packet: %1").arg(what));
}

// The largest length a prefix of that width can state: 255, 65,535, or for 4 bytes the qint32
// maximum.
qsizetype prefixLimit(int width)
{
    return width == 1 ? 0xFF : width == 2 ? 0xFFFF : std::numeric_limits<qint32>::max();
}

// Lays out one property as a name-length byte, the name, a u16 size and a u16 type word, then for
// a varying type a length prefix of size bytes, then the value. Every caller here passes a short
// literal name.
void writeProperty(Out &o, const char *name, int type, const QByteArray &value, int size)
{
    const QByteArray n(name);
    o.u8(int(n.size()));
    o.raw(n);
    o.u16(size);
    o.u16(type);
    if (type & PacketType::Varying)
        o.length(size, value.size());
    o.raw(value);
}

// An unsigned integer property of 2 or 4 bytes, where any size other than 2 gives 4; UINT is not
// varying, so no length prefix precedes the value.
void writeIntProperty(Out &o, const char *name, quint32 value, int size)
{
    QByteArray v;
    if (size == 2) {
        char b[2];
        qToLittleEndian(quint16(value), b);
        v = QByteArray(b, 2);
    } else {
        char b[4];
        qToLittleEndian(value, b);
        v = QByteArray(b, 4);
    }
    writeProperty(o, name, PacketType::UInt, v, size);
}

// `textWidth`: the width in characters of a text column (its ColumnDesc::size, or what the values
// need when that is 0).
ColumnPlan planFor(const ColumnDesc &col, qsizetype textWidth)
{
    // The sign picks INT or UINT; the size is the byte width.
    auto intPlan = [](Enc e, bool s, int size) { return ColumnPlan{e, s ? PacketType::Int : PacketType::UInt, size}; };
    switch (col.type) {
    case Type::Int8:
        return intPlan(Enc::I8, true, 1);
    case Type::Int16:
        return intPlan(Enc::I16, true, 2);
    case Type::Int32:
        return intPlan(Enc::I32, true, 4);
    case Type::Int64:
        return intPlan(Enc::I64, true, 8);
    case Type::UInt8:
        return intPlan(Enc::U8, false, 1);
    case Type::UInt16:
        return intPlan(Enc::U16, false, 2);
    case Type::UInt32:
        return intPlan(Enc::U32, false, 4);
    case Type::UInt64:
        return intPlan(Enc::U64, false, 8);
    case Type::Boolean:
        // BOOL occupies two bytes holding 0 or 1.
        return {Enc::Bool, PacketType::Bool, 2};
    case Type::Double:
        return {Enc::F64, PacketType::FloatIeee, 8};
    case Type::Currency:
        return {Enc::F64, PacketType::FloatIeee, 8, QStringLiteral("Money")};
    case Type::Single:
        return {Enc::F32, PacketType::Single, 4};
    case Type::Bcd: {
        // A precision of 0, or one above 32, becomes 32, the most digits an 18-byte record holds.
        // The scale is clamped into 0..precision, so a scale of 40 at precision 10 gives DECIMALS
        // 10.
        const int precision = col.precision > 0 ? std::min(col.precision, kBcdMaxDigits) : kBcdMaxDigits;
        ColumnPlan p{Enc::Bcd, PacketType::FmtBcd, bcdColumnSize(precision)};
        p.width = precision;
        p.decimals = std::clamp(col.scale, 0, precision);
        return p;
    }
    case Type::Date:
        return {Enc::Date, PacketType::Date, 4};
    case Type::Time:
        return {Enc::Time, PacketType::Time, 4};
    case Type::DateTime:
        return {Enc::DateTimeRecord, PacketType::DateTime, kDateTimeRecordSize};
    case Type::TimeStamp:
        return {Enc::Stamp, PacketType::TimeStamp, 8};
    case Type::AnsiString:
    case Type::WideString: {
        const bool wide = col.type == Type::WideString;
        // A width of 0, as for a column whose values are all empty, still gives one character.
        const qsizetype width = std::max<qsizetype>(textWidth, 1);
        if (wide) {
            // WIDTH counts bytes; the length prefix takes one byte while that stays below 255.
            const qsizetype bytes = width * 2;
            // At most 32,767 characters: 32,768 would need 65,536 bytes, beyond a 16-bit WIDTH.
            if (bytes > 0xFFFF)
                fail(QStringLiteral("column \"%1\" is %2 characters wide, more than a UNICODE column holds")
                         .arg(col.name)
                         .arg(width));
            // For example, 100 characters give WIDTH 200 and a 1-byte prefix, while 200 characters
            // give WIDTH 400 and a 2-byte prefix.
            ColumnPlan p{Enc::Wide, PacketType::Unicode | PacketType::Varying, bytes < 0xFF ? 1 : 2};
            p.width = int(bytes);
            return p;
        }
        // ZSTRING widths count characters and the prefix grows with them (300 characters need 2
        // bytes, 70,000 need 4), while WIDTH is capped at 65,535.
        const int prefix = width <= 0xFF ? 1 : width <= 0xFFFF ? 2 : 4;
        ColumnPlan p{Enc::Ansi, PacketType::ZString | PacketType::Varying, prefix};
        p.width = int(std::min<qsizetype>(width, 0xFFFF));
        return p;
    }
    case Type::Blob:
    case Type::Bytes:
    case Type::VarBytes:
    case Type::BinaryBlob: {
        // All four binary types share one layout, a 4-byte length followed by the bytes; only the
        // subtype tells memo text from binary data.
        if (col.subType == SubType::Memo)
            return {Enc::Memo, PacketType::Bytes | PacketType::Varying, 4, QStringLiteral("Text")};
        if (col.subType == SubType::WideMemo)
            return {Enc::WideMemo, PacketType::Bytes | PacketType::Varying, 4, QStringLiteral("WideText")};
        return {Enc::Bytes, PacketType::Bytes | PacketType::Varying, 4, QStringLiteral("Binary")};
    }
    // fail never returns, so nothing has to be returned after the switch.
    default:
        fail(QStringLiteral("column \"%1\" has type %2, which a data packet does not carry")
                 .arg(col.name)
                 .arg(col.type));
    }
}

// Converts through QVariant::toLongLong and rejects both a value it cannot convert and one outside
// lo..hi, so a number is never silently truncated to the column's width.
qint64 toInteger(const QVariant &v, const QString &column, qint64 lo, qint64 hi)
{
    bool ok = false;
    const qint64 i = v.toLongLong(&ok);
    if (!ok || i < lo || i > hi)
        fail(QStringLiteral("value \"%1\" does not fit column \"%2\"").arg(v.toString(), column));
    return i;
}

// Writes one non-null value according to its column's plan, converting from whatever the QVariant
// holds; the caller has already claimed the column through beginField.
void writeValue(Out &o, const ColumnPlan &p, const QVariant &v, const QString &column, int codePage)
{
    switch (p.enc) {
    case Enc::I8:
        o.le(qint8(toInteger(v, column, -128, 127)));
        break;
    case Enc::I16:
        o.le(qint16(toInteger(v, column, -32768, 32767)));
        break;
    case Enc::I32:
        o.le(qint32(toInteger(v, column, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())));
        break;
    case Enc::I64:
        o.le(toInteger(v, column, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()));
        break;
    case Enc::U8:
        o.le(quint8(toInteger(v, column, 0, 0xFF)));
        break;
    case Enc::U16:
        o.le(quint16(toInteger(v, column, 0, 0xFFFF)));
        break;
    case Enc::U32:
        o.le(quint32(toInteger(v, column, 0, 0xFFFFFFFFLL)));
        break;
    // UInt64 takes the whole unsigned range, so only a failed conversion is rejected.
    case Enc::U64: {
        bool ok = false;
        const quint64 u = v.toULongLong(&ok);
        if (!ok)
            fail(QStringLiteral("value \"%1\" does not fit column \"%2\"").arg(v.toString(), column));
        o.le(u);
        break;
    }
    case Enc::Bool:
        // This branch has no failure path: any QVariant is turned into 1 or 0.
        o.le(quint16(v.toBool() ? 1 : 0));
        break;
    case Enc::F64:
    case Enc::F32: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("value \"%1\" of column \"%2\" is not a number").arg(v.toString(), column));
        // Single is narrowed from the double, so digits beyond a float's precision are lost.
        if (p.enc == Enc::F64)
            o.le(d);
        else
            o.le(float(d));
        break;
    }
    case Enc::Bcd: {
        QByteArray rec;
        // A double is first turned into text with four decimals (2.5 becomes "2.5000"); any other
        // kind gives its own text.
        const QString text = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 4) : v.toString();
        if (!textToBcd(text, &rec))
            fail(QStringLiteral("value \"%1\" of column \"%2\" is not a decimal").arg(text, column));
        // Byte 0 of the record is the digit count textToBcd stored; if it stored 5 digits, a
        // column of precision 4 rejects the value.
        if (quint8(rec.at(0)) > p.width)
            fail(QStringLiteral("value \"%1\" has more digits than column \"%2\" holds (%3)")
                     .arg(text, column)
                     .arg(p.width));
        o.raw(rec);
        break;
    }
    case Enc::Date: {
        const QDate d = v.toDate();
        if (!d.isValid())
            fail(QStringLiteral("value of column \"%1\" is not a date").arg(column));
        // Day numbers count 0001-01-01 as day 1: 1899-12-30 is 693,594 and 1900-01-01 is 693,596.
        o.le(qint32(QDate(1899, 12, 30).daysTo(d) + kDaysTo18991230));
        break;
    }
    case Enc::Time: {
        const QTime t = v.toTime();
        if (!t.isValid())
            fail(QStringLiteral("value of column \"%1\" is not a time").arg(column));
        // Milliseconds since midnight: 13:30 is written as 48,600,000.
        o.le(qint32(t.msecsSinceStartOfDay()));
        break;
    }
    case Enc::Stamp: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            fail(QStringLiteral("value of column \"%1\" is not a date-time").arg(column));
        // Milliseconds from day 0, held in a double: 1899-12-30 12:00 is 693,594 × 86,400,000 +
        // 43,200,000. Only the date and time as they read are used, whatever the QDateTime's zone.
        const qint64 days = QDate(1899, 12, 30).daysTo(dt.date()) + kDaysTo18991230;
        o.le(double(days) * double(kMsPerDay) + double(dt.time().msecsSinceStartOfDay()));
        break;
    }
    case Enc::DateTimeRecord: {
        const QDateTime dt = v.toDateTime();
        // The year goes into a u16 part and must lie between 1 and 9999.
        if (!dt.isValid() || dt.date().year() < 1 || dt.date().year() > 9999)
            fail(QStringLiteral("value of column \"%1\" is not a date-time from year 1 to 9999").arg(column));
        const QDate d = dt.date();
        const QTime t = dt.time();
        // Six u16 parts and then a u32 of milliseconds, 16 bytes in all, matching
        // kDateTimeRecordSize.
        for (int part : {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()})
            o.u16(part);
        o.u32(quint32(t.msec()));
        break;
    }
    case Enc::Ansi:
    case Enc::Memo: {
        // Text is converted to the code page first, so the limit applies to the encoded bytes; it
        // is checked against what the length prefix can state (255 for a 1-byte prefix), not
        // against WIDTH.
        const QByteArray b = encodeCodePage(v.toString(), codePage);
        if (b.size() > prefixLimit(p.size))
            fail(QStringLiteral("text of column \"%1\" is longer than its width").arg(column));
        o.length(p.size, b.size());
        o.raw(b);
        break;
    }
    case Enc::Wide:
    case Enc::WideMemo: {
        const QString s = v.toString();
        // The length counts bytes, two per UTF-16 unit, so a 1-byte prefix allows at most 127
        // units.
        if (s.size() * 2 > prefixLimit(p.size))
            fail(QStringLiteral("text of column \"%1\" is longer than its width").arg(column));
        o.length(p.size, s.size() * 2);
        for (QChar ch : s)
            o.le(quint16(ch.unicode()));
        break;
    }
    case Enc::Bytes: {
        // Whatever QVariant::toByteArray gives is written, and its length goes into the 4-byte
        // prefix.
        const QByteArray b = v.toByteArray();
        o.length(p.size, b.size());
        o.raw(b);
        break;
    }
    }
}

} // namespace

// ---- the writer --------------------------------------------------------------------------

struct DataPacketWriter::State
{
    // The packet bytes; the State that holds them is created by start and dropped by take.
    Out o;
    std::vector<ColumnPlan> plans;
    QList<ColumnDesc> columns;
    // Null-flag bytes per record, two bits per column.
    qsizetype flagBytes = 0;
    qsizetype flagsAt = 0; // where the row being written keeps its null flags
    int next = 0;          // the column whose value comes next
    // Records finished by endRow; take writes this count into the header.
    qint64 rows = 0;
};

DataPacketWriter::DataPacketWriter(const DataPacketEncodeOptions &options)
    : m_options(options)
{}

DataPacketWriter::~DataPacketWriter() = default;

// Text columns must state their width here because the writer sees no values before it writes the
// metadata; the widths list carries each column's size, which planFor uses only for text columns.
void DataPacketWriter::reset(const QList<ColumnDesc> &columns)
{
    std::vector<qsizetype> widths;
    for (const ColumnDesc &c : columns) {
        if ((c.type == Type::WideString || c.type == Type::AnsiString) && c.size <= 0)
            fail(QStringLiteral("text column \"%1\" has no width").arg(c.name));
        widths.push_back(c.size);
    }
    start(columns, widths);
}

void DataPacketWriter::start(const QList<ColumnDesc> &columns, const std::vector<qsizetype> &textWidths)
{
    // The header stores the column count in a u16.
    if (columns.size() > 0xFFFF)
        fail(QStringLiteral("too many columns"));
    // Any packet in progress is discarded, and the writer starts over with a fresh State.
    m_state = std::make_unique<State>();
    State &st = *m_state;
    st.columns = columns;
    // textWidths needs an entry for every column.
    for (int i = 0; i < columns.size(); ++i)
        st.plans.push_back(planFor(columns.at(i), textWidths[size_t(i)]));

    Out &o = st.o;
    o.u32(kMagic);
    o.u16(kMajorVersion);
    o.u16(kMinorVersion);
    o.u32(kHeaderSize);
    o.u16(int(columns.size()));
    // The row count sits at offset 14 and is unknown until the last record.
    o.u32(0); // the row count, filled in by take()
    o.u32(kHeaderProperties);
    // This is offset 22; its value is known only once the metadata is written.
    o.u16(0); // data offset, filled in below
    Q_ASSERT(o.bytes.size() == kHeaderSize);

    for (int i = 0; i < columns.size(); ++i) {
        const ColumnDesc &col = columns.at(i);
        const ColumnPlan &p = st.plans[size_t(i)];
        // Names are written in the code page, and their length byte limits them to 255 bytes.
        const QByteArray name = encodeCodePage(col.name, m_options.codePage);
        if (name.size() > 0xFF)
            fail(QStringLiteral("column name \"%1\" is too long").arg(col.name));
        o.u8(int(name.size()));
        o.raw(name);
        o.u16(p.size);
        o.u16(p.packetType);
        // Only two ColumnDesc flag bits are carried: bit 2 becomes ReadOnly and 0x40 becomes
        // Hidden.
        o.u16(((col.flags & 2) ? PacketAttr::ReadOnly : 0) | ((col.flags & 0x40) ? PacketAttr::Hidden : 0));
        // The property count has one for each of WIDTH, DECIMALS and SUBTYPE that the plan
        // carries.
        o.u16((p.width > 0 ? 1 : 0) + (p.decimals >= 0 ? 1 : 0) + (p.subtype.isEmpty() ? 0 : 1));
        if (p.width > 0)
            writeIntProperty(o, "WIDTH", quint32(p.width), 2);
        if (p.decimals >= 0)
            writeIntProperty(o, "DECIMALS", quint32(p.decimals), 2);
        // SUBTYPE is written as a ZSTRING with its terminating NUL and a 2-byte length, so "Money"
        // takes 6 bytes.
        if (!p.subtype.isEmpty())
            writeProperty(o, "SUBTYPE", PacketType::ZString | PacketType::Varying, p.subtype.toLatin1() + '\0', 2);
    }
    o.u16(1); // dataset properties
    // The LCID is the only dataset property, always written as a 4-byte UINT.
    writeIntProperty(o, "LCID", quint32(m_options.lcid), 4);

    // Where the records start, written (with its property bit) only when the metadata ends below
    // 64 KB; otherwise the word stays 0 and the bit clear. Readers walk the metadata instead.
    const qsizetype dataOffset = o.bytes.size();
    // Otherwise the properties word at offset 18 loses bit 2, leaving 3 & ~2 = 1.
    if (dataOffset <= 0xFFFF)
        qToLittleEndian(quint16(dataOffset), o.bytes.data() + kHeaderSize - 2);
    else
        qToLittleEndian(quint32(kHeaderProperties & ~kHeaderPropertyDataOffset), o.bytes.data() + kHeaderSize - 6);
    // Two bits per column, rounded up to whole bytes: 4 columns need 1 byte and 5 need 2.
    st.flagBytes = (columns.size() + 3) / 4;
}

// Every row call goes through here, so a call before reset or start, or after take, throws.
DataPacketWriter::State &DataPacketWriter::state()
{
    if (!m_state)
        fail(QStringLiteral("rows before the columns"));
    return *m_state;
}

// An estimate only: the status byte, the null flags and the fixed sizes, plus for a varying column
// its prefix and 16 bytes. The request is capped at 1 GiB so that a large row count cannot ask for
// a huge buffer.
void DataPacketWriter::reserve(qsizetype rows)
{
    State &st = state();
    qint64 perRow = 1 + st.flagBytes;
    for (const ColumnPlan &p : st.plans)
        perRow += (p.packetType & PacketType::Varying) ? p.size + 16 : p.size;
    st.o.bytes.reserve(qsizetype(std::min<qint64>(st.o.bytes.size() + perRow * rows, 1LL << 30)));
}

DataPacketWriter::State &DataPacketWriter::beginField(int column)
{
    State &st = state();
    // Column 0 at the start of a record writes status byte 0 and zeroed flag bytes; appendNull
    // later sets bits in them through flagsAt.
    if (column == 0 && st.next == 0) { // a new record: status, then the null flags
        st.o.u8(0);                    // unmodified
        st.flagsAt = st.o.bytes.size();
        st.o.bytes.append(st.flagBytes, '\0');
    }
    // Columns must come in order and once each. A column past the last also fails, so a record
    // without fields cannot take a value.
    if (column != st.next || column >= int(st.plans.size()))
        fail(QStringLiteral("a value for column %1 where column %2 comes next").arg(column).arg(st.next));
    ++st.next;
    return st;
}

void DataPacketWriter::appendNull(int column)
{
    State &st = beginField(column);
    // Sets bit 2×(column mod 4) of flag byte column/4, so column 5 sets 0x04 in the second flag
    // byte; nothing else is written for the field.
    char &flags = st.o.bytes.data()[st.flagsAt + (column >> 2)];
    flags = char(flags | (1 << ((column & 3) * 2)));
}

// Checks the range directly and writes the integer without building a QVariant; other column kinds
// fall back to writeValue.
void DataPacketWriter::appendInt(int column, qint64 v)
{
    const ColumnPlan &p = beginField(column).plans[size_t(column)];
    Out &o = m_state->o;
    const QString &name = m_state->columns.at(column).name;
    auto within = [&](qint64 lo, qint64 hi) {
        if (v < lo || v > hi)
            fail(QStringLiteral("value \"%1\" does not fit column \"%2\"").arg(v).arg(name));
    };
    switch (p.enc) {
    case Enc::I8:
        within(-128, 127);
        o.le(qint8(v));
        return;
    case Enc::I16:
        within(-32768, 32767);
        o.le(qint16(v));
        return;
    case Enc::I32:
        within(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
        o.le(qint32(v));
        return;
    // Every qint64 fits, so there is no check.
    case Enc::I64:
        o.le(v);
        return;
    case Enc::U8:
        within(0, 0xFF);
        o.le(quint8(v));
        return;
    case Enc::U16:
        within(0, 0xFFFF);
        o.le(quint16(v));
        return;
    case Enc::U32:
        within(0, 0xFFFFFFFFLL);
        o.le(quint32(v));
        return;
    // A double column takes the integer converted to double.
    case Enc::F64:
        o.le(double(v));
        return;
    default:
        writeValue(o, p, QVariant(v), name, m_options.codePage);
        return;
    }
}

void DataPacketWriter::appendDouble(int column, double v)
{
    const ColumnPlan &p = beginField(column).plans[size_t(column)];
    // Only a FLOATIEEE column (Double or Currency) takes the double as it is; Single and the other
    // types convert through writeValue.
    if (p.enc == Enc::F64)
        m_state->o.le(v);
    else
        writeValue(m_state->o, p, QVariant(v), m_state->columns.at(column).name, m_options.codePage);
}

void DataPacketWriter::appendBool(int column, bool v)
{
    const ColumnPlan &p = beginField(column).plans[size_t(column)];
    if (p.enc == Enc::Bool)
        m_state->o.le(quint16(v ? 1 : 0));
    else
        writeValue(m_state->o, p, QVariant(v), m_state->columns.at(column).name, m_options.codePage);
}

// Wide columns copy the UTF-16 text straight in; every other column converts it through writeValue
// as a QString.
void DataPacketWriter::appendText(int column, QStringView v)
{
    const ColumnPlan &p = beginField(column).plans[size_t(column)];
    if (p.enc != Enc::Wide && p.enc != Enc::WideMemo) {
        writeValue(m_state->o, p, QVariant(v.toString()), m_state->columns.at(column).name, m_options.codePage);
        return;
    }
    // The same limit as writeValue's wide branch: bytes, two per unit, measured against the
    // prefix.
    if (v.size() * 2 > prefixLimit(p.size))
        fail(QStringLiteral("text of column \"%1\" is longer than its width").arg(m_state->columns.at(column).name));
    Out &o = m_state->o;
    o.length(p.size, v.size() * 2);
    // UTF-16LE: on a little-endian machine the characters as they lie.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        o.bytes.append(reinterpret_cast<const char *>(v.utf16()), v.size() * 2);
    } else {
        for (QChar ch : v)
            o.le(quint16(ch.unicode()));
    }
}

void DataPacketWriter::appendLatin1(int column, QLatin1String v)
{
    // Latin-1 text is widened to UTF-16 first and then follows appendText.
    appendText(column, QString(v));
}

void DataPacketWriter::appendDate(int column, QDate v)
{
    const ColumnPlan &p = beginField(column).plans[size_t(column)];
    writeValue(m_state->o, p, QVariant(v), m_state->columns.at(column).name, m_options.codePage);
}

void DataPacketWriter::appendValue(int column, const QVariant &v)
{
    // A null QVariant is a null field whatever the column type.
    if (v.isNull()) {
        appendNull(column);
        return;
    }
    const ColumnPlan &p = beginField(column).plans[size_t(column)];
    writeValue(m_state->o, p, v, m_state->columns.at(column).name, m_options.codePage);
}

void DataPacketWriter::appendRow(const QVariant *values, qsizetype count)
{
    State &st = state();
    // A row must hold exactly one value per column, and its record is closed at once.
    if (count != st.columns.size())
        fail(QStringLiteral("a row has %1 values for %2 columns").arg(count).arg(st.columns.size()));
    for (qsizetype i = 0; i < count; ++i)
        appendValue(int(i), values[i]);
    endRow();
}

void DataPacketWriter::endRow()
{
    State &st = state();
    // A record with missing values fails here instead of shifting its fields into the next record.
    if (st.next != int(st.plans.size()))
        fail(QStringLiteral("a row ends after %1 of %2 values").arg(st.next).arg(st.plans.size()));
    if (st.plans.empty()) { // a record without fields still has its status byte
        st.o.u8(0);
    }
    st.next = 0;
    // The header's row count is a u32 written from this counter; rows beyond the qint32 maximum
    // are refused.
    if (++st.rows > std::numeric_limits<qint32>::max())
        fail(QStringLiteral("too many rows"));
}

qint64 DataPacketWriter::rowCount() const
{
    return m_state ? m_state->rows : 0;
}

QByteArray DataPacketWriter::take()
{
    State &st = state();
    // A record that was started but not ended is refused.
    if (st.next != 0)
        fail(QStringLiteral("the last row is not complete"));
    // Offset 14 is the row-count word that start left at 0.
    qToLittleEndian(quint32(st.rows), st.o.bytes.data() + 14);
    QByteArray out = std::move(st.o.bytes);
    // The writer now needs reset or start before it takes more rows.
    m_state.reset();
    return out;
}

QByteArray encodeDataPacket(const QList<ColumnDesc> &columns, const QList<QVariantList> &rows,
                            const DataPacketEncodeOptions &options)
{
    // The same limit endRow enforces, checked before any work is done.
    if (rows.size() > std::numeric_limits<qint32>::max())
        fail(QStringLiteral("too many rows"));
    // A text column without a width is as wide as its longest value.
    std::vector<qsizetype> widths;
    for (int i = 0; i < columns.size(); ++i) {
        qsizetype width = columns.at(i).size;
        // Only a column with no size of its own is measured; planFor uses the result just for text
        // columns, where an all-empty column still gets width 1.
        if (width <= 0) {
            for (const QVariantList &row : rows) {
                if (i < row.size())
                    width = std::max<qsizetype>(width, row.at(i).toString().size());
            }
        }
        widths.push_back(width);
    }
    DataPacketWriter w(options);
    w.start(columns, widths);
    w.reserve(rows.size());
    // A row of the wrong length fails inside appendRow.
    for (const QVariantList &row : rows)
        w.appendRow(row.constData(), row.size());
    return w.take();
}

} // namespace dbx
