#pragma once
// Incremental search of the grids: the user types, the grid moves to the first row whose text in
// the focused column starts with what was typed. Case does not matter, in Turkish: "ş" finds
// "Ş", and the dotted and dotless i (i, ı, I, İ) count as one letter, so "isuzu" finds "ISUZU"
// and "istanbul" finds "İSTANBUL".

#include <QString>

class QAbstractItemModel;

namespace velkor {

// The form both sides are compared in: Turkish upper case with the two I's folded together.
QString searchKey(const QString &text);

// The first row of a grid's model (GridTableModel or a proxy over it) at or after `fromRow`
// (wrapping round to the top) whose text in `column` starts with `typed`: the shown text of a text
// column, the filter key (a status's description) of the others. -1 when none does or `typed` is
// empty.
int findIncremental(const QAbstractItemModel &model, int column, int fromRow, const QString &typed);

} // namespace velkor
