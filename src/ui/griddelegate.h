#pragma once
// Paints the cells of a grid by their column kind: text (optionally wrapped), a read-only check
// box, a status icon of the shared icon set, a picture, a progress bar, a push button, or a
// screen's own drawing.

#include "ui/fontfit.h"
#include "ui/gridcolumn.h"

#include <QHash>
#include <QStyledItemDelegate>

#include <functional>

namespace velkor {

class GridModel;

// A screen's cell drawing: paints the cell of `tableRow` into option.rect. Returns true when it
// drew the cell (nothing else is drawn), false to fall back to the text.
using CustomDraw = std::function<bool(QPainter *painter, const QStyleOptionViewItem &option, int tableRow)>;

class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit GridDelegate(GridModel *model, QObject *parent = nullptr);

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
    // Whether the column holds numbers, dates or times (the table's field type behind it).
    bool isNumberOrDateColumn(int column) const;
    void paintBackground(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    GridModel *m_model;
    QHash<int, CustomDraw> m_custom;
};

} // namespace velkor
