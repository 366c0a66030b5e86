// The grid's UI-thread work on a large result: attaching a 200,000-row table, sorting it by a text
// and by a number, a reload that keeps the sort, a value filter and rows appended to a sorted
// grid. A plain program on GridView's public calls only, so the same file measures any version of
// the grid's models. Each step prints its median time and its ratio to a yardstick measured in the
// same run (std::sort of the rows by their number, read into a vector), which makes two runs on a
// busy machine comparable.
//
//     grid_sort [rows]        (default 200000)

#include "common/localtable.h"
#include "ui/gridview.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace velkor;

namespace {

dbx::ColumnDesc desc(const char *name, int type)
{
    dbx::ColumnDesc d;
    d.name = QString::fromLatin1(name);
    d.type = type;
    return d;
}

void fill(LocalTable &table, int first, int count)
{
    static const QStringList words = {QStringLiteral("Çelik"), QStringLiteral("Şaft"), QStringLiteral("Ölçer"),
                                      QStringLiteral("İtici"), QStringLiteral("Uç"),   QStringLiteral("Ayna"),
                                      QStringLiteral("Gövde"), QStringLiteral("Ğ"),    QStringLiteral("ısı")};
    quint32 seed = 12345u + quint32(first);
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const QString &word = words.at(int(seed % quint32(words.size())));
        table.appendRow({word + QStringLiteral(" %1").arg(seed % 99991), double(seed % 100000) / 7.0, word});
    }
}

GridColumn column(const char *name, const char *field)
{
    GridColumn c;
    c.objectName = QString::fromLatin1(name);
    c.field = QString::fromLatin1(field);
    return c;
}

// Median of five runs of `step`, `prepare` run untimed before each.
double medianMs(const std::function<void()> &prepare, const std::function<void()> &step)
{
    std::vector<double> times;
    for (int k = 0; k < 5; ++k) {
        prepare();
        QElapsedTimer t;
        t.start();
        step();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 200000;

    LocalTable table;
    table.reset(
        {desc("ADI", dbx::Type::WideString), desc("TUTAR", dbx::Type::Double), desc("GRUP", dbx::Type::WideString)});
    table.reserve(rows + 1000);
    fill(table, 0, rows);

    GridView grid;
    grid.setColumns({column("gADI", "ADI"), column("gTUTAR", "TUTAR"), column("gGRUP", "GRUP")});
    grid.resize(900, 600);

    const double yardstick = medianMs([] {},
                                      [&] {
                                          std::vector<std::pair<double, int>> v;
                                          v.reserve(size_t(rows));
                                          for (int r = 0; r < rows; ++r)
                                              v.emplace_back(table.realValue(r, 1), r);
                                          std::sort(v.begin(), v.end());
                                      });
    std::printf("%d rows; yardstick (std::sort of the rows by number) %.1f ms\n", rows, yardstick);
    auto report = [&](const char *what, double ms) {
        std::printf("%-44s %9.1f ms %8.2f x yardstick\n", what, ms, ms / yardstick);
    };

    auto unsorted = [&] {
        grid.clearFilter();
        grid.clearSort();
    };
    report("new table (setTable)",
           medianMs([&] { unsorted(); },
                    [&] {
                        grid.setTable(&table);
                        grid.model()->rowCount();
                    }));
    report("attach (no sort, no filter)",
           medianMs(
               [&] {
                   unsorted();
                   grid.detach();
               },
               [&] {
                   grid.attach();
                   grid.model()->rowCount();
               }));
    report("sort by text, ascending (first)", medianMs(unsorted, [&] { grid.sortBy(QStringLiteral("gADI")); }));
    report("sort by text, descending (keys kept)",
           medianMs([&] { grid.sortBy(QStringLiteral("gADI")); },
                    [&] { grid.sortBy(QStringLiteral("gADI"), Qt::DescendingOrder); }));
    report("sort by number, ascending", medianMs(unsorted, [&] { grid.sortBy(QStringLiteral("gTUTAR")); }));
    report("reload sorted by number (detach, attach)",
           medianMs(
               [&] {
                   unsorted();
                   grid.sortBy(QStringLiteral("gTUTAR"));
                   grid.detach();
               },
               [&] {
                   grid.attach();
                   grid.model()->rowCount();
               }));
    report("reload sorted by text (detach, attach)",
           medianMs(
               [&] {
                   unsorted();
                   grid.sortBy(QStringLiteral("gADI"));
                   grid.detach();
               },
               [&] {
                   grid.attach();
                   grid.model()->rowCount();
               }));
    report("value filter (one of nine groups)", medianMs(unsorted, [&] {
               grid.setColumnFilter(QStringLiteral("gGRUP"), {QStringLiteral("Şaft")});
               grid.model()->rowCount();
           }));
    report("filter while sorted by text",
           medianMs(
               [&] {
                   unsorted();
                   grid.sortBy(QStringLiteral("gADI"));
               },
               [&] {
                   grid.setColumnFilter(QStringLiteral("gGRUP"), {QStringLiteral("Şaft")});
                   grid.model()->rowCount();
               }));
    int appended = 0;
    report("1,000 rows appended one by one, sorted by text",
           medianMs(
               [&] {
                   unsorted();
                   while (table.rowCount() > rows)
                       table.clearRows(), fill(table, 0, rows); // back to the first rows
                   grid.sortBy(QStringLiteral("gADI"));
               },
               [&] {
                   fill(table, rows + appended, 1000);
                   appended += 1000;
               }));
    return 0;
}
