// The storage under the local table's columns: chunked arrays and the per-column text store.

#include "common/chunkedarray.h"
#include "common/textstore.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

using namespace velkor;

TEST(ChunkedArray, KeepsValuesAcrossGrowthTruncationAndChunkEdges)
{
    // Small chunks (16 elements) so the first chunk's doubling, full chunks and cuts on and off
    // a chunk edge all happen within a few dozen values.
    ChunkedArray<qint64, 4> a;
    std::vector<qint64> want;
    auto push = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const qint64 v = qint64(want.size()) * 7919 - 3;
            a.push_back(v);
            want.push_back(v);
        }
    };
    auto same = [&] {
        ASSERT_EQ(a.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(a[i], want[i]) << "element " << i;
        size_t seen = 0;
        a.forEachRun([&](const qint64 *v, size_t n) {
            for (size_t i = 0; i < n; ++i)
                ASSERT_EQ(v[i], want[seen + i]);
            seen += n;
        });
        ASSERT_EQ(seen, want.size());
    };

    push(3);
    same();
    push(50);
    same();
    for (size_t cut : {size_t(48), size_t(47), size_t(33), size_t(16), size_t(5), size_t(0)}) {
        SCOPED_TRACE(cut);
        a.truncate(cut);
        want.resize(cut);
        same();
        push(20); // grows again from the cut: no stale room, no lost chunk
        same();
        a.truncate(cut);
        want.resize(cut);
    }
    push(20);
    a[2] = -1;
    want[2] = -1;
    same();
    a.clear();
    want.clear();
    same();
    a.reserve(10);
    push(40);
    same();
}

TEST(TextStore, KeepsLatin1WideAndLongTextsAcrossChunks)
{
    TextStore store;
    struct Kept
    {
        TextStore::Ref ref;
        QString text;
    };
    std::vector<Kept> kept;
    const QString wideUnit = QStringLiteral("ŞAFT ĞÜ € ");
    const QString longText = QString(int(TextStore::kChunkBytes) + 5, QLatin1Char('x'));
    const QString longWide = QString(int(TextStore::kChunkBytes / 2) + 1, QChar(u'ğ'));
    for (int i = 0; i < 6000; ++i) {
        QString t;
        switch (i % 5) {
        case 0:
            t = QStringLiteral("KOD-%1").arg(i, 7, 10, QLatin1Char('0'));
            break; // plain
        case 1:
            t = QStringLiteral("ÖN TAKIM ÿ %1").arg(i);
            break; // Latin-1 above 7F
        case 2:
            t = wideUnit.repeated(1 + i % 9) + QString::number(i);
            break; // needs UTF-16
        case 3:
            t = (i % 2000 == 3) ? (i % 4000 == 3 ? longText : longWide) : QString();
            break; // long or empty
        case 4:
            t = QString(1 + i % 300, QChar(u'a' + i % 26));
            break; // uneven lengths
        }
        // Odd ones through add(); even ones through the Latin-1 entry point where they fit it.
        bool latin1 = true;
        for (QChar c : t)
            latin1 = latin1 && c.unicode() <= 0xFF;
        const QByteArray bytes = t.toLatin1();
        const TextStore::Ref r = (i % 2 == 0 && latin1) ? store.addLatin1(QLatin1String(bytes)) : store.add(t);
        kept.push_back({r, t});
    }
    for (const Kept &k : kept) {
        ASSERT_EQ(store.text(k.ref), k.text);
        ASSERT_EQ(TextStore::length(k.ref), k.text.size());
        ASSERT_EQ(store.text(k.ref).isNull(), k.text.isEmpty()); // empty text reads back as a null QString
        ASSERT_EQ(store.compare(k.ref, k.text, Qt::CaseSensitive), 0);
        ASSERT_EQ(store.compare(k.ref, k.text.toLower(), Qt::CaseInsensitive), 0) << qPrintable(k.text.left(40));
        ASSERT_EQ(store.compare(k.ref, k.text + u'!', Qt::CaseSensitive) < 0, true);
    }
    store.clear();
    const TextStore::Ref again = store.add(QStringLiteral("yeniden"));
    EXPECT_EQ(store.text(again), QStringLiteral("yeniden"));
}
