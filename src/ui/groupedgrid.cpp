/*
 * Builds a two-level tree from a LocalTable. load() groups the table's row numbers by the group
 * field's text, orders the group values with the Turkish collator, and appends one bold group row
 * per value, with that value's table rows as its children. The columns, group field and summary
 * fields set beforehand drive every load. setColumns clears the model, so a load must follow it,
 * and the footer label and the accessors read back what the last load built.
 */
#include "ui/groupedgrid.h"

#include "common/localtable.h"
#include "common/numbers.h"
#include "common/turkishcollation.h"

#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace velkor {

namespace {

// Used by both the group rows and the footer, so all sums are formatted with the same pattern.
QString sumText(double v)
{
    return formatNumber(v, QString::fromLatin1(kMoneyPattern));
}

} // namespace

GroupedGrid::GroupedGrid(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_model = new QStandardItemModel(this);
    m_view = new QTreeView(this);
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setUniformRowHeights(true);
    m_view->setAlternatingRowColors(true);
    m_view->header()->setSectionsMovable(false);
    layout->addWidget(m_view, 1);
    m_footer = new QLabel(this);
    m_footer->setObjectName(QStringLiteral("footer"));
    m_footer->setMinimumHeight(26);
    m_footer->setMargin(4);
    layout->addWidget(m_footer);
}

void GroupedGrid::setColumns(const QStringList &fields)
{
    m_columns = fields;
    // Clearing drops any loaded groups along with the old headers, so the grid stays empty until
    // the next load.
    m_model->clear();
    m_model->setHorizontalHeaderLabels(fields);
}

void GroupedGrid::setGroupField(const QString &field)
{
    m_groupField = field;
}

void GroupedGrid::setSummary(const QStringList &sumFields, const QString &countField)
{
    m_sumFields = sumFields;
    m_countField = countField;
}

void GroupedGrid::load(const LocalTable &t)
{
    // QStandardItemModel::clear also removes the header labels, which is why they are set again
    // right after.
    m_model->clear();
    m_model->setHorizontalHeaderLabels(m_columns);
    QList<int> cols;
    for (const QString &f : m_columns)
        cols << t.fieldIndex(f);
    const int groupCol = t.fieldIndex(m_groupField);

    // Rows of each group in the table's order; groups in ascending (Turkish) order.
    QStringList keys;
    QHash<QString, QList<int>> rowsOf;
    for (int r = 0; r < t.rowCount(); ++r) {
        // Without the group field in the table, every row gets the empty key and lands in a single
        // group.
        const QString key = groupCol >= 0 ? t.textValue(r, groupCol) : QString();
        // keys records each value once, in the order it first appears, while rowsOf collects the
        // row numbers under it.
        if (!rowsOf.contains(key))
            keys << key;
        rowsOf[key] << r;
    }
    const TurkishCollator collator;
    // stable_sort leaves values that the collator ranks equal in their first-appearance order.
    std::stable_sort(keys.begin(), keys.end(), [&](const QString &a, const QString &b) { return collator(a, b); });

    // Fills a line's cells from a set of rows: the total under each summed field the table has,
    // and the row count under the count field. A field listed both ways gets the sum, because the
    // sum branch is tried first.
    auto summary = [&](const QList<int> &rows, QList<QStandardItem *> &line) {
        for (int c = 0; c < m_columns.size(); ++c) {
            const QString &f = m_columns[c];
            if (m_sumFields.contains(f) && cols[c] >= 0) {
                double s = 0;
                for (int r : rows)
                    s += t.realValue(r, cols[c]);
                line[c]->setText(sumText(s));
                line[c]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            } else if (f == m_countField) {
                line[c]->setText(QString::number(rows.size()));
            }
        }
    };

    QList<int> all;
    for (const QString &key : keys) {
        const QList<int> &rows = rowsOf[key];
        all += rows;
        QList<QStandardItem *> groupLine;
        for (int c = 0; c < m_columns.size(); ++c)
            groupLine << new QStandardItem;
        summary(rows, groupLine);
        // The group's value leads the row, with the summary the first column would carry.
        if (!m_columns.isEmpty()) {
            // Example: grouping by CITY with the count field as the first column, a group of three
            // Ankara rows reads "CITY: Ankara (3)". With nothing under the first column it reads
            // "CITY: Ankara".
            const QString own = groupLine[0]->text();
            groupLine[0]->setText(own.isEmpty() ? QStringLiteral("%1: %2").arg(m_groupField, key)
                                                : QStringLiteral("%1: %2 (%3)").arg(m_groupField, key, own));
            groupLine[0]->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
        QFont bold = groupLine[0]->font();
        bold.setBold(true);
        for (QStandardItem *i : groupLine)
            i->setFont(bold);
        for (int r : rows) {
            QList<QStandardItem *> line;
            for (int c = 0; c < m_columns.size(); ++c) {
                auto *item = new QStandardItem(cols[c] >= 0 ? t.displayText(r, cols[c]) : QString());
                if (cols[c] >= 0 && isNumeric(t.field(cols[c]).type))
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                line << item;
            }
            // The rows hang off the group row's first item, so they expand and collapse with it.
            groupLine[0]->appendRow(line);
        }
        m_model->appendRow(groupLine);
    }

    QStringList parts;
    for (const QString &f : m_sumFields) {
        const int c = t.fieldIndex(f);
        double s = 0;
        // A summed field missing from the table adds nothing, so its footer entry shows a zero
        // total rather than being left out.
        for (int r : all)
            s += c >= 0 ? t.realValue(r, c) : 0.0;
        parts << QStringLiteral("%1: %2").arg(f, sumText(s));
    }
    if (!m_countField.isEmpty())
        parts << QStringLiteral("%1: %2").arg(m_countField).arg(all.size());
    m_footer->setText(parts.join(QStringLiteral("     ")));
    // Widths fit the rows too, not only the group rows.
    m_view->expandAll();
    for (int c = 0; c < m_columns.size(); ++c)
        m_view->resizeColumnToContents(c);
    // Collapsing after sizing leaves only the group rows visible, while the widths still fit the
    // hidden rows.
    collapseAll();
}

void GroupedGrid::collapseAll()
{
    m_view->collapseAll();
}

void GroupedGrid::expandAll()
{
    m_view->expandAll();
}

int GroupedGrid::groupCount() const
{
    return m_model->rowCount();
}

QString GroupedGrid::groupText(int group, const QString &field) const
{
    const int c = m_columns.indexOf(field);
    // An out-of-range group, or a field not among the columns, gives an empty string.
    if (group < 0 || group >= m_model->rowCount() || c < 0)
        return {};
    return m_model->item(group, c)->text();
}

bool GroupedGrid::isGroupExpanded(int group) const
{
    return m_view->isExpanded(m_model->index(group, 0));
}

int GroupedGrid::rowsInGroup(int group) const
{
    const QStandardItem *g = m_model->item(group, 0);
    // item returns null for a group beyond the model, which counts as zero rows.
    return g ? g->rowCount() : 0;
}

QString GroupedGrid::footerText() const
{
    return m_footer->text();
}

} // namespace velkor
