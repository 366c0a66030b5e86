// Row codec: arbitrary row bytes decoded as every column type never crash; values that decode
// re-encode to bytes that decode to the same value; and the typed decode a reader's rows take into
// a local table (the inline nulls, whole numbers, doubles and Latin-1 texts included) stores
// exactly what the general decode's values store, or fails where it fails. Each field of the row is
// one row of a one-column table, which the first byte may have filled up to the edges of its
// chunked storage first (rowtypes.h).
#include "common/localtable.h"
#include "dbx/errors.h"
#include "dbx/rowcodec.h"
#include "rowtypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        return (std::isnan(x) && std::isnan(y)) || x == y;
    }
    return a == b;
}

void sameTables(const velkor::LocalTable &typed, const velkor::LocalTable &whole, int from)
{
    if (typed.rowCount() != whole.rowCount() || typed.conversionFailures() != whole.conversionFailures())
        std::abort();
    for (int r = std::max(0, from); r < typed.rowCount(); ++r) {
        if (typed.isNull(r, 0) != whole.isNull(r, 0) || !sameValue(typed.value(r, 0), whole.value(r, 0)))
            std::abort();
    }
}

void roundTrip(int type, const QVariant &v)
{
    switch (type) {
    case dbx::Type::Int8:
    case dbx::Type::Int16:
    case dbx::Type::Int32:
    case dbx::Type::Int64:
    case dbx::Type::UInt8:
    case dbx::Type::UInt16:
    case dbx::Type::UInt32:
    case dbx::Type::UInt64:
    case dbx::Type::Boolean:
    case dbx::Type::Double:
    case dbx::Type::WideString:
    case dbx::Type::Bytes:
    case dbx::Type::Date:
    case dbx::Type::Time:
    case dbx::Type::TimeStamp:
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
    namespace fuzz = velkor::fuzz;
    const fuzz::RowType &pick = fuzz::rowTypeOf(data[0]);
    const int type = pick.type;
    const int subType = pick.subType;
    const QByteArray row(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));

    // The same column twice: filled by the typed decode, and by whole values.
    dbx::ColumnDesc column{QStringLiteral("F"), type, subType};
    velkor::LocalTable typed, whole;
    typed.reset({column});
    whole.reset({column});
    int filled = 0;
    const unsigned fill = data[0] & fuzz::kFillMask;
    if (typed.storage(0) == velkor::StorageKind::Text && (fill == fuzz::kFillText32K || fill == fuzz::kFillText64K)) {
        static const QByteArray dots(65536, '.');
        const QLatin1String filler(dots.constData(), fill == fuzz::kFillText64K ? 65536 - 40 : 32768 - 40);
        for (velkor::LocalTable *t : {&typed, &whole}) {
            t->appendLatin1(0, filler);
            t->endRow();
        }
        ++filled;
    }
    if (fill == fuzz::kFillRows) {
        for (velkor::LocalTable *t : {&typed, &whole}) {
            for (int r = filled; r < 4096 - 3; ++r) {
                t->appendNull(0);
                t->endRow();
            }
        }
        filled = 4096 - 3;
    }

    dbx::RowReader reader(row);
    try {
        while (!reader.atEnd()) {
            const dbx::FieldView view = reader.nextView();
            if (dbx::needsMoreBlob(view, type))
                continue;
            const dbx::RawField f = view.toRawField();
            QVariant value;
            bool decodes = true;
            try {
                value = dbx::decodeValue(type, subType, f);
            } catch (const dbx::ProtocolError &) {
                decodes = false;
            }
            try {
                dbx::decodeInto(typed, 0, type, subType, view);
                if (!decodes)
                    std::abort(); // the typed decode took what the general one refuses
                typed.endRow();
            } catch (const dbx::ProtocolError &) {
                if (decodes)
                    std::abort();
                continue;
            }
            whole.appendRow({value});
            try {
                roundTrip(type, value);
            } catch (const dbx::ProtocolError &) {}
        }
    } catch (const dbx::ProtocolError &) {}
    sameTables(typed, whole, filled - 2);
    // Wide text: whatever decodes, encodes back to the same text.
    try {
        const QString s = dbx::decodeWideText(row);
        if (dbx::decodeWideText(dbx::encodeWideText(s)) != s)
            std::abort();
    } catch (const dbx::ProtocolError &) {}
    return 0;
}
