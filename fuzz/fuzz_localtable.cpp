// A method's table answer as the client loads it: the variant wrapper, the data packet inside it
// decoded into a local table, then every cell read back the ways a grid and the screens read it
// (value, typed reads, display text plain and through a number format, column sums). A bad packet
// is a dbx::Error after which the table is closed; a good one holds every record it announced.
#include "common/localtable.h"
#include "dbx/datapacket.h"
#include "dbx/olevariant.h"

#include <QLocale>

#include <cstdint>
#include <cstdlib>

namespace {

void readEveryCell(velkor::LocalTable &table)
{
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const int rows = table.rowCount();
    const int columns = table.columnCount();
    // A long table is read at its ends and around the edges of its storage chunks (4096 rows):
    // the rows between add nothing but time.
    auto skip = [rows](int r) { return r >= 64 && r < rows - 64 && (r + 8) % 4096 >= 16; };
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 0; r < rows; ++r) {
            if (skip(r))
                continue;
            for (int c = 0; c < columns; ++c) {
                if (table.isNull(r, c) != !table.value(r, c).isValid())
                    std::abort();
                table.intValue(r, c);
                table.realValue(r, c);
                table.textValue(r, c);
                table.boolValue(r, c);
                table.displayText(r, c, turkish);
            }
        }
        // The second pass shows numbers the way the price columns do.
        for (int c = 0; c < columns; ++c) {
            table.sum(c);
            if (velkor::isNumeric(table.field(c).type))
                table.setDisplayFormat(c, QStringLiteral("#,###,##0.00"));
        }
    }
    if (rows > 0 && columns > 0) {
        table.last();
        table.locate(table.field(0).name, table.value(0, 0));
        table.fieldText(table.field(columns - 1).name);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray wire(reinterpret_cast<const char *>(data), qsizetype(size));
    velkor::LocalTable table;
    try {
        const dbx::OleVariant v = dbx::decodeOleVariant(wire);
        if (v.kind != dbx::OleVariant::Kind::DataPacket)
            return 0;
        const dbx::DataPacketInfo info = dbx::decodeDataPacket(v.packet, table);
        if (table.rowCount() != info.rowCount || table.columnCount() != info.mapped.size())
            std::abort();
    } catch (const dbx::Error &) {
        table.close();
        if (table.isOpen() || table.rowCount() != 0 || table.columnCount() != 0)
            std::abort();
        return 0;
    }
    readEveryCell(table);
    return 0;
}
