#pragma once
// Reading the client's local tables in the tests against the reference server: the columns a
// screen reads with their kinds, a refused call, one column or every value of a table.

#include "common/localtable.h"

#include "dbx/errors.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

namespace velkor::test {

// Columns a screen reads, with how their values are kept (text, whole number, real, date...).
struct ExpectedColumn
{
    const char *name;
    StorageKind kind;
};
inline constexpr StorageKind kText = StorageKind::Text;
inline constexpr StorageKind kInt = StorageKind::Int;
inline constexpr StorageKind kReal = StorageKind::Real;
inline constexpr StorageKind kDate = StorageKind::Date;
inline constexpr StorageKind kDateTime = StorageKind::DateTime;

inline void expectColumns(const LocalTable &t, std::initializer_list<ExpectedColumn> columns)
{
    ASSERT_TRUE(t.isOpen());
    for (const ExpectedColumn &c : columns) {
        const int i = t.fieldIndex(QString::fromUtf8(c.name));
        if (i < 0) {
            ADD_FAILURE() << "missing column " << c.name;
            continue;
        }
        EXPECT_EQ(t.storage(i), c.kind) << c.name << " is " << fieldTypeName(t.field(i).type);
    }
    EXPECT_EQ(t.conversionFailures(), 0);
}

// Runs `call` and expects the server to refuse it with a message containing `message`.
inline void expectRefused(const std::function<void()> &call, const QString &message)
{
    try {
        call();
        ADD_FAILURE() << "no error; expected: " << message.toStdString();
    } catch (const dbx::RemoteError &e) {
        EXPECT_TRUE(e.message().contains(message)) << e.message().toStdString();
    } catch (const std::exception &e) {
        ADD_FAILURE() << "not a server error: " << e.what();
    }
}

// One column of a table by name, as integers (ids, line numbers).
inline QList<qint64> intColumn(const LocalTable &t, const char *name)
{
    QList<qint64> v;
    const int c = t.fieldIndex(QString::fromLatin1(name));
    for (int r = 0; r < t.rowCount() && c >= 0; ++r)
        v << t.intValue(r, c);
    return v;
}

// Every value of a table as text, row by row: to compare a table before and after a refused call.
inline QStringList tableText(const LocalTable &t)
{
    QStringList rows;
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t.columnCount(); ++c)
            cells << t.textValue(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The row whose `name` column holds `value`; -1 when none.
inline int findRow(const LocalTable &t, const char *name, qint64 value)
{
    const int c = t.fieldIndex(QString::fromLatin1(name));
    for (int r = 0; r < t.rowCount() && c >= 0; ++r)
        if (t.intValue(r, c) == value)
            return r;
    return -1;
}

inline double real(const LocalTable &t, int row, const char *name)
{
    return t.realValue(row, t.fieldIndex(QString::fromLatin1(name)));
}
inline qint64 integer(const LocalTable &t, int row, const char *name)
{
    return t.intValue(row, t.fieldIndex(QString::fromLatin1(name)));
}
inline QString text(const LocalTable &t, int row, const char *name)
{
    return t.textValue(row, t.fieldIndex(QString::fromLatin1(name)));
}

} // namespace velkor::test
