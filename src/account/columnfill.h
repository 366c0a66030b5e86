#pragma once
// Columns that fill their grid: the widths a best fit gave are kept as proportions, and on every
// resize the shown columns share the grid's whole width in those proportions.

#include <QHash>
#include <QObject>
#include <QString>

namespace velkor {

class GridView;

class ColumnFill : public QObject
{
public:
    // Watches `grid`'s resizes; owned by the grid.
    explicit ColumnFill(GridView *grid);

    // Fits the columns to their content, keeps those widths as the proportions and fills the grid.
    void fitAndFill();
    // Spreads the grid's width over the shown columns in the kept proportions.
    void fill();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GridView *m_grid;
    QHash<int, int> m_content; // column -> width after the best fit
};

} // namespace velkor
