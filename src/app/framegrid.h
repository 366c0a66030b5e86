#pragma once
// A stand-in grid for the frame's tabs until the shared grid view lands: the declared columns with
// their captions, shown state and whether the header's column chooser offers them.

#include "ui/gridcolumn.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTableView>

class QStandardItemModel;

namespace velkor {

class FrameGrid : public QTableView
{
    Q_OBJECT
public:
    FrameGrid(const QString &objectName, const GridColumns &columns, QWidget *parent = nullptr);

    const GridColumns &columns() const { return m_columns; }
    // False when no column is bound to `field`.
    bool setColumnShown(const QString &field, bool shown);
    bool setColumnOffered(const QString &field, bool offered);
    bool isColumnShown(const QString &field) const;
    bool isColumnOffered(const QString &field) const;
    // Fields the column chooser lists, in column order.
    QStringList chooserFields() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutColumns();
    int indexOf(const QString &field) const;
    void showChooser(const QPoint &pos);

    GridColumns m_columns;
    QStandardItemModel *m_model;
};

} // namespace velkor
