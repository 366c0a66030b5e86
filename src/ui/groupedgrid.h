#pragma once
// A read-only grid over a local table whose rows are grouped by one field: one group row per
// value (in ascending order) carrying the group's summary (sums of some fields, the count of
// another) under the matching columns, the rows below it, and a footer with the same summary
// over all rows. Groups start collapsed, so only the group rows with their summaries show.

#include <QStringList>
#include <QWidget>

class QLabel;
class QStandardItemModel;
class QTreeView;

namespace velkor {

class LocalTable;

class GroupedGrid : public QWidget
{
    Q_OBJECT
public:
    explicit GroupedGrid(QWidget *parent = nullptr);

    // The shown columns, in order (headers show the field names).
    void setColumns(const QStringList &fields);
    // The field the rows are grouped by (not shown as a column).
    void setGroupField(const QString &field);
    // What every group row and the footer sum and count.
    void setSummary(const QStringList &sumFields, const QString &countField);

    // Rebuilds the groups from `table` (shown with its display formats).
    void load(const LocalTable &table);
    void collapseAll();
    void expandAll();

    int groupCount() const;
    // The group row's text in a column: "FIELD: value" in the first (followed by the first
    // column's summary in brackets, when it has one), the summary under the summed and counted
    // fields.
    QString groupText(int group, const QString &field) const;
    bool isGroupExpanded(int group) const;
    int rowsInGroup(int group) const;
    QString footerText() const;

    QTreeView *view() const { return m_view; }

private:
    QStringList m_columns;
    QString m_groupField;
    QStringList m_sumFields;
    QString m_countField;
    QStandardItemModel *m_model = nullptr;
    QTreeView *m_view = nullptr;
    QLabel *m_footer = nullptr;
};

} // namespace velkor
