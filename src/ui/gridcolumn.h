#pragma once
// One column of a grid, as a screen declares it. Every grid is declared by ONE list of these,
// in display order; the grid never invents columns of its own.

#include "ui/statusicons.h"

#include <QList>
#include <QString>
#include <Qt>

namespace velkor {

// How a cell of the column is shown.
enum class ColumnKind {
    Text,       // the field's display text
    CheckBox,   // ticked when the field is 1 (or true); read-only, a click is only reported
    StatusIcon, // one icon per state of the field, from the shared icon set (iconSet below)
    Picture,    // picture bytes of a blob field, scaled into the cell
    Progress,   // a progress bar, the field holds 0..100
    Button,     // a push button showing the caption; a click is reported
    Custom,     // drawn by the screen's callback (GridView::setCustomDraw)
};

// Declared with named fields, in this order, e.g.
//     {.objectName = "cxGrid1DBTableView1KALAN", .field = "KALAN", .shown = false, .offered = false,
//      .alignment = kNumberAlignment}
struct GridColumn
{
    QString objectName;  // the column's own name, e.g. "cxGrid1DBTableView1DURUM"
    QString field;       // bound field of the local table; empty for drawn columns
    QString caption;     // header text; empty shows the field name
    bool shown = true;   // shown at start
    bool offered = true; // listed in the header's column chooser
    int weight = 1;      // width weight of the weighted layout; 0 keeps the column's width
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false; // text wraps on several lines
    ColumnKind kind = ColumnKind::Text;
    StatusIconSet iconSet = StatusIconSet::StockStatus; // for ColumnKind::StatusIcon
    int minWidth = 0;                                   // never narrower than this
    bool resizable = true;                              // the user may drag its border
    bool sortable = true; // a click on the header sorts by it (screens that must keep the server's
                          // order switch this off, or switch sorting off for the whole grid)

    // The text in the header.
    QString headerText() const { return caption.isEmpty() ? field : caption; }
};

using GridColumns = QList<GridColumn>;

// Numbers stand right-aligned.
inline constexpr Qt::Alignment kNumberAlignment = Qt::AlignRight | Qt::AlignVCenter;

} // namespace velkor
