#pragma once
// The summary strip under a grid: a row count or a sum drawn under a named column.

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

namespace velkor {

class GridView;

struct FooterItem
{
    enum Kind { Count, Sum };
    QString column; // object name or bound field of the column it sits under
    Kind kind = Sum;
};

class GridFooter : public QWidget
{
    Q_OBJECT
public:
    explicit GridFooter(GridView *view);

    void setItems(const QList<FooterItem> &items);
    const QList<FooterItem> &items() const { return m_items; }
    // The text of item `i` as drawn.
    QString text(int i) const;
    // Where item `i` is drawn (empty while its column is hidden).
    QRect box(int i) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // `box(i)` for item `i` showing `shown`.
    QRect box(int i, const QString &shown) const;

    GridView *m_view;
    QList<FooterItem> m_items;
};

} // namespace velkor
