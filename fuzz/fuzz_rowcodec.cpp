// Row codec: arbitrary row bytes decoded as every column type never crash; values that decode
// re-encode to bytes that decode to the same value.
#include "dbx/errors.h"
#include "dbx/rowcodec.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

const int kTypes[] = {dbx::Type::Int8,      dbx::Type::Int16,     dbx::Type::Int32,      dbx::Type::Int64,
                      dbx::Type::UInt8,     dbx::Type::UInt16,    dbx::Type::UInt32,     dbx::Type::UInt64,
                      dbx::Type::Boolean,   dbx::Type::Double,    dbx::Type::Single,     dbx::Type::WideString,
                      dbx::Type::AnsiString, dbx::Type::Bytes,    dbx::Type::VarBytes,   dbx::Type::Bcd,
                      dbx::Type::Currency,  dbx::Type::Date,      dbx::Type::Time,       dbx::Type::DateTime,
                      dbx::Type::TimeStamp, dbx::Type::JsonValue, dbx::Type::BinaryBlob, dbx::Type::Variant,
                      dbx::Type::Table,     dbx::Type::Callback,  dbx::Type::Blob};

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        return (std::isnan(x) && std::isnan(y)) || x == y;
    }
    return a == b;
}

void roundTrip(int type, const QVariant &v)
{
    switch (type) {
    case dbx::Type::Int8: case dbx::Type::Int16: case dbx::Type::Int32: case dbx::Type::Int64:
    case dbx::Type::UInt8: case dbx::Type::UInt16: case dbx::Type::UInt32: case dbx::Type::UInt64:
    case dbx::Type::Boolean: case dbx::Type::Double: case dbx::Type::WideString: case dbx::Type::Bytes:
    case dbx::Type::Date: case dbx::Type::Time: case dbx::Type::TimeStamp:
        break;
    default:
        return;
    }
    QByteArray row;
    try {
        if (!dbx::writeValue(row, type, 0, v, 0xFFFF).isEmpty())
            return; // too long for one field
    } catch (const dbx::ProtocolError &) {
        return; // e.g. a decoded value outside the declared kind's range
    }
    dbx::RowReader again(row);
    const QVariant back = dbx::decodeValue(type, 0, again.next());
    if (!again.atEnd() || !sameValue(back, v))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
    const QByteArray row(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    dbx::RowReader reader(row);
    try {
        while (!reader.atEnd()) {
            dbx::RawField f = reader.next();
            if (dbx::needsMoreBlob(f, type))
                continue;
            try {
                roundTrip(type, dbx::decodeValue(type, 0, f));
            } catch (const dbx::ProtocolError &) {
            }
        }
    } catch (const dbx::ProtocolError &) {
    }
    // Wide text: whatever decodes, encodes back to the same text.
    try {
        const QString s = dbx::decodeWideText(row);
        if (dbx::decodeWideText(dbx::encodeWideText(s)) != s)
            std::abort();
    } catch (const dbx::ProtocolError &) {
    }
    return 0;
}
