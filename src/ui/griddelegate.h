#pragma once
// Paints the cells of a grid by their column kind: text (optionally wrapped), a read-only check
// box, a status icon of the shared icon set, a picture, a progress bar, a push button, or a
// screen's own drawing.

#include "ui/gridcolumn.h"

#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>

#include <functional>

namespace velkor {

class GridModel;

// The smallest a number or a date is drawn to fit its cell, as a share of the grid's font size.
constexpr qreal kSmallestFitScale = 0.6;

// `font`, made smaller in steps (a pixel, or half a point) until `text` fits in `room` pixels, but
// never below kSmallestFitScale of its size; unchanged when the text fits or there is no room at all.
QFont fontToFit(const QFont &font, const QString &text, int room);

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
    void paintBackground(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    GridModel *m_model;
    QHash<int, CustomDraw> m_custom;
};

} // namespace velkor
