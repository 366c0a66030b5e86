#pragma once
// The source model of a grid: it adapts a local table to Qt's model/view. One model row per table
// row, in the table's order (a model row IS a table row), one model column per declared
// GridColumn (hidden ones included: showing and hiding is the header's business). It turns values
// into the texts shown (and keeps the texts it has built), and tells the rest of the grid what it
// needs through roles: the raw value, the column's kind, the key the value filter compares, the
// table row, and in the horizontal header the column's declaration and field.
//
// Sorting and filtering are not done here: the grid's proxy (GridProxyModel) does them.
//
// Detaching makes the model forget the table (it shows nothing and listens to nothing), so a
// worker may refill the table; attaching reads it again. Changes reported by the table on another
// thread are carried to the model's thread before the model touches anything.

#include "common/localtable.h"
#include "ui/gridcolumn.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QLocale>

#include <atomic>
#include <vector>

namespace velkor {

class GridTableModel : public QAbstractTableModel, private LocalTable::Listener
{
    Q_OBJECT
public:
    enum Role {
        ValueRole = Qt::UserRole + 1, // the raw field value
        KindRole,                     // the column's ColumnKind as int
        FilterKeyRole,                // the text the value filter compares
        TableRowRole,                 // the table row behind a row (through a proxy too)
    };
    // Roles of the horizontal header.
    enum HeaderRole {
        ColumnRole = Qt::UserRole + 50, // the column's GridColumn
        DisplayFormatRole,              // the bound field's number pattern; empty for none
        NumberOrDateRole,               // true when the bound field holds numbers, dates or times
    };

    explicit GridTableModel(QObject *parent = nullptr);
    ~GridTableModel() override;

    // ---- Declaration -----------------------------------------------------------------------
    void setColumns(const GridColumns &columns);
    // The declaration as given; `shown` is the state at start (the view's header has the present).
    const GridColumns &columns() const { return m_columns; }
    const GridColumn &column(int index) const;
    // Index of a column by object name, or failing that by bound field (ignoring case); -1 if none.
    int columnIndex(const QString &name) const;
    void setColumnOffered(int index, bool offered);

    // ---- The table -------------------------------------------------------------------------
    // Binds the table (not owned) and attaches to it.
    void setTable(LocalTable *table);
    LocalTable *table() const { return m_table; }
    void detach();
    void attach();
    bool isAttached() const { return m_attached; }

    void setLocale(const QLocale &locale);
    QLocale locale() const { return m_locale; }

    // ---- Cells (rows are table rows) -------------------------------------------------------
    // The table column bound to a model column; -1 for unbound or unknown fields.
    int fieldColumn(int column) const;
    QString cellText(int tableRow, int column) const;
    QVariant cellValue(int tableRow, int column) const;
    QString filterKey(int tableRow, int column) const;
    // The distinct filter keys of a column over all table rows, sorted, at most `limit`.
    QStringList distinctValues(int column, int limit = 1000) const;

    // ---- QAbstractTableModel ---------------------------------------------------------------
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Without the base's virtual row and column counts: a sort asks for millions of indexes.
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // The table's cursor moved (carried to the model's thread).
    void tableCurrentChanged(int tableRow);
    // A column's declaration changed (offered); the view re-reads it.
    void columnDeclarationChanged(int column);

private:
    void tableReset() override;
    void valueChanged(int row, int column) override;
    void rowsAppended(int first, int last) override;
    void currentChanged(int row) override;
    void reread();
    void resolveFields();
    bool onOwnThread() const;

    GridColumns m_columns;
    std::vector<int> m_fieldOf; // model column -> table column
    LocalTable *m_table = nullptr;
    bool m_attached = false;
    QLocale m_locale;
    // Display texts already built, by (table row, table column): a repaint reads them again
    // instead of formatting each cell anew. Dropped whenever the table, a value or the locale
    // changes; bounded, it starts over once full.
    mutable QHash<quint64, QString> m_cellTexts;
    int m_rowCount = 0; // the rows announced so far (the table may be ahead on another thread)
    std::atomic<bool> m_resetQueued{false};
};

} // namespace velkor

Q_DECLARE_METATYPE(velkor::GridColumn)
