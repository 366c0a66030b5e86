#pragma once
// A stand-in grid for the frame's tabs until the shared grid view lands: declared columns with
// caption, shown state and whether the header's column chooser offers them.

#include <QList>
#include <QString>
#include <QStringList>
#include <QTableView>

class QStandardItemModel;

namespace velkor {

struct FrameColumn
{
    QString name;    // object name of the column
    QString field;   // bound field of the local table
    QString caption; // empty: no caption
    bool shown = true;
    bool offered = true; // listed in the column chooser
    int weight = 1;
};

class FrameGrid : public QTableView
{
    Q_OBJECT
public:
    FrameGrid(const QString &objectName, const QList<FrameColumn> &columns, QWidget *parent = nullptr);

    const QList<FrameColumn> &columns() const { return m_columns; }
    // False when no column is bound to `field`.
    bool setColumnShown(const QString &field, bool shown);
    bool setColumnOffered(const QString &field, bool offered);
    bool isColumnShown(const QString &field) const;
    bool isColumnOffered(const QString &field) const;
    // Fields the column chooser lists, in column order.
    QStringList chooserFields() const;

private:
    int indexOf(const QString &field) const;
    void showChooser(const QPoint &pos);

    QList<FrameColumn> m_columns;
    QStandardItemModel *m_model;
};

} // namespace velkor
