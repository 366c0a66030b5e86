#pragma once
// Paints the cells of a grid by their column kind: text (optionally wrapped), a read-only check
// box, a status icon of the shared icon set, a picture, a progress bar, a push button, or a
// screen's own drawing. It reads everything through the model's roles (gridtablemodel.h), so it
// paints a proxy over the grid's model as well as the model itself.

#include "ui/fontfit.h"
#include "ui/gridcolumn.h"

#include <QHash>
#include <QStyledItemDelegate>

#include <functional>

namespace velkor {

// A screen's cell drawing: paints the cell of `tableRow` into option.rect. Returns true when it
// drew the cell (nothing else is drawn), false to fall back to the text.
using CustomDraw = std::function<bool(QPainter *painter, const QStyleOptionViewItem &option, int tableRow)>;

class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit GridDelegate(QObject *parent = nullptr);

    void setCustomDraw(int column, CustomDraw draw);
    bool hasCustomDraw(int column) const { return m_custom.contains(column); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The whole text of a text cell that its cell (option.rect) shows cut short; empty when it shows whole.
    QString cutText(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    // The rectangle of the check box or button inside a cell (for hit tests).
    static QRect checkRect(const QRect &cell);
    static QRect buttonRect(const QRect &cell);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    // The declaration of the cell's column.
    static GridColumn columnOf(const QModelIndex &index);
    // Whether the column holds numbers, dates or times (the table's field type behind it).
    static bool isNumberOrDateColumn(const QModelIndex &index);
    void paintBackground(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    QHash<int, CustomDraw> m_custom;
};

} // namespace velkor
