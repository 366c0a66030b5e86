// libFuzzer entry point for the data packet decoder, the OleVariant wrapper around it and the
// JSON reader. The first byte picks the reader; the rest is its input. Any input must end in a
// value or a dbx::Error, never a crash, hang or runaway allocation.

#include "dbx/datapacket.h"
#include "dbx/json.h"
#include "dbx/olevariant.h"

#include <cstddef>
#include <cstdint>

namespace {

struct CountingSink : dbx::RowSink
{
    qsizetype cells = 0;
    void reset(const QList<dbx::ColumnDesc> &columns) override { cells = columns.size(); }
    void appendRow(const QVariant *values, qsizetype count) override
    {
        for (qsizetype i = 0; i < count; ++i)
            cells += values[i].isNull() ? 0 : 1;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    CountingSink sink;
    try {
        switch (data[0] % 3) {
        case 0:
            dbx::decodeDataPacket(input, sink);
            break;
        case 1: {
            const dbx::OleVariant v = dbx::decodeOleVariant(input);
            if (v.kind == dbx::OleVariant::Kind::DataPacket)
                dbx::decodeDataPacket(v.packet, sink);
            else
                dbx::decodeOleVariant(dbx::encodeOleVariant(v));
            break;
        }
        default: {
            const dbx::JsonValue json = dbx::parseJson(input);
            // What was read must write and read again to the same value.
            if (!(dbx::parseJson(dbx::writeJson(json)) == json))
                __builtin_trap();
            break;
        }
        }
    } catch (const dbx::Error &) {}
    return 0;
}
