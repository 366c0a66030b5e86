// How fast a large catalogue result becomes a local table: 100,000 rows of a 40-column product
// list, decoded once from reader row blocks (the row codec) and once from a data packet, each
// beside a plain memcpy of the same bytes measured in the same run. Prints the ratios at the end.
//
//   decode_rowset [--benchmark_filter=...]

#include "bench/ratekeeper.h"
#include "common/localtable.h"
#include "dbx/datapacket.h"
#include "dbx/rowcodec.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Both decode benches report an error unless the table ends with exactly this many rows.
constexpr int kRows = 100000;
// Fixture closes a block before a row would push it past this size, so a block is larger only when
// it holds a single row that is larger on its own.
constexpr qsizetype kBlockBytes = 30 * 1024; // readers send blocks of about this size

// A product list as the search returns it: texts, prices and rates, counts and flags.
QList<dbx::ColumnDesc> catalogueColumns()
{
    QList<dbx::ColumnDesc> cols;
    auto add = [&](const char *name, int type, int size = 0) {
        dbx::ColumnDesc c;
        c.name = QString::fromLatin1(name);
        c.type = type;
        c.size = size;
        cols << c;
    };
    // The columns are 1 key, 17 wide strings, 15 doubles, 6 integer flags and 1 date, 40 in all.
    add("STOK_STOKNO", dbx::Type::Int32);
    for (const char *n : {"KOD", "ADI", "MARKA", "MODEL", "FINISHKOD", "OEM1", "OEM2", "OEM3", "OEM4", "BARKOD",
                          "BIRIM", "ANAGRUP", "ALTGRUP", "OZELKOD", "DEPARTMAN", "INDIRIMYAZI", "URETICIKOD"})
        add(n, dbx::Type::WideString, 40);
    for (const char *n : {"FIYAT", "NETFIYAT", "KDVDAHIL", "KDV", "IND1", "IND2", "IND3", "IND4", "KALAN",
                          "ALINANSIPARIS", "VERILENSIPARIS", "KAMPFIYAT", "ESKIFIYAT", "LISTEFIYATI", "INDIRIM"})
        add(n, dbx::Type::Double);
    for (const char *n : {"DURUM", "Y", "K", "RESIM", "VERENID", "BARKODNO"})
        add(n, dbx::Type::Int32);
    add("GUNCELLEME", dbx::Type::Date);
    return cols;
}

// Every value depends only on i, so each run encodes the same bytes. For example, row 5 gets DURUM
// 5 and every other Int32 column 5, each double (5 % 997) × 1.25 + 0.5 = 6.75, MARKA "BOSCH", and
// KOD "KOD-0000005".
QVariantList catalogueRow(int i, const QList<dbx::ColumnDesc> &cols)
{
    static const QStringList brands = {QStringLiteral("BOSCH"), QStringLiteral("MAHLE"), QStringLiteral("VALEO"),
                                       QStringLiteral("SACHS"), QStringLiteral("FEBİ")};
    QVariantList row;
    row.reserve(cols.size());
    for (const dbx::ColumnDesc &c : cols) {
        switch (c.type) {
        case dbx::Type::Int32:
            row << (c.name == QLatin1String("DURUM") ? i % 6 : i);
            break;
        case dbx::Type::Double:
            row << (i % 997) * 1.25 + 0.5;
            break;
        case dbx::Type::Date:
            row << QDate(2026, 1, 1).addDays(i % 365);
            break;
        default:
            if (c.name == QLatin1String("ADI"))
                row << QStringLiteral("FREN BALATASI ÖN TAKIM %1").arg(i);
            else if (c.name == QLatin1String("MARKA"))
                row << brands[i % brands.size()];
            else if (c.name == QLatin1String("OEM3") || c.name == QLatin1String("OEM4"))
                row << QVariant(); // often empty in real data
            else
                row << QStringLiteral("%1-%2").arg(c.name.left(3)).arg(i, 7, 10, QLatin1Char('0'));
        }
    }
    return row;
}

// Builds both encodings of the same rows once. The reader blocks are made value by value through
// writeValue, and the data packet comes from the kept rows through encodeDataPacket.
struct Fixture
{
    QList<dbx::ColumnDesc> columns;
    std::vector<QByteArray> blocks; // reader row blocks, rows never split
    qsizetype readerBytes = 0;
    QByteArray packet;

    Fixture()
    {
        columns = catalogueColumns();
        QList<QVariantList> rows;
        rows.reserve(kRows);
        QByteArray block;
        for (int i = 0; i < kRows; ++i) {
            QVariantList r = catalogueRow(i, columns);
            QByteArray encoded;
            for (qsizetype c = 0; c < columns.size(); ++c)
                dbx::writeValue(encoded, columns[c].type, columns[c].subType, r[c]);
            // The block is closed only if it is non-empty, so no empty block is ever pushed and
            // each row lands whole in one block.
            if (block.size() + encoded.size() > kBlockBytes && !block.isEmpty()) {
                blocks.push_back(block);
                block.clear();
            }
            block += encoded;
            rows << std::move(r);
        }
        // The last block, however small, is pushed after the loop.
        blocks.push_back(block);
        for (const QByteArray &b : blocks)
            readerBytes += b.size();
        packet = dbx::encodeDataPacket(columns, rows);
    }
};

const Fixture &fixture()
{
    // Built on first use. main calls fixture() before running any benchmark, so the 100,000-row
    // build is never timed.
    static const Fixture f;
    return f;
}

// The reader path: what the client session does with each row block.
void decodeBlocks(const Fixture &f, velkor::LocalTable &table)
{
    // Runs once per benchmark iteration on the same table. The row-count check after the loop
    // expects exactly kRows, so each pass must start from an empty table.
    table.reset(f.columns);
    const qsizetype n = f.columns.size();
    for (const QByteArray &block : f.blocks) {
        dbx::RowReader fields(block);
        while (!fields.atEnd()) {
            // The block has no row markers, so values are read strictly n at a time in column
            // order, and endRow closes each row.
            for (qsizetype c = 0; c < n; ++c)
                dbx::decodeInto(table, int(c), f.columns[c].type, f.columns[c].subType, fields.nextView());
            table.endRow();
        }
    }
}

void BM_ReaderRowsIntoLocalTable(benchmark::State &state)
{
    const Fixture &f = fixture();
    velkor::LocalTable table;
    for (auto _ : state) {
        decodeBlocks(f, table);
        benchmark::DoNotOptimize(table.rowCount());
    }
    if (table.rowCount() != kRows)
        state.SkipWithError("wrong row count");
    // Counts the same reader bytes as BM_MemcpyReaderBytes, so the two rates compare directly.
    state.SetBytesProcessed(state.iterations() * f.readerBytes);
    state.counters["rows"] = double(table.rowCount());
}

void BM_MemcpyReaderBytes(benchmark::State &state)
{
    const Fixture &f = fixture();
    // The target is allocated before the loop, so only the copies are timed.
    std::vector<char> target(size_t(f.readerBytes));
    for (auto _ : state) {
        char *out = target.data();
        for (const QByteArray &b : f.blocks) {
            std::memcpy(out, b.constData(), size_t(b.size()));
            out += b.size();
        }
        benchmark::DoNotOptimize(target.data());
        // Along with DoNotOptimize, this keeps the compiler from dropping copies whose result is
        // never read.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * f.readerBytes);
}

void BM_DataPacketIntoLocalTable(benchmark::State &state)
{
    const Fixture &f = fixture();
    velkor::LocalTable table;
    for (auto _ : state) {
        dbx::decodeDataPacket(f.packet, table);
        benchmark::DoNotOptimize(table.rowCount());
    }
    if (table.rowCount() != kRows)
        state.SkipWithError("wrong row count");
    state.SetBytesProcessed(state.iterations() * f.packet.size());
    state.counters["rows"] = double(table.rowCount());
}

void BM_MemcpyPacketBytes(benchmark::State &state)
{
    const Fixture &f = fixture();
    std::vector<char> target(size_t(f.packet.size()));
    for (auto _ : state) {
        std::memcpy(target.data(), f.packet.constData(), size_t(f.packet.size()));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * f.packet.size());
}

// The units only set how times are displayed; the ratios printed at the end come from the byte
// rates.
BENCHMARK(BM_ReaderRowsIntoLocalTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyReaderBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DataPacketIntoLocalTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyPacketBytes)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const Fixture &f = fixture();
    std::printf("catalogue result: %d rows x %lld columns; reader blocks %.1f MB in %zu blocks, data packet %.1f MB\n",
                kRows, static_cast<long long>(f.columns.size()), double(f.readerBytes) / 1e6, f.blocks.size(),
                double(f.packet.size()) / 1e6);

    // Heap held by the table once the whole result is loaded: glibc's bytes in use, counting both
    // the arena and the large blocks it maps on their own (a big vector lives in the latter).
    {
        auto inUse = [] {
            const struct mallinfo2 m = mallinfo2();
            return m.uordblks + m.hblkhd;
        };
        const size_t before = inUse();
        velkor::LocalTable table;
        decodeBlocks(f, table);
        // The table is still alive here, so the difference is the heap it holds with all rows
        // decoded, divided by kRows for bytes per row.
        const size_t after = inUse();
        std::printf("local table: %.0f bytes of memory per row (%d x %lld)\n", double(after - before) / kRows, kRows,
                    static_cast<long long>(f.columns.size()));
    }

    // The ratios below look up this reporter's rates by benchmark name.
    RateKeeper reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto ratio = [&](const char *decode, const char *copy) {
        auto d = reporter.rates.find(decode);
        auto c = reporter.rates.find(copy);
        // A benchmark left out by --benchmark_filter, or a copy rate that is not positive, skips
        // its line.
        if (d == reporter.rates.end() || c == reporter.rates.end() || c->second <= 0)
            return;
        // Prints N in 1:N as the copy rate over the decode rate: a copy at 10,000 MB/s against a
        // decode at 200 MB/s prints 1:50.
        std::printf("%-28s %8.1f MB/s   memcpy %9.1f MB/s   ratio 1:%.0f\n", decode, d->second / 1e6, c->second / 1e6,
                    c->second / d->second);
    };
    ratio("BM_ReaderRowsIntoLocalTable", "BM_MemcpyReaderBytes");
    ratio("BM_DataPacketIntoLocalTable", "BM_MemcpyPacketBytes");
    return 0;
}
